/*
 * Hands the process arguments to RunOlvex and returns its exit status.
 */
#include "game/main/Win32App.h"

int main(int argc, char** argv) { return RunOlvex(argc, argv); }
