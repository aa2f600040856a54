// Animation files as a model reads them. The first byte chooses the form of
// the animation (bit 0: its compiled CM3 cache instead of the M3D file), the
// next two give the length of the model file that follows (little-endian),
// and the rest is the animation.
//
// A model read whole becomes the static model of the animation. An
// animation read whole has a rate above 0 (its times are numbers) and every
// frame of every node can be sampled; from an M3D file it was cached, and the
// cache reads back.

#include "FuzzTarget.h"

#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/model/M3DReader.h"
#include "game/engine3d/scene/Escena.h"
#include "game/filesys/Packs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Every track of every node at every frame of the range, and between frames:
// colour and field of view only where the node has them, as the engine asks.
void SampleAll(const AnimM3D& set) {
  if (!(set.fps > 0.0f) || !std::isfinite(float(set.numFrames) / set.fps)) std::abort();
  for (int i = 0; i < set.numNodos(); ++i) {
    const AnimNodo* node = set.obtAnimNodo(i);
    if (!node) continue;
    const unsigned tracks = node->obtFlags();
    const bool colour = (tracks & (ANIM_COLOR | ANIM_INTENS)) == (ANIM_COLOR | ANIM_INTENS);
    for (int f = set.primerFrame; f < set.primerFrame + set.numFrames; ++f) {
      Vector3 p;
      Quaternion q;
      float color[3], intens, fov;
      unsigned char visible;
      node->SamplePosRot(&p, &q, f, 0.5f);
      if (colour) node->SampleColor(color, &intens, f, 0.5f);
      if (tracks & ANIM_FOV) node->SampleFOV(&fov, f, 0.5f);
      node->SampleVisible(&visible, f, 0.5f);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > (1u << 17)) return 0;
  const bool cache = data[0] & 1;
  const size_t modelSize = data[1] | size_t(data[2]) << 8;
  if (modelSize > size - 3) return 0;
  FuzzWorkFolder folder;
  std::remove("anim.m3d");
  std::remove("anim.CM3");
  WriteFuzzFile("model.m3d", data + 3, modelSize);
  WriteFuzzFile(cache ? "anim.CM3" : "anim.m3d", data + 3 + modelSize, size - 3 - modelSize);
  OpenPackFile("Data", "", 0); // loose files, no archive
  char error[256];
  if (CEscena* model = lee_M3D_try("model.m3d", nullptr, error, sizeof error)) {
    model->AddRef();
    lee_M3D_Estatica = model;
    CEscena* anim = cache ? Load_CM3("anim.m3d") : lee_M3D_try("anim.m3d", model->rootNodeName.Get(), error, sizeof error);
    if (anim) {
      anim->AddRef();
      if (anim->animM3D) SampleAll(*anim->animM3D);
      if (!cache && anim->animM3D) {
        CEscena* cached = Load_CM3("anim.m3d");
        if (!cached) std::abort();
        cached->AddRef();
        SampleAll(*cached->animM3D);
        cached->Release();
      }
      anim->Release();
    }
    lee_M3D_Estatica = nullptr;
    model->Release();
  }
  ClosePacks();
  std::remove("filelist.2Bpack");
  return 0;
}
