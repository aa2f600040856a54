// M3D model files in either form. The game's reader ends the program on a
// damaged file; the target calls the reader that answers null instead (the
// program's stop is that answer turned fatal). A model read whole is
// prepared as the registry prepares it (device meshes), written to its
// scene cache and read back, which must succeed.

#include "FuzzTarget.h"

#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/model/M3DReader.h"
#include "game/engine3d/scene/Escena.h"
#include "game/filesys/Packs.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile("model.m3d", data, size);
  OpenPackFile("Data", "", 0); // loose files, no archive
  char error[256];
  if (CEscena* scene = lee_M3D_try("model.m3d", nullptr, error, sizeof error)) {
    scene->AddRef();
    scene->Command(ESC_TO_D3D, 0, 0, 0, 0);
    if (Save_SM3("model.m3d", scene) == 0) {
      CEscena* cached = Load_SM3("model.m3d");
      if (!cached) std::abort();
      cached->AddRef();
      cached->Release();
    }
    scene->Release();
  }
  ClosePacks();
  std::remove("filelist.2Bpack");
  return 0;
}
