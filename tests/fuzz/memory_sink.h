// An in-memory file for the writer targets: an output channel opens it by
// its /proc path with status unknown (which empties it before the first
// record, and follows the path's link, as status replace does not), and the
// target reads back what was written.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class MemorySink {
 public:
  MemorySink() : fd_(memfd_create("sink", 0)) {
    if (fd_ < 0) std::abort();
  }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
  std::string contents() const {
    const off_t n = lseek(fd_, 0, SEEK_END);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    if (n > 0 && pread(fd_, bytes.data(), bytes.size(), 0) != n) std::abort();
    return bytes;
  }

 private:
  int fd_;
};
