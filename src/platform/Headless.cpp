/*
 * Decides from environment variables alone, asked anew on each call: OLVEX_HEADLESS and the SDL
 * driver name are checked first and outrank a set display.
 */
#include "platform/Headless.h"

#include <cstdlib>
#include <cstring>

bool IsHeadless() {
  const char* flag = std::getenv("OLVEX_HEADLESS");
  if (flag && *flag && std::strcmp(flag, "0") != 0) return true;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return true;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return !(x && *x) && !(w && *w);
}
