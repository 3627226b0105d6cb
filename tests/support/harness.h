// Running the built programs in a fresh temporary directory, for the
// end-to-end and verification tests.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

// COLSIM_ASAN: the build runs under AddressSanitizer, which reserves more
// address space than a memory limit leaves, so tests under `ulimit -v` skip.
#if defined(__SANITIZE_ADDRESS__)
#define COLSIM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COLSIM_ASAN 1
#endif
#endif

namespace harness {

struct Result {
  int status = -1;      // exit status, or -signal when killed by a signal
  std::string out;      // standard output
  std::string err;      // standard error
};

// A fresh directory of its own under the system's temporary directory
// ($TMPDIR, else /tmp), made by mkdtemp so that no other test, run or user
// can hold the same name, and removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string name = (std::filesystem::temp_directory_path() / "colsim_test_XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
      throw std::filesystem::filesystem_error("mkdtemp", name,
                                              std::error_code(errno, std::generic_category()));
    }
    path_ = name;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream f(path_ / name, std::ios::binary);
    f << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream f(path_ / name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

  // Runs exe in this directory with standard input from stdin_text (empty:
  // /dev/null) and returns its exit status, standard output and error.
  // prefix is a shell prefix such as "ulimit -v 100000;".
  Result run(const std::string& exe, const std::string& stdin_text = {},
             const std::string& prefix = {}) const {
    std::string in = file(".stdin"), out = file(".stdout"), err = file(".stderr");
    write(".stdin", stdin_text);
    std::string cmd = "cd '" + path_.string() + "' && " + prefix + " '" + exe + "' < '" + in +
                      "' > '" + out + "' 2> '" + err + "'";
    int st = std::system(cmd.c_str());
    Result r;
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    else if (WIFSIGNALED(st)) r.status = -WTERMSIG(st);
    r.out = read(".stdout");
    r.err = read(".stderr");
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace harness
