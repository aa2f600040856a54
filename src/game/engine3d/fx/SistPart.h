#pragma once
#include "game/engine3d/collision/SectorRef.h"
#include "game/engine3d/fx/Particle.h"
#include "game/engine3d/fx/ParticleType.h"
#include "game/engine3d/scene/Obj3D.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"

#include <memory>

class CArchINI;
class CMaterial;
class CMultiSprite;
class GVarFloat;
class GVarInt;

extern GVarInt gvR_Particles, gvR_ParticleRate, gvR_ParticleFlags, gvR_ParticleSector, gvR_ParticlesCount;
extern GVarFloat gvR_ParticleVelScale, gvR_ParticleLife, gvR_ParticleScale;

// A particle system on a model node, of a type named in the node's user
// properties (section "Particles") and defined in the particle definitions.
// Its particles are a fixed pool switched on at birth and off at death; the
// system is updated once a frame through the node, queued for drawing with
// the frame's effects and drawn as camera-facing quads. Stored in scene
// blocks as nothing: the node's section rebuilds it.
class SistPart : public ObjBase3D {
public:
  static constexpr unsigned kClase = CLASE_OBJ3D_SISTPART;
  // `positions` (one per particle, or null) fix the particles of a static
  // system; `definitions` null means the engine's particle definitions.
  SistPart(Nodo3D* node, const char* type, float scale, float alpha, const Vector3* positions,
           CArchINI* definitions);
  // A render node's own copy: the same node, type record, flags, scale,
  // alpha, material and positions, with particles of its own.
  SistPart(const SistPart& other);
  ~SistPart() override;

  void Update(NodoR* nodoR) override;
  void Render(Direct3DDevice8* device, NodoR* nodoR) override;
  // Writes nothing: the node's section is the system's record.
  bool SaveObject3D(CArchIO* f, ObjFileCtx* ctx) override;
  // Draws a system taken from the frame's object queue.
  static void RenderQueued(SistPart* system, NodoR* nodoR);

  // Up to `count` particles born at once in `frame`; with `steal` a busy
  // pool gives up its oldest. In the staggered form the k-th moving particle
  // (from 1) waits k x `step` seconds before it starts.
  void Emit(int count, bool steal, const Matrix4& frame);
  void EmitStaggered(int count, bool steal, float step, const Matrix4& frame);
  // Inline: game code places and switches particles one by one every frame.
  void SetParticleActive(CParticle* particle, bool active) {
    CheckText(particle, "Particula");
    if (particle->bActive == active) return;
    particle->bActive = active;
    // The scratch particle of a static layout (a moving one beside a pool of
    // still ones) is not counted.
    if ((particle->kind == PARTICLE_DYNAMIC) == (dynamic != nullptr)) activeCount += active ? 1 : -1;
  }
  CParticle* GetParticle(int index) {
    if (index < 0 || index >= nParticles) return nullptr;
    return dynamic ? static_cast<CParticle*>(&dynamic[index]) : &still[index];
  }
  int GetNParticles() const { return nParticles; }
  void SetAlpha(float a) { alpha = a; }
  // A nine-colour ramp used instead of the type's by particles born from now
  // on (null: the type's).
  void SetColorRamp(const unsigned* table) { outsideRamp = table; }
  // Birth positions taken in turn instead of the random offset; null or 0
  // switches them off. Inline: engines set theirs every frame.
  void SetEmitPositions(const Vector3* list, int count) {
    if (!list || count <= 0) {
      emitPositions = nullptr;
      emitCount = 0;
      return;
    }
    emitPositions = list;
    emitCount = static_cast<unsigned char>(count < 255 ? count : 255);
    if (emitNext >= emitCount) emitNext = 0;
  }
  // The box of a static local system's particles; false for other systems.
  bool CalcBBox(BoundingBox* out);

  // What game code reaches through the handles every frame comes first,
  // beside the type's parameter block that leads the type: an engine's
  // exhaust is set, applied and given its sprites each frame, and so reads
  // a few neighbouring lines of the system instead of many apart. The
  // pool: dynamic particles (aligned to their lines), or still ones for a
  // static system.
  CParticleDynamic* dynamic = nullptr;
  std::unique_ptr<CParticle[]> still;
  CMultiSprite* atlas = nullptr;
  const Vector3* emitPositions = nullptr;
  int nParticles = 0;
  int activeCount = 0;
  float alpha = 1.0f;
  unsigned char emitCount = 0;
  unsigned char emitNext = 0;
  bool emitting = true;
  bool visible = true;
  ParticleType type;
  float scale = 1.0f;
  std::unique_ptr<Vector3[]> positions; // one per particle, or null
  int nextFree = 0;
  char typeName[32] = "";
  CMaterial* material = nullptr; // in the material list; the system's own unless a copy
  bool ownsMaterial = false;
  SectorRef sectorRef;
  int lastUpdateMs = 0;
  int lastBirthMs = 0;
  int lastFrame = 0;
  bool updated = false; // lastFrame holds
  bool seen = false;
  bool typeFound = false;
  const unsigned* outsideRamp = nullptr;

private:
  // The dynamic pool's memory, with room to align it.
  std::unique_ptr<unsigned char[]> dynamicStorage_;

  void CreateMaterial();
  void CreateParticles();
  void MakeDynamicPool();
  void LayOutStatic();
  // A free particle switched on, or with `steal` the oldest busy one; null
  // while the system does not emit.
  CParticle* FindFree(bool steal);
  // Resets a particle from the type (it is switched on).
  void Birth(CParticle* p);
  // Places a newborn particle in `frame`.
  void Place(CParticle* p, const Matrix4& frame);
  void Births(int now, const Matrix4& frame);
};

// The system the node's "Particles" section describes (Type, Scale, Alpha,
// PosList with Pos_1..Pos_256), or null without a Type. `definitions` count
// only when they hold lines. A node without user properties is refused.
SistPart* create_sistpart_from_node(Nodo3D* node, CArchINI* definitions);

