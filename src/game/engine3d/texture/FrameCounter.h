#pragma once
#include <cstdint>

// Chooses the frame of an animated texture from the engine's game time; it
// advances at most once per rendered frame however often it is asked.
class CFrameCounter {
public:
  CFrameCounter() = default;
  // Takes the rate, frame count and loop frame of another counter.
  CFrameCounter(const CFrameCounter& other);
  CFrameCounter& operator=(const CFrameCounter&) = delete;

  void Reset();
  void Start();
  void Stop() { running = false; }
  void SetFrame(int n);
  int GetFrame();
  void Update();

  float fps = 25.0f;
  int nFrames = 0;
  int loopFrame = -1; // negative: stop on the last frame
  int frame = 0;
  float position = 0.0f;
  bool running = false;
  uint32_t lastTimeMs = 0;
  int lastRenderFrame = -1;
};
