#include "strainpath/strainpath.h"

#include "textio/error.h"
#include "textio/platform.h"

namespace strainpath {

int strainpath_main() {
  textio::set_flush_to_zero();
  return textio::run_program("strainpath", [] {});
}

}  // namespace strainpath
