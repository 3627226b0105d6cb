/*
 * Runs colsim_main and returns its result as the process exit status.
 */
#include "colsim/phases.h"

int main() { return colsim::colsim_main(); }
