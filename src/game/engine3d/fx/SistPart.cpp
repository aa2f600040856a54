/*
 * Runs particle systems from pools whose size is fixed at construction. The constructor reads the
 * type record, then makes the material, then the pool, which holds either still particles laid out
 * once or moving ones born over time. Render marks a system as seen and queues it; Update advances
 * only seen systems that are not static, moving the active particles first and then adding births
 * at the type's rate. A birth takes a place from FindFree, resets it in Birth and moves it into
 * the frame with Place, while activeCount lets updating and drawing skip an empty pool.
 */
#include "game/engine3d/fx/SistPart.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/fx/ParticleRender.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/RenderQueues.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/screen/EngineFonts.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/Random.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

GVarInt gvR_Particles("R_Particles", 0, 1, "Transform & Show Particles (0/1)");
GVarFloat gvR_ParticleVelScale("R_ParticleVelScale", 0, 1.0f, "Particle velocity scale 1");
GVarFloat gvR_ParticleLife("R_ParticleLife", 0, 1.0f, "Particle life");
// Added to the type's births per second, so a negative value slows them; a type whose own rate is
// 0 stays silent whatever this holds.
GVarInt gvR_ParticleRate("R_ParticleRate", 0, 0, "Particle rate");
GVarFloat gvR_ParticleScale("R_ParticleScale", 0, 1.0f, "Particle scale");
// -1 leaves the flags alone. Any other value is written into the type record of a system when it
// updates, and stays there after the variable returns to -1.
GVarInt gvR_ParticleFlags("R_ParticleFlags", 0, -1, "Particle flags");
GVarInt gvR_ParticleSector("R_ParticleSector", 0, 1, "Use sector visibility");
// Written by the code: the summed sizes of the existing pools, not the number of active particles.
GVarInt gvR_ParticlesCount("R_ParticlesCount", 0, 0, "Particles Count");

namespace {

// The step never exceeds this, so that a stall does not flood the pool.
constexpr int kMaxStepMs = 100;

float Random01() { return static_cast<float>(Random15() & 0x7FFF) / 32767.0f; }

// Equal limits use up no random number; otherwise both limits can come out, since Random01 reaches
// 0 and 1.
float RandomBetween(float min, float max) { return min == max ? min : min + Random01() * (max - min); }

Vector3 RandomBetween(const Vector3& min, const Vector3& max) {
  return {RandomBetween(min.x, max.x), RandomBetween(min.y, max.y), RandomBetween(min.z, max.z)};
}

Vector3 Rotated(const Vector3& v, const Matrix4& m) {
  Vector3 out;
  transform_normal(out, v, m);
  return out;
}

} // namespace

// The order matters: the type record gives the pool's size, and CreateMaterial settles the atlas
// and sprite range that a static layout reads in CreateParticles. `fixed` must hold an entry for
// each of the type's particles; it is copied, so the caller keeps its array.
SistPart::SistPart(Nodo3D* node, const char* name, float s, float a, const Vector3* fixed, CArchINI* defs)
    : ObjBase3D(kClase) {
  CheckText(node, "Node");
  SetNode(node);
  str_copy_bounded(typeName, name, sizeof typeName);
  typeFound = read_particle_type(defs ? defs : particle_definitions(), typeName, node->Name(), &type);
  // A system without its section still gets a pool from the default record, but FindFree hands out
  // nothing while this is false.
  emitting = typeFound;
  scale = s;
  alpha = a;
  nParticles = type.nParticles;
  if (fixed) {
    positions = std::make_unique<Vector3[]>(static_cast<size_t>(nParticles));
    std::copy(fixed, fixed + nParticles, positions.get());
  }
  CreateMaterial();
  CreateParticles();
}

// The type record arrives with its sprite range already settled, so CreateMaterial is not run
// again. The material is borrowed: ownsMaterial stays false, and the original must outlive any
// drawing by its copies. A static copy is laid out afresh with its own random values.
SistPart::SistPart(const SistPart& o) : ObjBase3D(kClase) {
  SetNode(o.nodo);
  std::memcpy(typeName, o.typeName, sizeof typeName);
  type = o.type;
  typeFound = o.typeFound;
  emitting = o.emitting;
  visible = o.visible;
  scale = o.scale;
  alpha = o.alpha;
  material = o.material;
  atlas = o.atlas;
  nParticles = o.nParticles;
  if (o.positions) {
    positions = std::make_unique<Vector3[]>(static_cast<size_t>(nParticles));
    std::copy(o.positions.get(), o.positions.get() + nParticles, positions.get());
  }
  CreateParticles();
}

SistPart::~SistPart() {
  gvR_ParticlesCount.value -= nParticles;
  if (!ownsMaterial || !material) return;
  // The list may have been emptied first.
  MatLog(nullptr, -1);
  if (CMaterial* own = ListaMat.extraer(material, false)) delete own;
}

// May change the type record: the sprite flag and range are corrected against the atlas, so this
// has to run before any particle is born.
void SistPart::CreateMaterial() {
  CMaterial local;
  local.Nombre.Set("MatSistPart");
  if (CMapaMat* map = local.SetMapFile(MAPA_TEXTURA, type.texture)) {
    map->filter = (type.flags & PART_MIPMAP) ? 1 : 0;
    map->tiling = 0;
  }
  MaterialParams& p = local.params;
  // The texture's name outranks additiveAlpha: a .DUDV texture is added to the target at full
  // strength, unweighted by alpha. Mixed case in the suffix does not match.
  if (std::strstr(type.texture, ".DUDV") || std::strstr(type.texture, ".dudv")) {
    p.orig = D3DBLEND_ONE;
    p.dest = D3DBLEND_ONE;
  } else if (type.additiveAlpha) {
    p.orig = D3DBLEND_SRCALPHA;
    p.dest = D3DBLEND_ONE;
  } else {
    // The source goes in at full strength and its alpha dims only the target: at alpha 0.25, three
    // quarters of what lies behind remains.
    p.orig = D3DBLEND_ONE;
    p.dest = D3DBLEND_INVSRCALPHA;
  }
  p.dif_alpha = 1;
  p.zwrite = 0;
  p.lighting = 0;
  if (!type.alphaMod) p.atrib |= MAT_NO_TEXTURE_ALPHA_TEST;
  // The system's own material (its copies share it) leaves the engine's list
  // with the system, as a scene's materials leave with the scene.
  p.atrib |= MAT_NOT_SHAREABLE;
  material = share_material(&local, false);
  ownsMaterial = true;
  if (!(type.flags & PART_MULTISPRITE)) return;
  atlas = sprite_atlas_get(type.texture);
  // Atlases come with the data: one without a second sprite draws the whole
  // texture instead of ending the program.
  if (!atlas || atlas->Count() <= 1) {
    CEngineLog::Error("ERROR: Particle system %s: texture %s has no sprite atlas; MultiSprite ignored", typeName,
                      type.texture);
    type.flags &= ~PART_MULTISPRITE;
    atlas = nullptr;
    return;
  }
  // Usable sprites run from 1 to Count() - 1, and 255 means unset. With a Count() of 17 an unset
  // pair becomes 1 and 16; the cap of 254 keeps a settled end from reading as unset.
  const int last = atlas->Count() - 1;
  if (type.SpriteIni == 255) type.SpriteIni = 1;
  if (type.SpriteEnd == 255) type.SpriteEnd = static_cast<unsigned char>(std::min(last, 254));
  for (unsigned char* sprite : {&type.SpriteIni, &type.SpriteEnd}) {
    if (*sprite >= 1 && *sprite <= last) continue;
    const int clamped = *sprite < 1 ? 1 : last;
    CEngineLog::Error("ERROR: Particle system %s: sprite %d is not in the atlas, taken as %d", typeName, *sprite,
                      clamped);
    *sprite = static_cast<unsigned char>(clamped);
  }
}

// Makes just one of the two pools; GetParticle tells them apart by whether `dynamic` is set. A
// static type with a birth rate of 0 gets a pool with nothing active.
void SistPart::CreateParticles() {
  Check(nParticles >= 1 && nParticles <= MAX_PARTICLES);
  if (type.flags & PART_STATIC)
    still = std::make_unique<CParticle[]>(static_cast<size_t>(nParticles));
  else
    MakeDynamicPool();
  gvR_ParticlesCount.value += nParticles;
  if ((type.flags & PART_STATIC) && type.BirthRate) LayOutStatic();
}

// The storage is raw bytes, so each particle is constructed in place. The slack of one less than
// the alignment ensures that an aligned start fits: with an alignment of 64, a block 16 bytes past
// a boundary is entered 48 bytes in, with 15 to spare.
void SistPart::MakeDynamicPool() {
  static_assert(std::is_trivially_destructible_v<CParticleDynamic>, "the pool's particles are never destroyed");
  const size_t bytes = sizeof(CParticleDynamic) * static_cast<size_t>(nParticles);
  size_t room = bytes + alignof(CParticleDynamic) - 1;
  dynamicStorage_ = std::make_unique_for_overwrite<unsigned char[]>(room);
  void* at = dynamicStorage_.get();
  dynamic = static_cast<CParticleDynamic*>(std::align(alignof(CParticleDynamic), bytes, at, room));
  for (int i = 0; i < nParticles; ++i) new (&dynamic[i]) CParticleDynamic();
}

void SistPart::LayOutStatic() {
  // Each particle is a snapshot of a moving one at its share of the life:
  // the pool looks as it would after running for a whole life. A life made
  // shorter than the type's (R_ParticleLife) is spread over its own length,
  // so that no snapshot is taken of a particle already gone.
  CParticleDynamic scratch;
  // With 32 particles and a life of 2 seconds, particle 8 is shown as it would look 8 / 32 x 2 =
  // 0.5 seconds after its birth.
  for (int i = 0; i < nParticles; ++i) {
    CParticle* p = &still[i];
    Birth(&scratch);
    const float span = std::min(type.LifeTime, scratch.life);
    scratch.Update(this, static_cast<float>(i) / static_cast<float>(nParticles) * span, atlas);
    // Born, and so shown and counted, whatever became of the snapshot.
    Birth(p);
    p->position = scratch.position;
    p->size = scratch.size;
    p->sizeScale = scratch.sizeScale;
    p->color = scratch.color;
    p->rotation = scratch.rotation;
    std::copy(scratch.rect, scratch.rect + 4, p->rect);
    if (positions) p->position = positions[i];
  }
}

// The search starts at the place handed out last, which is normally still busy, and goes once
// round the pool. A stolen particle is still active, so activeCount needs no change when Birth
// switches it on again.
CParticle* SistPart::FindFree(bool steal) {
  if (!emitting) return nullptr;
  if (nextFree >= nParticles) nextFree = 0;
  for (int k = 0; k < nParticles; ++k) {
    const int i = (nextFree + k) % nParticles;
    CParticle* p = GetParticle(i);
    if (p->bActive) continue;
    SetParticleActive(p, true);
    nextFree = i;
    return p;
  }
  if (!steal) return nullptr;
  CParticle* victim = nullptr;
  if (dynamic) {
    for (int k = 0; k < nParticles; ++k) {
      CParticleDynamic* p = &dynamic[(nextFree + k) % nParticles];
      if (!victim || p->age >= static_cast<CParticleDynamic*>(victim)->age) victim = p;
    }
  } else {
    // Still particles carry no age, so the place just before the search start is taken instead.
    victim = GetParticle((nextFree + nParticles - 1) % nParticles);
  }
  nextFree = 0;
  return victim;
}

void SistPart::Birth(CParticle* p) {
  SetParticleActive(p, true);
  // One factor serves offset, velocity and acceleration, so a system at scale 2 starts twice as
  // wide and moves twice as fast. Positions from SetEmitPositions are used unscaled.
  const float s = gvR_ParticleVelScale.value * type.scale * scale;
  if (emitPositions && emitCount) {
    p->position = emitPositions[emitNext];
    emitNext = static_cast<unsigned char>((emitNext + 1) % emitCount);
  } else {
    p->position.Scale(RandomBetween(type.InitPosMin, type.InitPosMax), s);
  }
  p->sizeScale = gvR_ParticleScale.value * type.scale * scale;
  p->size = type.SizeIni;
  p->color = type.ColorIni;
  p->rotation = type.RotIni;
  p->rect[0] = p->rect[1] = 0;
  p->rect[2] = p->rect[3] = 1;
  unsigned char sprite = type.SpriteIni;
  // The limits may come in either order: 6 and 3 give lo 3 and hi 6, and the remainder by 4 picks
  // one of sprites 3 to 6.
  if (type.spriteRand && type.SpriteIni != type.SpriteEnd) {
    const int lo = std::min(type.SpriteIni, type.SpriteEnd), hi = std::max(type.SpriteIni, type.SpriteEnd);
    sprite = static_cast<unsigned char>(lo + Random15() % (hi - lo + 1));
  }
  if (p->kind == PARTICLE_STILL) {
    if (atlas && sprite < atlas->Count()) atlas->GetSpriteMinMax(sprite, &p->rect[0], &p->rect[2]);
    return;
  }
  CParticleDynamic* d = static_cast<CParticleDynamic*>(p);
  d->held = 0;
  d->age = 0;
  d->life = gvR_ParticleLife.value * type.LifeTime;
  d->delay = 0;
  d->sparks = (type.flags & PART_SPARKS) ? 1 : 0;
  d->velocity.Scale(RandomBetween(type.InitVelMin, type.InitVelMax), s);
  d->acceleration.Scale(RandomBetween(type.InitAccMin, type.InitAccMax), s);
  d->sizeIni = type.SizeVar != 0 ? type.SizeIni * (1 + Random01() * type.SizeVar) : type.SizeIni;
  d->sizeEnd = type.SizeVar != 0 ? type.SizeEnd * (1 + Random01() * type.SizeVar) : type.SizeEnd;
  d->sizeLifeInv = 1.0f / type.SizeLife;
  d->colorIni = type.ColorIni;
  d->colorEnd = type.ColorEnd;
  d->rotIni = type.RotIni + (type.RotVar != 0 ? RandomBetween(-type.RotVar, type.RotVar) : 0.0f);
  d->rotEnd = type.RotEnd + (type.RotVar != 0 ? RandomBetween(-type.RotVar, type.RotVar) : 0.0f);
  const bool random = type.spriteRand && type.SpriteIni != type.SpriteEnd;
  // A random sprite fills both ends of the range, so the particle keeps that one picture.
  d->spriteIni = random ? sprite : type.SpriteIni;
  d->spriteEnd = random ? sprite : type.SpriteEnd;
  d->spriteCur = 255;
  d->sparkVelScale = type.SparkVelScale;
  d->sparkMaxSize = type.SparkMaxSize;
  // The particle keeps a pointer to the ramp, so a table given to SetColorRamp must last as long
  // as the particles born with it.
  d->colorRamp = (type.flags & PART_COLORRAMP) ? (outsideRamp ? outsideRamp : type.colorRamp) : nullptr;
  d->bounce = type.Bounce ? 1 : 0;
}

// Turning and shifting are decided apart. A moving particle outside PART_LOCAL has its offset and
// motion turned by the frame; PART_LOCALPOS leaves out only the shift, PART_LOCAL leaves out both.
// Still particles are never turned here.
void SistPart::Place(CParticle* p, const Matrix4& frame) {
  if (p->kind == PARTICLE_DYNAMIC && !(type.flags & PART_LOCAL)) {
    CParticleDynamic* d = static_cast<CParticleDynamic*>(p);
    d->position = Rotated(d->position, frame);
    d->velocity = Rotated(d->velocity, frame);
    d->acceleration = Rotated(d->acceleration, frame);
  }
  if (!(type.flags & (PART_LOCAL | PART_LOCALPOS))) {
    p->position.x += frame.m[3][0];
    p->position.y += frame.m[3][1];
    p->position.z += frame.m[3][2];
  }
}

void SistPart::EmitStaggered(int count, bool steal, float step, const Matrix4& frame) {
  for (int k = 1; k <= count; ++k) {
    CParticle* p = FindFree(steal);
    if (!p) return;
    Birth(p);
    Place(p, frame);
    if (p->kind != PARTICLE_DYNAMIC) continue;
    CParticleDynamic* d = static_cast<CParticleDynamic*>(p);
    d->Update(this, 0, atlas);
    // Must follow Birth, which clears the delay. With a step of 0.05 the third particle waits 0.15
    // seconds.
    if (step > 0) d->delay = static_cast<float>(k) * step;
  }
}

void SistPart::Emit(int count, bool steal, const Matrix4& frame) { EmitStaggered(count, steal, 0, frame); }

// A second call in the same engine frame returns early, so a system cannot advance twice. Unseen
// systems return before the clock is touched: they freeze, and resume with a step of at most 100
// ms.
void SistPart::Update(NodoR* nodoR) {
  if (!gvR_Particles.value) return;
  if (gvR_ParticleFlags.value != -1) type.flags = gvR_ParticleFlags.value;
  if (updated && lastFrame == EngineTime.frame) return;
  const Matrix4& frame = nodoR ? nodoR->world : nodo->world;
  if ((type.flags & PART_STATIC) || !seen) return;
  const int now = EngineTime.scaledTimeMs;
  float dt;
  if (now - lastUpdateMs > kMaxStepMs) {
    dt = kMaxStepMs * 0.001f;
    // Births catch up over the same 100 ms as the motion: after a stall of 5 seconds, a rate of 50
    // yields 4 births instead of about 250.
    lastBirthMs = now - kMaxStepMs;
  } else if (now < lastUpdateMs) {
    // The clock went back (a new game clock): start again from now.
    dt = 0;
    lastBirthMs = now;
  } else {
    dt = updated ? static_cast<float>(now - lastUpdateMs) * 0.001f : 0.0f;
  }
  lastUpdateMs = now;
  lastFrame = EngineTime.frame;
  updated = true;
  // Moving comes before the births, because Births advances each newborn by its own age; in the
  // other order newborns would be advanced twice.
  if (activeCount && dynamic) {
    for (int i = 0; i < nParticles; ++i) {
      CParticleDynamic& p = dynamic[i];
      if (p.bActive && !p.held) p.Update(this, dt, atlas);
    }
  }
  Births(now, frame);
}

void SistPart::Births(int now, const Matrix4& frame) {
  const long long rate = static_cast<long long>(type.BirthRate) + gvR_ParticleRate.value;
  // A rate of 0 emits nothing; neither does a negative sum, which has no
  // interval between births.
  if (type.BirthRate == 0 || rate <= 0) {
    lastBirthMs = now;
    return;
  }
  // Whole milliseconds, rounded down: a rate of 300 gives 3 ms, about 333 births a second, and any
  // rate above 500 gives 1 ms.
  const int interval = static_cast<int>(std::max(1000 / rate, 1LL));
  // Advancing by whole intervals carries the remainder over. With an interval of 20 and 50 ms
  // since the last birth, two particles are born, already 30 and 10 ms old, and 10 ms are left for
  // the next update.
  while (lastBirthMs + interval < now) {
    lastBirthMs += interval;
    CParticle* p = FindFree(false);
    if (!p) {
      // A full pool forgets the births that were due, so they do not burst out together once
      // places come free.
      lastBirthMs = now;
      return;
    }
    Birth(p);
    Place(p, frame);
    if (p->kind == PARTICLE_DYNAMIC)
      static_cast<CParticleDynamic*>(p)->Update(this, static_cast<float>(now - lastBirthMs) * 0.001f, atlas);
  }
}

void SistPart::Render(Direct3DDevice8*, NodoR* nodoR) {
  if (!gvR_Particles.value) return;
  // Set before the early return: an empty system must count as seen, or Update would never give it
  // its first particles.
  seen = true;
  if (!visible || activeCount == 0) return;
  if (!nodoR && gvR_ParticleSector.value) {
    // The sector test takes the system as a sphere round a cube of 200
    // units placed by the node.
    const BoundingBox cube{{-100, -100, -100}, {100, 100, 100}};
    BoundingBox placed;
    transform_bbox(placed, cube, nodo->world);
    Vector3 centre, diagonal;
    centre.Add(placed.min, placed.max);
    centre.Scale(centre, 0.5f);
    diagonal.Sub(placed.max, placed.min);
    const Vector3 at{nodo->world.m[3][0], nodo->world.m[3][1], nodo->world.m[3][2]};
    // For an unscaled node the cube's diagonal is about 346.4, a radius of 173.2. The answer also
    // decides whether Update runs.
    seen = Portals_IsVisible(&sectorRef, at, centre, diagonal.Length() * 0.5f, nodo->Name());
    if (gvR_ParticleSector.value > 1) sectorRef.PrintDebug(at, seen, false);
    if (gvR_ParticleSector.value > 2 && gFntTerm8) font_print_3d(gFntTerm8, 0, 0, at, 0x8000, "%s", typeName);
  }
  if (seen) queue_obj_base3d(this, nodoR);
}

void SistPart::RenderQueued(SistPart* system, NodoR* nodoR) {
  // Tested again because the state may have changed since the system was queued.
  if (gvR_Particles.value && system->visible && system->activeCount) render_particles(system, nodoR);
}

// Writes `out` only when it answers true.
bool SistPart::CalcBBox(BoundingBox* out) {
  if (!(type.flags & PART_STATIC) || !type.BirthRate) return false;
  if (!(type.flags & PART_LOCAL)) {
    CEngineLog::Info("INFO: Non-local static particle system: BBox not calculated: %s", typeName);
    return false;
  }
  bool any = false;
  for (int i = 0; i < nParticles; ++i) {
    const CParticle& p = still[i];
    if (!p.bActive) continue;
    const float h = p.size * p.sizeScale * 0.5f;
    const Vector3 lo{p.position.x - h, p.position.y - h, p.position.z - h};
    const Vector3 hi{p.position.x + h, p.position.y + h, p.position.z + h};
    if (!any) {
      out->min = lo;
      out->max = hi;
      any = true;
    } else {
      out->min.Min(out->min, lo);
      out->max.Max(out->max, hi);
    }
  }
  // Without an active particle there is no box to give.
  return any;
}

// Succeeds without writing, so it insists on the section: without it the system could not be
// rebuilt from the node.
bool SistPart::SaveObject3D(CArchIO*, ObjFileCtx* ctx) {
  CheckText(ctx->Nodo->UserProp && ctx->Nodo->UserProp->FindSection("Particles", 1),
            "ctx->Nodo->UserProp->FindSection( \"Particles\" )");
  CheckText(!ctx->Nodo->escena->MainLOD.Get(), "!ctx->Nodo->escena->MainLOD.Nombre");
  return true;
}

SistPart* create_sistpart_from_node(Nodo3D* node, CArchINI* definitions) {
  CArchINI* props = node->UserProp;
  CheckText(props, "UserProp");
  const float scale = props->ReadFloat("Particles", "Scale", 1.0f);
  const float alpha = props->ReadFloat("Particles", "Alpha", 1.0f);
  std::unique_ptr<Vector3[]> positions;
  if (props->ReadBool("Particles", "PosList", false)) {
    // The particle count is not known until the constructor reads the type, so there is room for
    // the largest pool. Keys count from 1: Pos_1 fills entry 0.
    positions = std::make_unique<Vector3[]>(MAX_PARTICLES);
    const Vector3 zero{0, 0, 0};
    for (int i = 0; i < MAX_PARTICLES; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "Pos_%d", i + 1);
      props->ReadVector(&positions[i], "Particles", key, &zero);
    }
  }
  char type[32];
  if (!props->ReadString("Particles", "Type", type, sizeof type, nullptr)) return nullptr;
  if (definitions && definitions->GetNumLines() < 1) definitions = nullptr;
  return new SistPart(node, type, scale, alpha, positions.get(), definitions);
}
