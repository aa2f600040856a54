#pragma once

// Writes the frame last shown (640 x 480) to `path` as raw 32-bit pixels, so
// that a change to how a frame is drawn can be checked to leave the image
// bit for bit the same.

#include "platform/device/Device.h"

#include <cstdio>

inline void WriteShownFrame(const char* path) {
  Direct3DSurface8* shot = nullptr;
  if (FAILED(_pd3dDevice->CreateImageSurface(640, 480, D3DFMT_A8R8G8B8, &shot))) return;
  D3DLOCKED_RECT locked;
  if (SUCCEEDED(_pd3dDevice->GetFrontBuffer(shot)) && SUCCEEDED(shot->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    if (std::FILE* file = std::fopen(path, "wb")) {
      for (int y = 0; y < 480; ++y) std::fwrite(static_cast<const char*>(locked.pBits) + y * locked.Pitch, 4, 640, file);
      std::fclose(file);
    }
    shot->UnlockRect();
  }
  shot->Release();
}
