// The three factories of embedded effects driven by model file names from
// scripts and model data: each line is a name, given to the character
// factory on a sentinel, the object factory on a coin and the head factory
// on a model of that name; the first byte of a line picks which owner's
// model the name meets, so that known names also meet models without their
// nodes. A name may install an effect or refuse with a logged line; whatever
// is installed runs a few frames and is stopped, and nothing may stop the
// game.
#include "FuzzSampleRender.h"
#include "FuzzTarget.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/EmbeddedFX.h"
#include "game/entities/WithLife.h"
#include "game/entities/EmbeddedFX/HeadEmbeddedFX.h"
#include "game/world/World.h"

#include <string>

namespace {

bool g_namesReady = false;
const char* const kOwnerModels[] = {"Models/Chars/Sentinel/Sentinel.M3D",  "Models/Objects/Coin1.m3d",
                                    "Models/Objects/Life.m3d",             "Models/Misc/Crate.M3D",
                                    "Models/Objects/MeetingPoint.m3d",     "Models/Chars/Rusty/Rusty.M3D",
                                    "Models/Chars/Mercenary/MercenaryL.M3D", "Models/Objects/Battery.m3d",
                                    "Models/Objects/TreasureA.m3d",        "Models/Objects/ExtraLife.m3d",
                                    "Models/Objects/DTritusDesktop.m3d"};
constexpr int kOwners = sizeof(kOwnerModels) / sizeof(kOwnerModels[0]);

void RunAndStop(EmbeddedFX*& fx) {
  if (!fx) return;
  for (int frame = 0; frame < 3; ++frame) {
    g_World->Clock().Update(0.05f);
    fx->Update(0.05f);
    fx->PostTransform();
  }
  fx->Enable(false);
  fx->Enable(true);
  fx->Stop();
  delete fx;
  fx = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_namesReady = OpenSampleRender(OLVEX_SAMPLE_DATA_DIR, "olvex_fuzz_embedded_names",
                                  {"Models/Chars", "Models/Objects", "Models/Misc", "bmp"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_namesReady || size > 4096) return 0;
  g_World = new World();
  g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
  WithLife* owners[kOwners];
  for (int i = 0; i < kOwners; ++i) {
    owners[i] = static_cast<WithLife*>(g_World->CreateEntity(("Owner" + std::to_string(i)).c_str(), 0, 0, -500,
                                                             "WithLife"));
    owners[i]->SetModel(kOwnerModels[i], 1, 1, 1, 1);
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (line.empty()) continue;
    WithLife* owner = owners[static_cast<unsigned char>(line[0]) % kOwners];
    const std::string name = line.substr(1);
    EmbeddedFX* fx = nullptr;
    CreateCharEmbeddedFX(owner, name.c_str(), &fx);
    RunAndStop(fx);
    CreateObjEmbeddedFX(owner, name.c_str(), &fx);
    RunAndStop(fx);
    fx = CreateHeadEmbeddedFX(owner->GetModel());
    RunAndStop(fx);
  }
  delete g_World;
  g_World = nullptr;
  return 0;
}
