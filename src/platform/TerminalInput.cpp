/*
 * Holds one terminal session, which the start, stop, wait and read functions share. Starting it
 * ends an earlier session first and, for key-by-key use, saves the terminal's settings before
 * changing them. Reading polls with a zero timeout before it calls read(), so the caller is not
 * held up when nothing was typed.
 */
#include "platform/TerminalInput.h"

#include "platform/Terminal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct TerminalSession {
  int fd = -1;
  bool restore = false;
  termios saved{};
};

TerminalSession g_session;

void RestoreTerminal() {
  if (g_session.restore) tcsetattr(g_session.fd, TCSANOW, &g_session.saved);
  // Cleared so that a second call, at exit after a stop, does not write the old settings again.
  g_session.restore = false;
}

}  // namespace

bool StartTerminalInput(int fd, bool keyByKey) {
  StopTerminalInput();
  if (fd < 0 || !isatty(fd)) return false;
  g_session.fd = fd;
  if (keyByKey && tcgetattr(fd, &g_session.saved) == 0) {
    termios raw = g_session.saved;
    // Keys one by one and no echo; Ctrl+C still ends the program through its
    // signal, and output keeps its line-end translation.
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~tcflag_t(ICRNL | IXON | INLCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &raw) == 0) {
      g_session.restore = true;
      static bool atExitSet = false;
      // Registered once however often input is started, as the handler works on the shared
      // session.
      if (!atExitSet) std::atexit(RestoreTerminal);
      atExitSet = true;
    }
  }
  return true;
}

void StopTerminalInput() {
  RestoreTerminal();
  g_session.fd = -1;
}

bool TerminalInputStarted() { return g_session.fd >= 0; }

bool WaitTerminalInput(int timeoutMs) {
  if (g_session.fd < 0) return false;
  pollfd p{g_session.fd, POLLIN, 0};
  int n;
  // Only an endless wait resumes after a signal; a timed one ends early and reports no input.
  do {
    n = poll(&p, 1, timeoutMs);
  } while (n < 0 && errno == EINTR && timeoutMs < 0);
  return n > 0;
}

int ReadTerminalInput(char* buffer, int size) {
  if (g_session.fd < 0 || size <= 0) return 0;
  if (!WaitTerminalInput(0)) return 0;
  ssize_t n = read(g_session.fd, buffer, size_t(size));
  if (n > 0) return int(n);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  // A hang-up also wakes poll, and read() then gives 0 or an error.
  return -1;
}

bool TerminalOutputInteractive() { return isatty(fileno(stdout)) != 0; }
