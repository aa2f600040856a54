#pragma once
#include <string>

// The "this program runs" marker of the game and of the disc launcher, which
// the launchers look for: an advisory lock on "<name>.lock" in the user's
// runtime folder ($XDG_RUNTIME_DIR/tarnvelde/, or a private folder of the
// temporary folder without one). The lock goes with the process, however it
// ends.
class InstanceLock {
public:
  explicit InstanceLock(const char* name);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // False when another process holds the marker or it could not be made.
  bool Held() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

// Whether a process holds the marker of that name.
bool IsInstanceRunning(const char* name);
// The marker's file.
std::string InstanceLockPath(const char* name);
