// The platform facilities both programs use: the standard descriptors, the
// floating-point mode and the processor-time clock.
#pragma once

namespace textio {

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that is
// closed, so that no file the program opens later takes its place (and
// receives the console's records). Called in each program before any file is
// opened; throws IoError(open_failed) when /dev/null cannot be opened.
void open_standard_descriptors();

// Flush-to-zero and denormals-are-zero for all SSE arithmetic of the process.
// Called first thing in each program's main.
void set_flush_to_zero() noexcept;

// The process's user plus kernel time, in seconds, as a single-precision real.
float processor_time() noexcept;

}  // namespace textio
