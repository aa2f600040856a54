/*
 * Holds the application's hooks and falls back to defaults while one is unset.
 */
#include "game/engine3d/core/EngineHost.h"

EngineHost gEngineHost;

float EngineWorldTimeSpeed() { return gEngineHost.worldTimeSpeed ? gEngineHost.worldTimeSpeed() : 1.0f; }

void ReadEngineViewerInput(ViewerInput& in) {
  if (gEngineHost.viewerInput) gEngineHost.viewerInput(in);
}
