#pragma once
#include <string>

// The folder of the running launcher, ending in "/"; relative names of the
// launchers are relative to it.
const std::string& LauncherFolder();
// The launcher's folder and the name: "%s%s%s%s" of drive, folder, a
// separator when the folder has none at its end, and the name.
std::string MakeLauncherPath(const char* name);
// Makes the launcher's folder the working folder.
void EnterLauncherFolder();
