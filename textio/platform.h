// The platform facilities both programs use: the floating-point mode and the
// processor-time clock.
#pragma once

namespace textio {

// Flush-to-zero and denormals-are-zero for all SSE arithmetic of the process.
// Called first thing in each program's main.
void set_flush_to_zero() noexcept;

// The process's user plus kernel time, in seconds, as a single-precision real.
float processor_time() noexcept;

}  // namespace textio
