#pragma once
#include <string>

// A value of the installation's registry key ("DIRECTORY", "UNINSTALL"):
// present when it can be read and is not empty. Values are read into the
// launchers' 520-byte buffers, so a longer text is cut to 519 characters.
bool ReadGameRegistry(const char* valueName, std::string& value);
