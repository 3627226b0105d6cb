/*
 * Runs strainpath_main and passes its result on as the exit status.
 */
#include "strainpath/strainpath.h"

int main() { return strainpath::strainpath_main(); }
