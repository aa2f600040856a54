/*
 * Runs the disc launcher and passes its result on as exit status.
 */
#include "launchers/disc/LauncherApp.h"

int main() { return RunLauncher(); }
