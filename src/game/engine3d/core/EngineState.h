#pragma once

// What every part of the engine reads of the running frame: the device, the
// frame clock, the render counters and whether anything is drawn at all. The
// engine object and the framework that owns the device write it.

class Direct3DDevice8;

// The device the renderer draws with (null without one).
extern Direct3DDevice8* _pd3dDevice;

// The engine's frame clock, written by Render and MoveFrame only.
struct EngineTimeData {
  int frame = 0;               // incremented at the start of every Render
  float timeMs = 0;            // application time x 1000
  float frameDelta = 0;        // seconds since the previous MoveFrame
  double time = 0;             // application time in seconds
  int timeMsInt = 0;
  float elapsed = 0;           // the framework's elapsed time of this frame
  float scaledStep = 0;        // world speed x elapsed, at most 0.1
  double scaledTime = 0;
  int scaledTimeMs = 0;
  float fps = 30.0f;
  int deviceObjectCreations = 0;
  int deviceRestores = 0;
};
extern EngineTimeData EngineTime;

enum RenderStatIndex {
  kStatTriangles,
  kStatVertices,
  kStatTextureBinds,
  kStatMaterialChanges,
  kStatNodesRendered,
  kStatNodeTransforms,
  kStatParticles,
  kStatTrails,
  kStatSpare1,
  kStatSpare2,
  kRenderStatCount
};
struct RenderStatsData {
  int counters[kRenderStatCount] = {};
};
extern RenderStatsData RenderStats;

// Set while the application runs as a dedicated server: no screen output.
extern bool bEngineDedicated;
