/*
 * Plays a frame sequence against the engine's scaled clock. GetFrame advances the position at most
 * once per rendered frame, and Update turns elapsed time into a fractional position whose whole
 * part is the frame. At the end the sequence loops or stops on its last frame.
 */
#include "game/engine3d/texture/FrameCounter.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderFramework.h"

#include <cmath>

namespace {
uint32_t NowMs() { return static_cast<uint32_t>(EngineTime.scaledTimeMs); }
} // namespace

// Copies the settings only; the playback state is not taken over from `other`.
CFrameCounter::CFrameCounter(const CFrameCounter& other)
    : fps(other.fps), nFrames(other.nFrames), loopFrame(other.loopFrame) {}

void CFrameCounter::Reset() {
  fps = 25.0f;
  nFrames = 0;
  loopFrame = -1;
  frame = 0;
  position = 0.0f;
  running = false;
  lastTimeMs = 0;
  lastRenderFrame = -1;
}

void CFrameCounter::Start() {
  lastTimeMs = NowMs();
  frame = 0;
  position = 0.0f;
  running = true;
}

void CFrameCounter::SetFrame(int n) {
  // Both values must change together, since Update recomputes `frame` from `position`.
  frame = n;
  position = static_cast<float>(n);
}

int CFrameCounter::GetFrame() {
  const int renderFrame = static_cast<int>(gRenderFramework.frameNumber);
  if (renderFrame != lastRenderFrame) {
    Update();
    lastRenderFrame = renderFrame;
  }
  return frame;
}

void CFrameCounter::Update() {
  if (!running || nFrames <= 0) return;
  const uint32_t now = NowMs();
  float step = static_cast<float>(now - lastTimeMs) * 0.001f;
  // After a long pause the sequence moves on by 0.1 s at most, 2.5 frames at 25 fps.
  if (step > 0.1f) step = 0.1f;
  lastTimeMs = now;
  position += step * fps;
  frame = static_cast<int>(position);
  if (frame < nFrames) return;
  if (loopFrame < 0) {
    frame = nFrames - 1;
    // Just below the end, so the whole part is still the last frame.
    position = static_cast<float>(nFrames) - 0.0001f;
    running = false;
  } else {
    // Back to the loop frame, as often as the step went round the loop (a
    // loop frame beyond the sequence loops from the first frame).
    const int loop = loopFrame < nFrames ? loopFrame : 0;
    // With 10 frames looping from 4, position 11.5 becomes 4 + 1.5 = 5.5, frame 5.
    position = static_cast<float>(loop) + std::fmod(position - static_cast<float>(nFrames),
                                                    static_cast<float>(nFrames - loop));
    frame = static_cast<int>(position);
  }
}
