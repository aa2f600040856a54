/*
 * Runs the dialog and drawing helpers without a window, through a table of hooks that store texts
 * and colours in static members. The installed table is process-wide, so the tests that set it
 * take it out again and then check that the helpers do nothing without it. The last test covers
 * object type names and the rule that one input handler may exist at a time.
 */
#include "game/engine3d/util/Entrada.h"
#include "game/engine3d/util/WindowUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A dialog of text items and a record of what was drawn.
struct FakeUi {
  // Static because the hooks are plain functions with no object of their own. The contents survive
  // from test to test, so a test that counts entries clears them first.
  static inline std::map<int, std::string> items;
  static inline std::vector<uint32_t> fills;
  static inline std::vector<uint32_t> lines;
  static bool Set(void*, int item, const char* text) {
    items[item] = text;
    return true;
  }
  static bool Get(void*, int item, char* text, int size) {
    auto it = items.find(item);
    if (it == items.end()) return false;
    snprintf(text, static_cast<size_t>(size), "%s", it->second.c_str());
    return true;
  }
  static void Fill(int, int, int, int, uint32_t color) { fills.push_back(color); }
  static void Line(int, int, int, int, uint32_t color, int) { lines.push_back(color); }
};

// The order must match the members of WindowUiHooks: set text, get text, fill, line.
const WindowUiHooks kFakeUi = {FakeUi::Set, FakeUi::Get, FakeUi::Fill, FakeUi::Line};

using InputHandler = NullEntrada;

} // namespace

TEST(WindowUtils, DialogFloatsAreFormattedAndParsed) {
  set_window_ui_hooks(&kFakeUi);
  EXPECT_TRUE(dlg_set_float(nullptr, 10, 3.14159f, 2));
  EXPECT_EQ(FakeUi::items[10], "3.14");
  dlg_set_float(nullptr, 10, 3.14159f, 0);
  EXPECT_EQ(FakeUi::items[10], "3");

  struct Case {
    const char* text;
    bool read;
    float value;
  } cases[] = {{"2.5e1", true, 25.0f}, {"", false, -1.0f}, {"abc", false, -1.0f}, {" -0.5", true, -0.5f}};
  for (const Case& c : cases) {
    FakeUi::items[11] = c.text;
    // Starts at a value no text here yields, so the failed reads show that they leave the variable
    // untouched.
    float value = -1.0f;
    EXPECT_EQ(dlg_get_float(nullptr, 11, &value), c.read) << c.text;
    EXPECT_FLOAT_EQ(value, c.value) << c.text;
  }
  set_window_ui_hooks(nullptr);
  float value = 7.0f;
  // Item 11 still holds " -0.5", so it is the missing hook table that makes the read fail.
  EXPECT_FALSE(dlg_get_float(nullptr, 11, &value));
  EXPECT_FALSE(window_set_title(nullptr, "Size %dx%d", 640, 480));
}

TEST(WindowUtils, DrawingColoursAreTurnedIntoGdiOrder) {
  set_window_ui_hooks(&kFakeUi);
  FakeUi::fills.clear();
  gdi_fill_rect(0, 0, 10, 10, 0xFF0000);   // red
  gdi_fill_rect(0, 0, 10, 10, 0x0000FF);   // blue
  gdi_fill_rect(0, 0, 10, 10, 0x7FFF0000); // the top byte is ignored
  // Red and blue trade places and green stays: 0xFF0000 becomes 0x0000FF, and below 0x123456
  // becomes 0x563412.
  EXPECT_EQ(FakeUi::fills, (std::vector<uint32_t>{0x0000FF, 0xFF0000, 0x0000FF}));
  gdi_draw_line(0, 0, 5, 5, 0x123456, 2);
  EXPECT_EQ(FakeUi::lines.back(), 0x563412u);
  set_window_ui_hooks(nullptr);
  gdi_fill_rect(0, 0, 1, 1, 0xFFFFFF); // nothing installed: nothing happens
  EXPECT_EQ(FakeUi::fills.size(), 3u);
}

TEST(WindowUtils, TypeNamesAndTheSingleInputHandler) {
  EXPECT_STREQ(obj3d_type_name(0xA6000080u), "Flare");
  // The same class value without the 0x80 bit falls back to the general name.
  EXPECT_STREQ(obj3d_type_name(0xA6000000u), "otro");
  EXPECT_STREQ(obj3d_type_name(0), "(null)");
  EXPECT_STREQ(obj3d_type_name(0xA7000100u), "Portal");

  // On the heap so that it can end in mid-test: deleting it must free the single place, or the
  // handler built last would die like the second one.
  auto* handler = new InputHandler();
  EXPECT_TRUE(CEntrada::Exists());
  EXPECT_DEATH(InputHandler second, "inic");
  delete handler;
  EXPECT_FALSE(CEntrada::Exists());
  InputHandler again;
  EXPECT_TRUE(CEntrada::Exists());
}
