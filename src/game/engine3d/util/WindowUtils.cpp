/*
 * Formats and parses the text of dialog fields and window titles, and forwards drawing to an
 * installed table of callbacks. The table and its entries may be null, so both are tested before a
 * call. Rectangle and line colours are reordered on the way. Titles go straight to the platform
 * window and need no table.
 */
#include "game/engine3d/util/WindowUtils.h"

#include "game/engine3d/util/EngineStrings.h"
#include "platform/Window.h"

#include <cstdarg>
#include <cstdio>

namespace {

const WindowUiHooks* gUiHooks = nullptr;

// Swaps red and blue and drops the top byte: 0x112233 becomes 0x332211.
uint32_t ToGdiColorOrder(uint32_t color) {
  return ((color >> 16) & 0xFFu) | (color & 0xFF00u) | ((color & 0xFFu) << 16);
}

} // namespace

// Keeps the pointer, not a copy, so the struct must live as long as it is installed.
void set_window_ui_hooks(const WindowUiHooks* hooks) {
  gUiHooks = hooks;
}

bool dlg_set_float(void* dialog, int item, float value, int decimals) {
  char text[64];
  bprintf(text, sizeof(text), "%.*f", decimals, value);
  if (gUiHooks && gUiHooks->setItemText) gUiHooks->setItemText(dialog, item, text);
  return true;
}

bool dlg_get_float(void* dialog, int item, float* value) {
  char text[64];
  if (!gUiHooks || !gUiHooks->getItemText || !gUiHooks->getItemText(dialog, item, text, sizeof(text))) return false;
  float read;
  // Text after a leading number is ignored, so "2.5 m" reads as 2.5. The local variable leaves
  // `value` untouched on failure.
  if (std::sscanf(text, "%g", &read) != 1) return false;
  *value = read;
  return true;
}

bool window_set_title(PlatformWindow* window, const char* format, ...) {
  if (!window) return false;
  char title[1024];
  va_list args;
  va_start(args, format);
  vbprintf(title, sizeof(title), format, args);
  va_end(args);
  SetPlatformWindowTitle(window, title);
  return true;
}

void gdi_fill_rect(int x, int y, int width, int height, uint32_t color) {
  if (gUiHooks && gUiHooks->fillRect) gUiHooks->fillRect(x, y, width, height, ToGdiColorOrder(color));
}

void gdi_draw_line(int x1, int y1, int x2, int y2, uint32_t color, int penWidth) {
  if (gUiHooks && gUiHooks->drawLine) gUiHooks->drawLine(x1, y1, x2, y2, ToGdiColorOrder(color), penWidth);
}

void gdi_text_out(int x, int y, const char* text) {
  // This colour is in GDI order already: full red in the low byte and full green above it make
  // yellow.
  if (gUiHooks && gUiHooks->textOut && text) gUiHooks->textOut(x, y, text, 0x00FFFFu);
}

const char* obj3d_type_name(uint32_t type) {
  switch (type) {
  case 0:
    return "(null)";
  case 0xA1000001u:
    return "MallaTri";
  case 0xA1000002u:
    return "MallaD3D";
  case 0xA2000004u:
    return "Camara";
  case 0xA3000008u:
    return "Luz";
  case 0xA4000010u:
    return "Suelo";
  case 0xA5000020u:
    return "SistPart";
  case 0xA6000040u:
    return "Grafico3D";
  case 0xA6000080u:
    return "Flare";
  case 0xA7000100u:
    return "Portal";
  default:
    return "otro";
  }
}
