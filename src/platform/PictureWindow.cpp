/*
 * Loads BMP pictures and draws parts of them into a borderless SDL window. CopyPictureRect changes
 * only the window's surface in memory, and PresentPictureWindow then brings it to the screen, so
 * several copies can be shown together. The callers own the Picture and PictureWindow objects and
 * give them back through FreePicture and DestroyPictureWindow. ReadPixel serves both pictures and
 * windows.
 */
#include "platform/PictureWindow.h"

#include "platform/Cp1252.h"

#include <SDL.h>

struct Picture {
  // Owned by the Picture and not null, since LoadPicture makes one only after the conversion
  // succeeded.
  SDL_Surface* surface;
};

struct PictureWindow {
  SDL_Window* window;
  PictureDragTest dragTest = nullptr;
  void* dragContext = nullptr;
};

namespace {

SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* point, void* data) {
  auto* w = static_cast<PictureWindow*>(data);
  const bool drag = w->dragTest && w->dragTest(point->x, point->y, w->dragContext);
  return drag ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

uint32_t ReadPixel(SDL_Surface* s, int x, int y) {
  // A null surface or a position outside it reads as 0.
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  SDL_LockSurface(s);
  // Rows lie `pitch` bytes apart, which can be more than the width times the pixel size.
  const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
  uint32_t raw = 0;
  // A window's surface may use another pixel size than a picture's, so the size and the channel
  // layout come from its format.
  SDL_memcpy(&raw, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  SDL_UnlockSurface(s);
  Uint8 r, g, b, a;
  SDL_GetRGBA(raw, s->format, &r, &g, &b, &a);
  // Alpha 255, red 18, green 52 and blue 86 give 0xFF123456.
  return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

} // namespace

Picture* LoadPicture(const char* path) {
  SDL_Surface* loaded = SDL_LoadBMP(path);
  if (!loaded) return nullptr;
  // The conversion makes a separate copy, so the loaded surface is freed whether it worked or not.
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  return pixels ? new Picture{pixels} : nullptr;
}

void FreePicture(Picture* picture) {
  if (!picture) return;
  SDL_FreeSurface(picture->surface);
  delete picture;
}

int PictureWidth(const Picture* picture) { return picture ? picture->surface->w : 0; }
int PictureHeight(const Picture* picture) { return picture ? picture->surface->h : 0; }
uint32_t PicturePixel(const Picture* picture, int x, int y) { return picture ? ReadPixel(picture->surface, x, y) : 0; }

PictureWindow* CreatePictureWindow(const char* title, int width, int height) {
  const std::string utf8 = Cp1252ToUtf8(title);
  SDL_Window* w = SDL_CreateWindow(utf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_BORDERLESS);
  if (!w) return nullptr;
  auto* window = new PictureWindow{w};
  // SDL keeps this pointer and hands it to HitTest, so the object must outlive the SDL window.
  SDL_SetWindowHitTest(w, HitTest, window);
  return window;
}

void DestroyPictureWindow(PictureWindow* window) {
  if (!window) return;
  SDL_DestroyWindow(window->window);
  delete window;
}

void SetPictureWindowIcon(PictureWindow* window, const Picture* icon) {
  if (window && icon) SDL_SetWindowIcon(window->window, icon->surface);
}

void SetPictureWindowDragTest(PictureWindow* window, PictureDragTest test, void* context) {
  if (!window) return;
  window->dragTest = test;
  window->dragContext = context;
}

void CopyPictureRect(PictureWindow* window, const Picture* picture, int x, int y, int width, int height) {
  if (!window || !picture) return;
  // The surface belongs to SDL and must not be freed; it is asked for each time because a resize
  // makes the old one invalid.
  SDL_Surface* target = SDL_GetWindowSurface(window->window);
  if (!target) return;
  SDL_Rect rect{x, y, width, height};
  SDL_BlitSurface(picture->surface, &rect, target, &rect);
}

void PresentPictureWindow(PictureWindow* window) {
  if (window) SDL_UpdateWindowSurface(window->window);
}

uint32_t PictureWindowPixel(PictureWindow* window, int x, int y) {
  // Alpha is forced to 255, so a place outside the window reads as 0xFF000000, while a null window
  // gives 0.
  return window ? ReadPixel(SDL_GetWindowSurface(window->window), x, y) | 0xFF000000u : 0;
}
