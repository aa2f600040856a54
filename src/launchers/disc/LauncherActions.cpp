/*
 * Turns a name into a path on disk, hands it to the platform to start or open, and on failure
 * shows a message built with FailureDetail. Nothing is tried twice; the caller learns the outcome
 * from the bool.
 */
#include "launchers/disc/LauncherActions.h"

#include "launchers/common/LauncherPath.h"
#include "launchers/disc/LauncherMessage.h"
#include "platform/Paths.h"
#include "platform/ProgramStart.h"

bool StartProgram(const std::string& program, const std::vector<std::string>& args, int kind) {
  EnterLauncherFolder();
  const std::string path = ResolveProgramName(program.c_str());
  std::string error;
  if (SpawnProgram(path, args, &error)) return true;
  // The message names the resolved path, not the name passed in.
  ShowLauncherMessage(kind, FailureDetail(path));
  return false;
}

bool OpenDocument(const std::string& target, int kind) {
  if (OpenWithDesktop(target)) return true;
  ShowLauncherMessage(kind, FailureDetail(target));
  return false;
}

std::string LauncherFile(const char* name) {
  std::string onDisk;
  ResolveCasePath(MakeLauncherPath(name).c_str(), onDisk);
  return onDisk;
}
