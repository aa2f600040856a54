/*
 * Launcher tests get a private environment, registry file and stub programs from these helpers.
 * SetUp points the launcher at the temporary folder, and TearDown restores each variable changed
 * through SetEnv.
 */
#include "launchers/LauncherFixture.h"

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

void LauncherTest::SetEnv(const char* name, const std::string& value) {
  // Only the first change saves the old value, so later ones cannot overwrite it. A single zero
  // character marks a variable that was unset, since no real value can contain one.
  if (!savedEnv_.count(name)) {
    const char* old = std::getenv(name);
    savedEnv_[name] = old ? old : std::string(1, '\0');
  }
  setenv(name, value.c_str(), 1);
}

void LauncherTest::SetUp() {
  SetEnv("XDG_RUNTIME_DIR", temp_.Path());
  SetEnv("OLVEX_REGISTRY", temp_.File("registry.ini"));
}

void LauncherTest::TearDown() {
  for (const auto& [name, value] : savedEnv_) {
    if (value == std::string(1, '\0')) unsetenv(name.c_str());
    else setenv(name.c_str(), value.c_str(), 1);
  }
}

// The file is written anew, so values from an earlier call are gone.
void LauncherTest::SetRegistry(const std::map<std::string, std::string>& values) {
  std::string text = "[Software\\Ebonquartz Entertainment\\Tarnvelde]\n";
  for (const auto& [name, value] : values) text += name + "=" + value + "\n";
  WriteWholeFile(temp_.File("registry.ini"), text);
}

void LauncherTest::WriteStub(const std::string& path) {
  // The list is written under a temporary name and then renamed, so a reader never sees half of
  // it.
  WriteWholeFile(path, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args.tmp\"\nmv \"$0.args.tmp\" \"$0.args\"\n");
  chmod(path.c_str(), 0755);
}

std::string LauncherTest::RecordedArgs(const std::string& stub) {
  const std::string file = stub + ".args";
  struct stat st;
  // The stub runs in its own process, so this waits up to 500 * 10 ms = 5 s for its file.
  for (int i = 0; i < 500 && stat(file.c_str(), &st) != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return stat(file.c_str(), &st) == 0 ? ReadWholeFile(file) : "";
}
