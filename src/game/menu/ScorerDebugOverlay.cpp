// The debug views drawn over a scorer, chosen by CShow.
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/global/Memory.h"
#include "game/menu/ScorerDebugOverlay.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

GVarInt gvCShow("CShow", 4, 0,
                "Debug overlay (1: the collision grid, 3: positional sounds, 4 and 6: logic states of all or the "
                "visible characters, 5: memory statistics, 7: the ships' AI states)");

// Prints nothing while the small font is null. The current figure comes first, the peak in
// brackets.
void PrintMemoryStats() {
  if (!fntHoratioSmall) return;
  const MemStatistics& m = g_MemStats;
  fntHoratioSmall->Print(50, 40, "%d Bytes. (%d)top", m.bytes, m.peakBytes);
  fntHoratioSmall->Print(50, 60, "%d Blocks. (%d)top", m.blocks, m.peakBlocks);
  fntHoratioSmall->Print(50, 80, "%d NumAlloc.", m.allocations);
  fntHoratioSmall->Print(50, 100, "%d NumFree.", m.frees);
}

// At most one view is drawn. Value 3 has no branch here because RenderScorers draws the positional
// sounds beneath the scorers. Values 4 and 6 share a hook, whose argument is true for 6; a view
// whose hook is not set draws nothing.
void DrawScorerDebugOverlay() {
  if (gvCShow.value == 1 && g_World) g_World->Grid().DrawDebug();
  else if ((gvCShow.value == 4 || gvCShow.value == 6) && LogicStatesDrawHook) LogicStatesDrawHook(gvCShow.value == 6);
  else if (gvCShow.value == 5) PrintMemoryStats();
  else if (gvCShow.value == 7 && ShipAIStatesDrawHook) ShipAIStatesDrawHook();
  DrawDummies();
}
