// The strain-path tool: the hysteretic law driven at one point.
#pragma once

namespace strainpath {

// The whole run; returns the exit status.
int strainpath_main();

}  // namespace strainpath
