/*
 * Parses a text file with one control per line: id, position, size, then optional flags. One
 * malformed line fails the whole read.
 */
#include "launchers/disc/DialogTemplate.h"

#include <fstream>
#include <sstream>

bool ReadDialogTemplate(const std::string& path, std::vector<LauncherControl>& controls) {
  controls.clear();
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // Without a '#', find gives npos and the whole line stays.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    LauncherControl c;
    if (!(words >> c.id)) continue;
    if (!(words >> c.x >> c.y >> c.width >> c.height) || c.width <= 0 || c.height <= 0) return false;
    std::string flag;
    while (words >> flag) {
      if (flag == "hidden") c.visible = false;
      else if (flag == "disabled") c.enabled = false;
      else return false;
    }
    controls.push_back(c);
  }
  // A file with no controls also counts as failure.
  return !controls.empty();
}
