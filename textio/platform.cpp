#include "textio/platform.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <xmmintrin.h>

#include "textio/error.h"

namespace textio {

void open_standard_descriptors() {
  const int units[] = {kStdinUnit, kStdoutUnit, kStderrUnit};
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: this one, as those below it are open.
    if (::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) < 0)
      throw IoError(ErrorKind::open_failed, units[fd], "/dev/null", 0, std::strerror(errno));
  }
}

void set_flush_to_zero() noexcept {
  // MXCSR bit 15: flush to zero; bit 6: denormals are zero.
  _mm_setcsr(_mm_getcsr() | 0x8040u);
}

float processor_time() noexcept {
  // The process's clock, which counts the whole run (for these
  // single-threaded programs the same as the thread's). Each reading is a
  // system call: CPU-time clocks have no user-space path.
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  double t = static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  return static_cast<float>(t);
}

}  // namespace textio
