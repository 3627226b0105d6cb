// The working directory of a fuzz target that runs a whole program: a fresh
// directory under /tmp, entered once and removed when the process ends, with
// the console's standard output going nowhere and standard input at its end.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace scratch {

inline std::filesystem::path& dir() {
  static std::filesystem::path d;
  return d;
}

inline void enter(const char* name) {
  std::string templ = std::string("/tmp/") + name + "_XXXXXX";
  if (!mkdtemp(templ.data())) std::abort();
  dir() = templ;
  std::filesystem::current_path(dir());
  const int in = open("/dev/null", O_RDONLY);
  const int out = open("/dev/null", O_WRONLY);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) std::abort();
  close(in);
  close(out);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(dir(), ec);
  });
}

// Removes everything the last run left.
inline void clear() {
  for (const auto& entry : std::filesystem::directory_iterator(dir())) {
    std::filesystem::remove_all(entry.path());
  }
}

inline void write_file(const char* name, std::string_view bytes) {
  std::ofstream f(dir() / name, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace scratch
