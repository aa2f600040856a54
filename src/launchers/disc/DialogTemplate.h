#pragma once
#include <string>
#include <vector>

// A control of the launcher window's template, in dialog units as the
// template gives it, then in pixels once placed.
struct LauncherControl {
  int id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  bool visible = true;
  bool enabled = true;
};

// Reads the window's template ("Launcher/dialog102.txt": one control a line,
// "id x y width height" and the words "hidden" or "disabled"; "#" starts a
// comment). Answers false when the file is missing or a line is not a control.
bool ReadDialogTemplate(const std::string& path, std::vector<LauncherControl>& controls);
