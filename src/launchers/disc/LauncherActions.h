#pragma once
#include <string>
#include <vector>

// Starts a program named the Windows way ("DirectX9\dxsetup.exe"), relative
// to the launcher's folder, which becomes the working folder; no shell, not
// waited for. A failed start shows message `kind` with the program's name and
// answers false.
bool StartProgram(const std::string& program, const std::vector<std::string>& args, int kind);
// Opens a file or web address with the desktop's handler; a failure shows
// message `kind` with the name and answers false.
bool OpenDocument(const std::string& target, int kind);
// A file named the Windows way beside the launcher, as it is spelled on disk.
std::string LauncherFile(const char* name);
