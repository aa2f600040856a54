#include "launchers/disc/LauncherApp.h"

#include "launchers/disc/LauncherDialog.h"
#include "platform/InstanceLock.h"
#include "platform/Window.h"

#include <chrono>
#include <thread>

int RunLauncher() {
  if (IsInstanceRunning("launcher") || IsInstanceRunning("olvex")) return 0;
  InstanceLock running("launcher");
  if (!running.Held()) return 0;
  bool ok = false;
  {
    LauncherDialog dialog;
    if (!dialog.Open()) return 1;
    ok = dialog.Run();
  }
  PlatformVideoDone();
  // What was started gets a moment before the disc is let go.
  if (ok) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return 0;
}
