/*
 * Keeps SDL's video layer and windows behind an opaque handle. PlatformVideoInit comes before
 * window creation and picks a driver, falling back to one without a display; windows are then made
 * hidden and shown on request. Titles arrive as Windows-1252 and are converted to the UTF-8 that
 * SDL expects.
 */
#include "platform/Window.h"

#include "platform/Cp1252.h"
#include "platform/Headless.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <string>

struct PlatformWindow {
  SDL_Window* sdl = nullptr;
};

namespace {
// Borrowed, not owned: DestroyPlatformWindow does not reset it, so the caller clears it through
// SetMainWindow when the main window goes.
PlatformWindow* g_mainWindow = nullptr;
std::string g_videoNote;

// A variable that is set but empty counts as unset, and DISPLAY is preferred over WAYLAND_DISPLAY.
const char* NamedDisplay() {
  const char* x = std::getenv("DISPLAY");
  if (x && *x) return x;
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return w && *w ? w : nullptr;
}

// A display named by the environment that the driver SDL found does not
// show: say which driver runs instead.
void NoteUnusedDisplay() {
  const char* display = NamedDisplay();
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!display || !driver || std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0) return;
  g_videoNote = std::string("The display '") + display + "' can not be opened: the video driver in use is '" +
                driver + "', which shows nothing";
}

} // namespace

void SetMainWindow(PlatformWindow* window) { g_mainWindow = window; }
PlatformWindow* GetMainWindow() { return g_mainWindow; }

bool PlatformVideoInit() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  const bool headless = IsHeadless();
  if (headless) {
    // The last argument 0 keeps a driver already chosen in the environment. The variables must be
    // set before SDL starts the subsystem, which is when it reads them.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!ok) {
    // A machine without the offscreen driver still runs on the dummy one.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  // A headless run shows nothing on purpose, so it gets no note.
  if (ok && !headless) NoteUnusedDisplay();
  return ok;
}

// The pointer refers to g_videoNote's own storage; callers do not free it.
const char* VideoDriverNote() { return g_videoNote.empty() ? nullptr : g_videoNote.c_str(); }

void PlatformVideoDone() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

PlatformWindow* CreatePlatformWindow(const char* title, int clientWidth, int clientHeight) {
  std::string utf8 = Cp1252ToUtf8(title);
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
  // A framebuffer that can hold the device's back buffer (8-bit colour with
  // alpha, D24S8), so that frames need not be copied to the window; any
  // other one will do.
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // SDL applies these attributes when a window is created, so they must be set before the call
  // below.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* w = SDL_CreateWindow(utf8.c_str(), 0, 0, clientWidth, clientHeight, flags | SDL_WINDOW_OPENGL);
  if (!w) {
    // Drops the three requests above, so the next try accepts SDL's default framebuffer.
    SDL_GL_ResetAttributes();
    w = SDL_CreateWindow(utf8.c_str(), 0, 0, clientWidth, clientHeight, flags | SDL_WINDOW_OPENGL);
  }
  if (!w) w = SDL_CreateWindow(utf8.c_str(), 0, 0, clientWidth, clientHeight, flags | SDL_WINDOW_OPENGL);
  // The last resort is a window without OpenGL support.
  if (!w) w = SDL_CreateWindow(utf8.c_str(), 0, 0, clientWidth, clientHeight, flags);
  if (!w) return nullptr;
  return new PlatformWindow{w};
}

void DestroyPlatformWindow(PlatformWindow* window) {
  if (!window) return;
  SDL_DestroyWindow(window->sdl);
  delete window;
}

void ShowPlatformWindow(PlatformWindow* window, bool show) {
  if (!window) return;
  if (show)
    SDL_ShowWindow(window->sdl);
  else
    SDL_HideWindow(window->sdl);
}

void RaisePlatformWindow(PlatformWindow* window) {
  if (window) SDL_RaiseWindow(window->sdl);
}

void SetPlatformWindowTitle(PlatformWindow* window, const char* title) {
  if (window) SDL_SetWindowTitle(window->sdl, Cp1252ToUtf8(title).c_str());
}

void GetPlatformWindowClientSize(PlatformWindow* window, int& width, int& height) {
  // Set first, so that a null window reports 0 by 0.
  width = height = 0;
  if (window) SDL_GetWindowSize(window->sdl, &width, &height);
}

void* GetNativeWindow(PlatformWindow* window) { return window ? window->sdl : nullptr; }
