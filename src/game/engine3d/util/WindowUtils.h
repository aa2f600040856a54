#pragma once
#include <cstdint>

struct PlatformWindow;

// Dialog items, window titles and drawing straight onto the engine's main
// window. Dialog items and drawing reach whatever the engine's debug views
// install here; with nothing installed they do nothing and answer false.
struct WindowUiHooks {
  bool (*setItemText)(void* dialog, int item, const char* text);
  // The item's text cut to size - 1 characters; false when there is none.
  bool (*getItemText)(void* dialog, int item, char* text, int size);
  // Colours in GDI order (red in the low byte); the right and bottom edges
  // of a rectangle and the end point of a line are not drawn.
  void (*fillRect)(int x, int y, int width, int height, uint32_t gdiColor);
  void (*drawLine)(int x1, int y1, int x2, int y2, uint32_t gdiColor, int penWidth);
  // Text with a transparent background, its top-left corner at (x, y).
  void (*textOut)(int x, int y, const char* text, uint32_t gdiColor);
};
void set_window_ui_hooks(const WindowUiHooks* hooks);

bool dlg_set_float(void* dialog, int item, float value, int decimals);
// True with the value stored when the item's text converts as one number.
bool dlg_get_float(void* dialog, int item, float* value);
bool window_set_title(PlatformWindow* window, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Colours are 0xRRGGBB; the top byte is ignored.
void gdi_fill_rect(int x, int y, int width, int height, uint32_t color);
void gdi_draw_line(int x1, int y1, int x2, int y2, uint32_t color, int penWidth);
// Text in yellow on the window; nothing when nothing is installed.
void gdi_text_out(int x, int y, const char* text);

// The names of the scene-object type ids, for debug output.
const char* obj3d_type_name(uint32_t type);
