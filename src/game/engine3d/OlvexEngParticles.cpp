/*
 * Ties a handle to the particle system on one render node of a model and drives that system
 * through it. Attach acquires the node, caches the pool size and links the handle into a global
 * list; Detach undoes this, and a hook detaches the handles of a model that goes. The other calls
 * work on the bound system, and those that change it do nothing while the handle is unbound.
 * Placing goes through one row routine that also keeps the active count, and killing goes through
 * one shared helper.
 */
#include "game/engine3d/OlvexEngParticles.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/fx/SistPart.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"

#include <algorithm>
#include <type_traits>

namespace {

// Head of the doubly linked list of attached handles, threaded through their own nextBound_ and
// prevBound_. It owns none of them.
CEngParticles* gBound = nullptr;

// A sprite's texture corners, held by value: the row's writes cannot touch
// them, so they stay in registers for the whole row.
struct SpriteCorners {
  // GetSpriteMinMax writes one corner from element 0 and the other from element 2, the same order
  // the particle's rect takes.
  float rect[4];
};

// One particle of a row: switched on, placed and, when it moves, held there
// with a new life. Answers 1 when it was off. Every particle of a pool is of
// the pool's own kind, so each one switched on counts as active: no branch
// on the flag it reads.
template <class Particle>
[[gnu::always_inline]] inline int HoldParticle(Particle* p, const Vector3& at, float size, unsigned color,
                                               float rotation, const SpriteCorners* corners) {
  // Read before the flag is overwritten: 1 means the particle was already on, and HoldRow
  // subtracts those from the row.
  const int wasOn = p->bActive;
  p->bActive = true;
  p->position = at;
  p->size = size;
  p->color = color;
  p->rotation = rotation;
  // Without corners the particle keeps the rect it had.
  if (corners) std::copy(corners->rect, corners->rect + 4, p->rect);
  // Decided at compile time, since the life fields are reached only through the dynamic kind;
  // still particles skip this.
  if constexpr (std::is_same_v<Particle, CParticleDynamic>) {
    // Side by side: one store for both.
    p->held = 1;
    p->age = 0;
    p->delay = 0;
  }
  return wasOn;
}

// Answers how many of the row were off: those that were on are counted as
// they go, the row's length less them at the end.
template <class Particle>
[[gnu::always_inline]] inline int HoldRow(Particle* p, int count, int stride, const Vector3* positions, float size,
                                          unsigned color, float rotation, const SpriteCorners* corners) {
  int wereOn = 0;
  // Positions advance by one while particles advance by the stride, so positions[i] goes to
  // particle i * stride of the row.
  for (int i = 0; i < count; ++i, p += stride) wereOn += HoldParticle(p, positions[i], size, color, rotation, corners);
  // With 5 particles of which 2 were on, the answer is 3, and the caller adds just those to the
  // active count.
  return count - wereOn;
}

template <class Particle>
[[gnu::always_inline]] inline int HoldRowOf(Particle* p, int count, int stride, const Vector3* positions, float size,
                                            unsigned color, float rotation, const SpriteCorners* corners) {
  // Rows mostly lie side by side and take the sprite's corners: those get
  // their own loop, the stride and the corners known in it.
  if (stride == 1 && corners) {
    // The address of this local copy is never null, so with the constant stride the inlined loop
    // can lose its corner test.
    const SpriteCorners kept = *corners;
    return HoldRow(p, count, 1, positions, size, color, rotation, &kept);
  }
  return HoldRow(p, count, stride, positions, size, color, rotation, corners);
}

// Holds particles [from, from + count) of the system at the positions, all
// alike else. Built into each caller: placing single particles is what game
// code does most often in a frame. The caller has checked the indices.
[[gnu::always_inline]] inline void HoldSystemParticles(SistPart& system, int from, int count, const Vector3* positions,
                                                       float size, unsigned color, int sprite, float rotation,
                                                       int stride = 1) {
  // Left unset when the system has no atlas; the pointer made below is then null, so nothing reads
  // it. The sprite index is ignored in that case too.
  SpriteCorners corners;
  const CMultiSprite* atlas = system.atlas;
  if (atlas) {
    CheckText(sprite >= 0 && sprite < atlas->Count(), "spriteIndex>=0 && spriteIndex<MultiSpr->GetSpriteCount()");
    atlas->GetSpriteMinMax(sprite, &corners.rect[0], &corners.rect[2]);
  }
  const SpriteCorners* c = atlas ? &corners : nullptr;
  // A pool holds one kind only: the kind is chosen once for the row.
  system.activeCount += system.dynamic
                            ? HoldRowOf(&system.dynamic[from], count, stride, positions, size, color, rotation, c)
                            : HoldRowOf(&system.still[from], count, stride, positions, size, color, rotation, c);
}

// Switched off and, when it moves, aged out and let go.
void PutOut(SistPart& system, CParticle* p) {
  // Undoes what HoldParticle set: a dynamic particle goes from age 0 and held 1 to age 1 and held
  // 0. The kind is tested before the cast because still particles lack those fields.
  system.SetParticleActive(p, false);
  if (p->kind == PARTICLE_DYNAMIC) {
    CParticleDynamic* d = static_cast<CParticleDynamic*>(p);
    d->age = 1.0f;
    d->held = 0;
  }
}

} // namespace

bool CEngParticles::Attach(CEngModel* model, int node) {
  CheckText(model, "Model");
  // A handle serves one node at a time: call Detach before attaching again.
  CheckText(!node_ && !system_, "!Node && !SistPart");
  CModelo* m = model->Model;
  // Failing here or at the class test below returns false before anything is acquired or linked,
  // so the handle stays unbound.
  if (!m || !m->tabNodoR || node < 0 || node >= m->tabNodoR->n) {
    CEngineLog::Error("ERROR: Particles: node %d not found in model %s", node, model->GetName());
    return false;
  }
  NodoR* r = &m->tabNodoR->p[node];
  if (!r->obj3D || r->obj3D->obtClase() != CLASE_OBJ3D_SISTPART) {
    CEngineLog::Error("ERROR: Particles: node %s of model %s has no particle system", r->Nombre(), model->GetName());
    return false;
  }
  node_ = model->AcquireRenderNode(node);
  // Read from the node that AcquireRenderNode returned, not from r, which served only for the
  // checks.
  system_ = static_cast<SistPart*>(node_->obj3D);
  count_ = system_->GetNParticles();
  // Goes in at the front. prevBound_ stays null for the head, which is how Detach recognises it.
  nextBound_ = gBound;
  if (gBound) gBound->prevBound_ = this;
  gBound = this;
  AddModelNodesGoneHook(&CEngParticles::ReleaseNodesOf);
  return true;
}

void CEngParticles::Detach() {
  // Makes a second call harmless, so a handle already released by ReleaseNodesOf can still be
  // detached by its user.
  if (!node_) return;
  // Gives back the reference held since Attach, before node_ is cleared below.
  --node_->Refs;
  // No previous handle means this one is the head, so the head moves on to the next.
  if (prevBound_) prevBound_->nextBound_ = nextBound_;
  else gBound = nextBound_;
  if (nextBound_) nextBound_->prevBound_ = prevBound_;
  prevBound_ = nextBound_ = nullptr;
  node_ = nullptr;
  system_ = nullptr;
  count_ = 0;
}

void CEngParticles::ReleaseNodesOf(const CModelo* model) {
  for (CEngParticles* h = gBound; h;) {
    // Taken before Detach, which clears nextBound_ and would end the walk early.
    CEngParticles* next = h->nextBound_;
    // Handles in the list have a node: Attach sets it before linking, and Detach unlinks before
    // clearing it.
    if (h->node_->modelo == model) {
      CEngineLog::Warning("WARN: Particles released from a node of a model that goes: %s", h->node_->Nombre());
      h->Detach();
    }
    h = next;
  }
}

// Needs an attached handle. The emit calls test system_ first, which is set and cleared together
// with node_.
const Matrix4& CEngParticles::Frame() const { return node_->world; }

void CEngParticles::ApplyParams() {
  // The handle is itself a ParticleParams: its fields can be edited freely and reach the system
  // only with this call.
  if (system_) static_cast<ParticleParams&>(system_->type) = *this;
}

void CEngParticles::SetColorRampTable(const unsigned* table) {
  if (system_) system_->SetColorRamp(table);
}

void CEngParticles::SetEmitPositions(const Vector3* table, int count) {
  if (system_) system_->SetEmitPositions(table, count);
}

// Changes the bit in the system's type at once, without ApplyParams, and leaves the handle's own
// parameters as they were.
void CEngParticles::SetColorRamp(bool on) {
  if (!system_) return;
  if (on)
    system_->type.flags |= PART_COLORRAMP;
  else
    system_->type.flags &= ~PART_COLORRAMP;
}

void CEngParticles::SetSparks(bool on) {
  if (!system_) return;
  if (on)
    system_->type.flags |= PART_SPARKS;
  else
    system_->type.flags &= ~PART_SPARKS;
}

bool CEngParticles::GetParticle(int index, Vector3* position, Vector3* velocity, float* age, unsigned* color,
                                float* size) {
  // False means either unbound, with the outputs untouched, or a particle that is off, whose
  // values are still filled in.
  if (!system_) return false;
  CheckText(index >= 0 && index < system_->GetNParticles(), "index<SistPart->GetNParticles()");
  const CParticle* p = system_->GetParticle(index);
  CheckText(p, "Particle");
  if (position) *position = p->position;
  if (color) *color = p->color;
  if (size) *size = p->size;
  // Still particles have no velocity or age, so those outputs keep what the caller put in them.
  if (p->kind == PARTICLE_DYNAMIC) {
    const CParticleDynamic* d = static_cast<const CParticleDynamic*>(p);
    if (velocity) *velocity = d->velocity;
    if (age) *age = d->age;
  }
  return p->bActive;
}

void CEngParticles::SetParticle(int index, float x, float y, float z, float size, unsigned color, int sprite,
                                float rotation) {
  if (!system_) return;
  CheckText(index >= 0 && index < system_->GetNParticles(), "index<SistPart->GetNParticles()");
  const Vector3 at{x, y, z};
  // A single particle is a row of one, so it shares the sprite check and active count with the row
  // calls.
  HoldSystemParticles(*system_, index, 1, &at, size, color, sprite, rotation);
}

bool CEngParticles::SetParticleIfFits(int index, const Vector3& at, float size, unsigned color, int sprite,
                                      float rotation) {
  // An index outside the pool is an ordinary false here, where SetParticle runs into its check.
  if (!system_ || index < 0 || index >= system_->GetNParticles()) return false;
  const CMultiSprite* atlas = system_->atlas;
  if (atlas && atlas->Count() > 0 && (sprite < 0 || sprite >= atlas->Count())) return false;
  HoldSystemParticles(*system_, index, 1, &at, size, color, sprite, rotation);
  return true;
}

void CEngParticles::SetParticles(int from, int count, const Vector3* positions, float size, unsigned color,
                                 int sprite, int stride) {
  if (!system_ || count <= 0) return;
  // Tests the last particle touched: from 10 with count 4 and stride 3 reaches 10, 13, 16 and 19,
  // so the pool needs at least 20.
  CheckText(from >= 0 && stride > 0 && from + (count - 1) * stride < system_->GetNParticles(),
            "index<SistPart->GetNParticles()");
  HoldSystemParticles(*system_, from, count, positions, size, color, sprite, 0, stride);
}

void CEngParticles::SetParticlesInPool(int first, int count, const Vector3* positions, float size, unsigned color,
                                       int sprite) {
  if (!system_) return;
  // Clips the row to the pool. With first -2, count 5 and a pool of 100, particles 0 to 2 are
  // placed, and the positions start at the third so each keeps its own.
  const int from = std::max(first, 0), to = std::min(first + count, count_);
  if (from >= to) return;
  const CMultiSprite* atlas = system_->atlas;
  // A sprite past the end of the atlas falls back to the first one.
  if (atlas && sprite >= atlas->Count() && atlas->Count() > 0) sprite = 0;
  HoldSystemParticles(*system_, from, to - from, positions + (from - first), size, color, sprite, 0);
}

void CEngParticles::PutOutParticle(int index) {
  if (!system_ || index < 0 || index >= count_) return;
  CParticle* p = system_->GetParticle(index);
  // A particle already off is skipped, unlike in KillParticle, which puts it out again regardless.
  if (p->bActive) PutOut(*system_, p);
}

void CEngParticles::KillParticle(int index) {
  if (!system_) return;
  CheckText(index >= 0 && index < system_->GetNParticles(), "index<SistPart->GetNParticles()");
  CParticle* p = system_->GetParticle(index);
  CheckText(p, "Particle");
  PutOut(*system_, p);
}

void CEngParticles::KillParticles(int from, int to) {
  if (!system_) return;
  // The range is half open: to is not killed and may equal the pool size, and from equal to to
  // kills nothing.
  CheckText(from >= 0 && to >= from && to <= system_->GetNParticles(),
            "index_from>=0 && index_to>=index_from && index_to<=SistPart->GetNParticles()");
  for (int i = from; i < to; ++i) KillParticle(i);
}

void CEngParticles::KillAll() {
  if (!system_) return;
  KillParticles(0, system_->GetNParticles());
  // Every particle has just been switched off, so the count is set to its known value.
  system_->activeCount = 0;
}

// An unbound handle and a system without an atlas both answer 0.
int CEngParticles::GetSpriteCount() const { return system_ && system_->atlas ? system_->atlas->Count() : 0; }
int CEngParticles::GetActiveCount() const { return system_ ? system_->activeCount : 0; }

void CEngParticles::Emit(int count, bool reuse) {
  // Emits from the node's current world matrix; EmitAt and EmitStaggeredAt take the caller's
  // matrix instead.
  if (system_) system_->Emit(count, reuse, Frame());
}

void CEngParticles::EmitStaggered(int count, bool reuse, float step) {
  if (system_) system_->EmitStaggered(count, reuse, step, Frame());
}

void CEngParticles::EmitAt(int count, bool reuse, const Matrix4& frame) {
  if (system_) system_->Emit(count, reuse, frame);
}

void CEngParticles::EmitStaggeredAt(int count, bool reuse, float step, const Matrix4& frame) {
  if (system_) system_->EmitStaggered(count, reuse, step, frame);
}

void CEngParticles::SetEmitEnabled(bool on) {
  if (system_) system_->emitting = on;
}

void CEngParticles::SetVisible(bool on) {
  if (system_) system_->visible = on;
}

// Tells only the system's own flag, as SetVisible left it, not whether the model is being drawn.
bool CEngParticles::IsVisible() const { return system_ && system_->visible; }

void CEngParticles::SetAlpha(float alpha) {
  if (system_) system_->SetAlpha(alpha);
}

// An unbound handle reports 1.
float CEngParticles::GetAlpha() const { return system_ ? system_->alpha : 1.0f; }
