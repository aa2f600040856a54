#pragma once
#include <string>

// The launcher's string table ("Launcher/strings.txt" beside it: one "id",
// a tab and the text per line, in Windows-1252). An unknown id answers "".
std::string LoadResString(int id);
