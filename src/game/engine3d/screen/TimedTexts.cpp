/*
 * Keeps formatted messages in a linked queue with the oldest at the head. texto_printf adds at the
 * tail, and texto_draw runs the clock of the head alone, so messages visible below it do not use
 * up their time yet.
 */
#include "game/engine3d/screen/TimedTexts.h"

#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/screen/EngineFonts.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/Memory.h"
#include "platform/Clock.h"

#include <cstdarg>
#include <cstdlib>

namespace {

struct Message {
  uint32_t startMs;
  uint32_t durationMs;
  char text[256];
  Message* next;
};
Message* gOldest = nullptr;

void RemoveOldest() {
  RenderCheck(gOldest != nullptr, "pila");
  Message* m = gOldest;
  gOldest = m->next;
  MemFree(m);
}

} // namespace

void texto_printf(int durationMs, const char* format, ...) {
  if (gOldest && durationMs != 0) RemoveOldest();
  Message* m = static_cast<Message*>(MemAlloc(sizeof(Message)));
  m->startMs = 0;
  // A negative duration counts by its size: -2000 lasts 2000 ms and still removes the oldest
  // message.
  m->durationMs = uint32_t(std::abs(durationMs));
  m->next = nullptr;
  va_list args;
  va_start(args, format);
  vbprintf(m->text, sizeof m->text, format, args);
  va_end(args);
  Message** end = &gOldest;
  while (*end) end = &(*end)->next;
  *end = m;
}

void texto_draw() {
  if (!gOldest) return;
  const uint32_t now = TickCountMs();
  // A start of 0 means the clock has not begun. After a removal the new head starts on the next
  // draw.
  if (gOldest->startMs == 0) gOldest->startMs = now;
  if (now > gOldest->startMs + gOldest->durationMs) RemoveOldest();
  float width, height;
  GetVirtualScreen(width, height);
  // Rows are 5% of the height apart: a height of 600 puts them at 40, 70, 100 and so on.
  const int step = int(0.05f * height);
  int y = 40;
  int shown = 0;
  for (Message* m = gOldest; m && shown < 5; m = m->next, ++shown, y += step)
    EngineDebugText(2, width / 2, float(y), 2, 0xFFFFFF, "%s", m->text);
}

int texto_count() {
  int n = 0;
  for (Message* m = gOldest; m; m = m->next) ++n;
  return n;
}

void texto_clear() {
  while (gOldest) RemoveOldest();
}
