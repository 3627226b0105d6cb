// A whole strainpath run from one input: the input is cut at the first line
// "%%" into "input.txt" and "deformacia.txt", written to a scratch directory
// that is the working directory of the process. The run must end with exit
// status 0, 1 (the curve refused) or 2 (the standard error report).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/memory_limit.h"
#include "fuzz/scratch_dir.h"
#include "strainpath/strainpath.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratch::enter("colsim_fuzz_strainpath");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = in.find("\n%%\n");
  scratch::clear();
  scratch::write_file("input.txt", in.substr(0, cut));
  scratch::write_file("deformacia.txt",
                      cut == std::string_view::npos ? std::string_view() : in.substr(cut + 4));
  const int status = strainpath::strainpath_main();
  if (status < 0 || status > 2) std::abort();
  return 0;
}
