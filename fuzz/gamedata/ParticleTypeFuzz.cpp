// Particle definitions ("particles.ini"): every section is read as a particle
// type, a system of that type is made on a node and run for a few frames
// (births, steps, emission by game code, the static layout and its box);
// bad values must be reported or brought into range, never crash.

#include "FuzzTarget.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/fx/SistPart.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/engine3d/texture/Textura.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/filesys/Packs.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kInput[] = "particles.ini";

// Lines are counted from 1, and the search ends at 16 names, which bounds the work one input can
// ask for. Lines for which GetSectionName answers false add nothing.
std::vector<std::string> SectionsOf(CArchINI& ini) {
  std::vector<std::string> names;
  char name[257];
  for (int i = 1; i <= ini.GetNumLines() && names.size() < 16; ++i)
    if (ini.GetSectionName(i, name, sizeof name)) names.emplace_back(name);
  return names;
}

// Takes one system through its life on the shared node. The system and its copy are locals, so
// both are gone before the caller releases the scene that holds the node.
void Run(Nodo3D* node, CArchINI* defs, const std::string& type) {
  SistPart system(node, type.c_str(), 1.0f, 0.5f, nullptr, defs);
  system.seen = true;
  for (int frame = 0; frame < 6; ++frame) {
    // The fourth frame is a long one: from a clock of 1000 the frames fall at 1040, 1080, 1120,
    // 1520, 1560 and 1600.
    EngineTime.scaledTimeMs += frame == 3 ? 400 : 40;
    ++EngineTime.frame;
    system.Update(nullptr);
  }
  system.EmitStaggered(3, true, 0.05f, node->world);
  // One more than the system holds, so the request cannot be met with a separate particle for
  // each.
  system.Emit(system.GetNParticles() + 1, false, node->world);
  ++EngineTime.frame;
  EngineTime.scaledTimeMs += 30;
  system.Update(nullptr);
  BoundingBox box;
  system.CalcBBox(&box);
  // The flags are counted afresh because activeCount is kept apart from them; births, deaths and
  // emission must leave the two equal.
  int active = 0;
  for (int i = 0; i < system.GetNParticles(); ++i) active += system.GetParticle(i)->bActive;
  if (active != system.activeCount || system.GetNParticles() < 1 || system.GetNParticles() > MAX_PARTICLES)
    std::abort();
  SistPart copy(system);
  if (copy.GetNParticles() != system.GetNParticles()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 14)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile(kInput, data, size);
  OpenPackFile("Data", "", 0);
  // The engine's clock is global, so it is put back at the end and every input starts its runs
  // from 1000.
  const EngineTimeData saved = EngineTime;
  EngineTime.scaledTimeMs = 1000;
  {
    OpenParticlesIni(nullptr, nullptr);
    OpenParticlesIni(kInput, nullptr);
    CArchINI* defs = particle_definitions();
    CEscena* scene = new CEscena;
    scene->AddRef();
    Nodo3D* node = new Nodo3D;
    node->Nombre.Set("Emitter");
    scene->AddNode(node);
    for (const std::string& type : SectionsOf(*defs)) Run(node, defs, type);
    // With no definitions and a name that is not taken from the file, the system must still pass
    // the same checks, at least one particle included.
    Run(node, nullptr, "Missing");
    scene->Release();
    OpenParticlesIni(nullptr, nullptr);
  }
  EngineTime = saved;
  // Sprites, materials and textures are shared lists outside the scene; they are emptied after its
  // release, so that nothing carries over to the next input.
  sprite_atlases_free();
  ListaMat.DeleteAll();
  textures_delete_all();
  ClosePacks();
  std::remove("filelist.2Bpack");
  return 0;
}
