/*
 * Marks a program as running by an flock on a file kept per user, so the lock counts and not the
 * file, which stays behind. InstanceLock holds an exclusive lock for its lifetime;
 * IsInstanceRunning only tries a shared one on a descriptor of its own and closes it again.
 */
#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base;
  if (runtime && *runtime) {
    base = runtime;
  } else {
    const char* tmp = std::getenv("TMPDIR");
    base = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarnvelde-" + std::to_string(getuid());
    mkdir(base.c_str(), 0700);
  }
  std::string folder = base + "/tarnvelde";
  mkdir(folder.c_str(), 0700);
  return folder;
}

int OpenLockFile(const char* name) {
  // Close-on-exec keeps a started program from inheriting the descriptor, which would hold the
  // lock on after this process ends.
  return open(InstanceLockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

} // namespace

std::string InstanceLockPath(const char* name) { return LockFolder() + "/" + name + ".lock"; }

InstanceLock::InstanceLock(const char* name) {
  fd_ = OpenLockFile(name);
  if (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

bool IsInstanceRunning(const char* name) {
  const int fd = OpenLockFile(name);
  if (fd < 0) return false;
  // Each open is its own lock holder, so a marker this process holds counts too.
  const bool running = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return running;
}
