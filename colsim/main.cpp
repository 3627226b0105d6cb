/*
 * Runs colsim_main and makes its result the process exit status.
 */
#include "colsim/colsim_main.h"

int main() { return colsim::colsim_main(); }
