/*
 * Finds the launcher's folder once, on first use, and builds paths from it.
 */
#include "launchers/common/LauncherPath.h"

#include "platform/Paths.h"

#include <climits>

const std::string& LauncherFolder() {
  static const std::string folder = [] {
    char exe[PATH_MAX];
    GetExePath(exe, sizeof exe);
    std::string path = exe;
    // The slash is kept: "/opt/game/run" gives "/opt/game/". Without one, npos + 1 wraps to 0 and
    // the result is empty.
    return path.substr(0, path.find_last_of('/') + 1);
  }();
  return folder;
}

std::string MakeLauncherPath(const char* name) {
  const std::string& folder = LauncherFolder();
  const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
  return folder + (separated ? "" : "\\") + (name ? name : "");
}

void EnterLauncherFolder() { ChangeWorkingFolder(LauncherFolder().c_str()); }
