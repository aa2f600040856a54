/*
 * Resolves the game's path and starts it, returning 0, or shows an error box naming the resolved
 * path and returns 1.
 */
#include "launchers/installed/InstalledLauncher.h"

#include "launchers/common/LauncherPath.h"
#include "platform/MessageBox.h"
#include "platform/ProgramStart.h"

int RunInstalledLauncher() {
  EnterLauncherFolder();
  const std::string game = ResolveProgramName("Bin\\Olvex.exe");
  if (SpawnProgram(game, {}, nullptr)) return 0;
  const std::string text = "File not found:\n" + game;
  ShowMessageBox("Error", text.c_str(), MsgButtons::Ok, true, MsgAnswer::Ok);
  return 1;
}
