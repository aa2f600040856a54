#pragma once

struct ViewerInput;

// What the engine needs of the application, given before InitEngine3D.
struct EngineHost {
  bool dedicated = false;
  const char* (*currentLevel)() = nullptr;    // the running level's name
  const char* (*requestedLevel)() = nullptr;  // the level being loaded next
  float (*worldTimeSpeed)() = nullptr;        // world clock speed: 0 paused, 1 without a world
  void (*viewerInput)(ViewerInput& in) = nullptr;  // the viewer mode's controls this frame
};
void SetEngineHost(const EngineHost& host);
extern EngineHost gEngineHost;
// The world clock's speed from the application (1 without one).
float EngineWorldTimeSpeed();
// The viewer mode's controls from the application (none without one).
void ReadEngineViewerInput(ViewerInput& in);
