/*
 * Runs the installed launcher and passes its result on as exit status.
 */
#include "launchers/installed/InstalledLauncher.h"

int main() { return RunInstalledLauncher(); }
