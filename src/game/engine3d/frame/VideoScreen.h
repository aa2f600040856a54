#pragma once
#include <cstdint>

class Direct3DDevice8;
class Direct3DTexture8;

// The screen a video is shown on: the engine device's back buffer, which
// covers the whole screen in full-screen mode and the window's client area
// in windowed mode. A picture wider than 4:3 gets black bands above and below;
// the GVar PlayVideoFX mirrors it (1 top to bottom, 2 left to right).
class VideoScreen {
 public:
  VideoScreen() = default;
  VideoScreen(const VideoScreen&) = delete;
  VideoScreen& operator=(const VideoScreen&) = delete;
  ~VideoScreen();

  // Logs the picture's size, the screen's and the letterbox, blacks the
  // screen when there are bands and makes the picture's texture; false when
  // there is nothing to show it on.
  bool Prepare(int pictureWidth, int pictureHeight);
  // Shows one picture of X8R8G8B8 pixels and presents it; without pixels
  // the last picture again.
  void Show(const uint8_t* pixels, int pitch);

 private:
  Direct3DDevice8* device_ = nullptr;
  Direct3DTexture8* picture_ = nullptr;
  float fractions_[4] = {0, 0, 1, 1};
  float uv_[4] = {0, 0, 1, 1};
  int width_ = 0, height_ = 0;
};
