#include "platform/Window.h"

#include "platform/Cp1252.h"
#include "platform/Headless.h"

#include <SDL.h>
#include <cstdlib>

struct PlatformWindow {
  SDL_Window* sdl = nullptr;
};

namespace {
PlatformWindow* g_mainWindow = nullptr;
}

void SetMainWindow(PlatformWindow* window) { g_mainWindow = window; }
PlatformWindow* GetMainWindow() { return g_mainWindow; }

bool PlatformVideoInit() {
  if (IsHeadless()) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
  // A machine without the offscreen driver still runs on the dummy one.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

void PlatformVideoDone() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

PlatformWindow* CreatePlatformWindow(const char* title, int clientWidth, int clientHeight) {
  std::string utf8 = Cp1252ToUtf8(title);
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
  SDL_Window* w = SDL_CreateWindow(utf8.c_str(), 0, 0, clientWidth, clientHeight, flags | SDL_WINDOW_OPENGL);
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
  width = height = 0;
  if (window) SDL_GetWindowSize(window->sdl, &width, &height);
}

void* GetNativeWindow(PlatformWindow* window) { return window ? window->sdl : nullptr; }
