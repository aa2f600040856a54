#include "platform/System.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

std::string HostName() {
  char name[256] = "";
  if (gethostname(name, sizeof name - 1) != 0) return std::string();
  name[sizeof name - 1] = 0;
  return name;
}

namespace {
thread_local bool g_priorityLowered = false;
} // namespace

void LowerThreadPriority(bool lower) {
  g_priorityLowered = lower;
  // On Linux the nice value of a thread id is the thread's own; raising it
  // back to 0 may be refused to an unprivileged process, which then stays
  // below normal until it ends.
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  setpriority(PRIO_PROCESS, thread, lower ? 5 : 0);
}

bool IsThreadPriorityLowered() { return g_priorityLowered; }
