// The timing file ".txa" of an animated texture: the rate and the loop frame
// of a sequence of three pictures. The counter it sets up then runs for a few
// seconds of game time, one rendered frame a tenth of a second, and must
// always show one of the three pictures.

#include "FuzzTarget.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderFramework.h"
#include "game/engine3d/texture/FrameCounter.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Textura.h"
#include "game/filesys/Packs.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A picture of one black pixel (uncompressed 32-bit TGA).
std::string OnePixel() {
  std::string tga(18, '\0');
  tga[2] = 2;
  tga[12] = 1;
  tga[14] = 1;
  tga[16] = 32;
  return tga + std::string(4, '\0');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 12)) return 0;
  FuzzWorkFolder folder;
  for (const char* frame : {"fx/t.000.tga", "fx/t.001.tga", "fx/t.002.tga"}) WriteFuzzFile(frame, OnePixel());
  WriteFuzzFile("fx/t.000.txa", data, size);
  OpenPackFile("Data", "", 0); // loose files, no archive
  EngineTime.scaledTimeMs = 0;
  {
    CMapaMat map;
    map.Nombre.Set("fx/t.000.tga");
    map.LoadTexture(nullptr, nullptr);
    if (CFrameCounter* counter = map.AnimMat) {
      for (int step = 0; step < 60; ++step) {
        EngineTime.scaledTimeMs += 100;
        ++gRenderFramework.frameNumber;
        const int frame = counter->GetFrame();
        if (frame < 0 || frame >= 3) std::abort();
      }
    }
    map.ReleaseTexture();
  }
  textures_delete_all();
  ClosePacks();
  std::remove("filelist.2Bpack");
  return 0;
}
