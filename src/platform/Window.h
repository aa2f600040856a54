#pragma once

struct PlatformWindow;

// Brings the video and event layer up (offscreen driver when headless).
bool PlatformVideoInit();
void PlatformVideoDone();
// When a display was named but could not be opened, a sentence saying so and
// which video driver runs instead; null otherwise.
const char* VideoDriverNote();

// A hidden, resizable window with the given client size; null on failure.
PlatformWindow* CreatePlatformWindow(const char* title, int clientWidth, int clientHeight);
void DestroyPlatformWindow(PlatformWindow* window);
void ShowPlatformWindow(PlatformWindow* window, bool show);
void RaisePlatformWindow(PlatformWindow* window);
void SetPlatformWindowTitle(PlatformWindow* window, const char* title);
void GetPlatformWindowClientSize(PlatformWindow* window, int& width, int& height);
// The SDL_Window behind the handle, for the device and input layers.
void* GetNativeWindow(PlatformWindow* window);

// The program's main window (null before it exists): the engine's device,
// the input devices and the sound system attach to it.
void SetMainWindow(PlatformWindow* window);
PlatformWindow* GetMainWindow();
