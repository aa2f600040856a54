/*
 * Gathers a posted quit, termination signals and SDL's queue into one stream of platform events.
 * PeekPlatformEvent hands out one event a call, in that order of priority, and shows SDL events to
 * the raw hooks before translating them. The keyboard pump feeds the same hooks without producing
 * platform events. The state is global and has no locks.
 */
#include "platform/Events.h"

#include "platform/Cp1252.h"

#include <SDL.h>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <vector>

namespace {

// A signal handler may do very little, so it only sets this flag. Several signals before the next
// peek merge into one close request.
volatile std::sig_atomic_t g_terminationRequested = 0;
// There is one slot, not a queue: a second quit posted before the first is read replaces its code.
bool g_quitPosted = false;
int g_quitCode = 0;
std::vector<RawEventHook> g_rawHooks;

void OnTerminationSignal(int) { g_terminationRequested = 1; }

int ModsFrom(Uint16 mod) {
  int m = 0;
  if (mod & KMOD_SHIFT) m |= PM_SHIFT;
  if (mod & KMOD_CTRL) m |= PM_CTRL;
  if (mod & KMOD_ALT) m |= PM_ALT;
  return m;
}

void Translate(const SDL_Event& e, PlatformEvent& out) {
  switch (e.type) {
  case SDL_QUIT:
    out.type = PlatformEventType::CloseRequest;
    break;
  case SDL_WINDOWEVENT:
    switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE: out.type = PlatformEventType::CloseRequest; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = PlatformEventType::Activate; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: out.type = PlatformEventType::Deactivate; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      out.type = PlatformEventType::Resized;
      out.width = e.window.data1;
      out.height = e.window.data2;
      break;
    default: out.type = PlatformEventType::Other; break;
    }
    break;
  case SDL_KEYDOWN:
  case SDL_KEYUP:
    out.type = e.type == SDL_KEYDOWN ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
    out.key = e.key.keysym.scancode;
    out.mods = ModsFrom(e.key.keysym.mod);
    break;
  case SDL_MOUSEMOTION:
    out.type = PlatformEventType::MouseMove;
    out.x = e.motion.x;
    out.y = e.motion.y;
    break;
  case SDL_MOUSEBUTTONUP:
    // Releases of other buttons become Other, though their position is still filled in.
    out.type = e.button.button == SDL_BUTTON_LEFT ? PlatformEventType::MouseUp : PlatformEventType::Other;
    out.x = e.button.x;
    out.y = e.button.y;
    break;
  case SDL_TEXTINPUT: {
    out.type = PlatformEventType::Text;
    std::string bytes = Utf8ToCp1252(e.text.text);
    // Long text is cut to fit. The last byte is not written and stays as the reset in
    // PeekPlatformEvent left it.
    std::strncpy(out.text, bytes.c_str(), sizeof out.text - 1);
    break;
  }
  default:
    out.type = PlatformEventType::Other;
    break;
  }
}

} // namespace

bool PeekPlatformEvent(PlatformEvent& event) {
  event = PlatformEvent{};
  // This and the signal check come before the SDL test, so both work even when SDL's events are
  // not running.
  if (g_quitPosted) {
    g_quitPosted = false;
    event.type = PlatformEventType::Quit;
    event.code = g_quitCode;
    return true;
  }
  if (g_terminationRequested) {
    g_terminationRequested = 0;
    event.type = PlatformEventType::CloseRequest;
    return true;
  }
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
  SDL_Event e;
  if (!SDL_PollEvent(&e)) return false;
  // The loop walks the list itself, so a hook must not add or remove hooks while it runs.
  for (RawEventHook hook : g_rawHooks) hook(&e);
  Translate(e, event);
  return true;
}

void PumpKeyboardEvents() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_PumpEvents();
  SDL_Event e;
  // Only key events leave the queue; mouse and window events wait for PeekPlatformEvent. The keys
  // taken here will not be returned by it.
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP) == 1)
    for (RawEventHook hook : g_rawHooks) hook(&e);
}

// Any type but MouseMove is sent as a left button release. The event goes through SDL's queue, so
// it reaches the hooks and Translate as a real one would.
void PostMouseEvent(PlatformEventType type, int x, int y) {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event e{};
  if (type == PlatformEventType::MouseMove) {
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

bool ShiftEscapeHeldNow() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
  // Pumping refreshes the key state that SDL keeps, without taking events off the queue.
  SDL_PumpEvents();
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  return keys && count > SDL_SCANCODE_ESCAPE && keys[SDL_SCANCODE_ESCAPE] && (SDL_GetModState() & KMOD_SHIFT);
}

void PostQuitEvent(int code) {
  g_quitPosted = true;
  g_quitCode = code;
}

void InstallTerminationSignals() {
  struct sigaction sa{};
  sa.sa_handler = OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

void AddRawEventHook(RawEventHook hook) {
  // Adding a hook twice has no effect, so it still runs once for each event.
  if (std::find(g_rawHooks.begin(), g_rawHooks.end(), hook) == g_rawHooks.end()) g_rawHooks.push_back(hook);
}

void RemoveRawEventHook(RawEventHook hook) {
  g_rawHooks.erase(std::remove(g_rawHooks.begin(), g_rawHooks.end(), hook), g_rawHooks.end());
}
