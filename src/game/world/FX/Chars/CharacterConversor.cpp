/*
 * Plays a walking character's passage into or out of a machine. StartCharacterConversor checks the
 * machine and phase, takes a pooled effect and sets the phase before the character, whose starting
 * look depends on it. Update then follows one clock, elapsed: it dissolves the body, places glows
 * and arcs at the machine nodes that SetConversor looked up, and emits sparkles in a band across
 * the body. Step restores the character once the effect's life has run out; this has to come
 * before Release, which clears both the link and the phase that the restoring reads.
 */
#include "game/world/FX/Chars/CharacterConversor.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/BandSweep.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Ships/ShipFXShared.h"
#include "game/world/FX/Chars/TeleportRamps.h"

#include <algorithm>
#include <cstdio>

GVarString gvFXCharacterConversorFile("FXCharacterConversorFile", 0, "Models/GFX/CharacterConversor.M3D",
                                      "Default Model for Character Conversor Effect");

namespace {

constexpr int kConversorSamples = 96;
constexpr BandSweep kConversorBand{15, 49, 15};

Vector3 ConversorTurn(const Vector3& v, const Vector3& angles) {
  Vector3 out;
  rotate_euler(out, v, angles);
  return out;
}

// The ceiling of 255 matters because callers shift the result into the top byte of a colour: 196 +
// 64 = 260 would otherwise wrap round to 4.
int ConversorByte(int v, int low) { return std::clamp(v, low, 255); }

} // namespace

void cFXCharacterConversor::Attach(PoolObject* object) {
  // Glows are rewritten in fixed slots: 0-3 the column, 4-9 the walls, 10-15 the exits, 16-21 the
  // arc ends, 22-27 the lights. Of the 30 slots, only 28 and 29 are free for additions.
  if (BindParticles(object, particles, "Dummy01")) NeedSlots(object, particles, kSlots);
  for (int i = 0; i < kArcs; ++i) {
    CEngTrails& a = arcs[i];
    a.SetSegments(12);
    a.SetSmooth(true);
    a.SetColor(0x72b0c6);
    a.SetTexture(9);
    a.SetPremultAlpha(true);
    a.SetTexScale(8.0f, 1.0f);
    arcWidth[i] = 0.5f;
    arcTimer[i] = -1.0f;
  }
  // Arc pins two points at the wall and two at the exit, so the count must be at least 4 to keep
  // them apart, and at most kMaxControl, the size of its arrays.
  controlCount = 5;
}

void cFXCharacterConversor::Release(PoolObject*) {
  elapsed = sparkleClock = 0;
  phase = 0;
  conversor.Unlink();
  character.Unlink();
  ClearAll();
}

void cFXCharacterConversor::ClearAll() {
  particles.KillAll();
  for (int i = 0; i < kArcs; ++i) {
    arcs[i].Reset();
    // Zero serves as well as the -1 set in Attach: Arc takes a timer at or below zero as "no arc
    // standing" and may strike a new one on its next call.
    arcTimer[i] = 0;
  }
}

void cFXCharacterConversor::RestoreCharacter(WalkChar* c) {
  CEngModel* model = c->GetModel();
  if (!model->HasModel()) return;
  RestoreModelLook(model);
  // The phase alone decides this, so a swallow cut short in Update also leaves the body hidden.
  if (phase == kSwallow) model->Disable();
  else model->Enable();
}

bool cFXCharacterConversor::Step(PoolObject* object, ObjPool* pool) {
  if (object->DefaultStep(pool)) return true;
  if (auto* c = static_cast<WalkChar*>(character.Get())) RestoreCharacter(c);
  return false;
}

void cFXCharacterConversor::SetCharacter(WalkChar* c) {
  if (c && !c->GetModel()->HasModel()) {
    LogError("ERROR: cFXCharacterConversor::SetCharacter: '%s' has no model; not converted\n", c->GetName());
    return;
  }
  // A refused character returns above with the old link untouched, whereas null is passed on to
  // the link.
  character.Set(c);
  if (!c) return;
  CEngModel* model = c->GetModel();
  model->SetRenderEffect(phase == kSwallow ? 0 : kRenderDissolve);
  if (phase != kSwallow) model->SetRenderEffectParam(0, 0);
  // Enabled last, once the look for this phase is set, so the body does not appear with a stale
  // one.
  model->Enable();
}

void cFXCharacterConversor::SetConversor(Obj* machine) {
  if (machine && !machine->GetModel()->HasModel()) {
    LogError("ERROR: cFXCharacterConversor::SetConversor: '%s' has no model; no glows or arcs\n", machine->GetName());
    // The effect goes on without a machine: Update still dissolves the body and emits sparkles,
    // but skips the glows and arcs.
    machine = nullptr;
  }
  conversor.Set(machine);
  if (!machine) return;
  CEngModel* model = machine->GetModel();
  char name[256];
  // Node names count from 01, so i = 0 looks up DF_Pared_01. A negative number stands for a node
  // the model lacks, and Glows and Arc test for it before each use.
  for (int i = 0; i < kArcs; ++i) {
    std::snprintf(name, sizeof name, "DF_Pared_%02d", i + 1);
    wallNode[i] = model->FindNode(name);
    std::snprintf(name, sizeof name, "DF_Salida_%02d", i + 1);
    exitNode[i] = model->FindNode(name);
  }
  for (int i = 0; i < kArcs; ++i) {
    std::snprintf(name, sizeof name, "DF_Light_%02d", i + 1);
    lightNode[i] = model->FindNode(name);
  }
}

void StartCharacterConversor(WalkChar* character, Obj* machine, int phase, float time, float fade) {
  if (!g_World) return;
  if (!machine) {
    LogError("ERROR: StartCharacterConversor: no conversor; nothing started\n");
    return;
  }
  if (phase != cFXCharacterConversor::kSwallow && phase != cFXCharacterConversor::kRelease) {
    LogError("ERROR: StartCharacterConversor: phase %d is neither 1 (swallow) nor 2 (release); nothing started\n",
             phase);
    return;
  }
  Vector3 at;
  machine->GetPos(at);
  // The character has not been touched yet, so a start dropped here leaves its look and visibility
  // as they were.
  if (!FXIsVisible(at, 500, 0, nullptr, true)) return;
  auto* fx = StartPooled<cFXCharacterConversor>(gvFXCharacterConversorFile.Str(), time, [&](PoolObject& o) {
    o.pos = at;
    if (o.model.HasModel()) o.model.SetPos(at);
  });
  if (!fx) return;
  fx->phase = phase;
  fx->SetCharacter(character);
  fx->SetConversor(machine);
  fx->total = time;
  fx->fadeIn = fx->fadeOut = fade;
}

cFXCharacterConversor::Node cFXCharacterConversor::NodeAt(const Machine& m, int node) const {
  Matrix4 frame;
  // Position (the matrix's fourth row) and angles come from one matrix, so they belong to the same
  // pose. The node must not be negative; callers check.
  m.model->GetNodeMatrix(frame, node, true, nullptr, 0);
  return Node{Vector3{frame.m[3][0], frame.m[3][1], frame.m[3][2]}, frame.GetEulerAngles()};
}

Vector3 cFXCharacterConversor::ExitDirection(const Machine& m, const Node& exit) const {
  // The exit's direction is its local Y axis, turned first by the machine's angles and then by the
  // node's. Rotations do not commute, so the order matters.
  return ConversorTurn(ConversorTurn(Vector3{0, 1, 0}, m.angles), exit.angles);
}

void cFXCharacterConversor::Update(PoolObject* object, float) {
  auto* c = static_cast<WalkChar*>(character.Get());
  if (c && (c->IsQueuedForDeletion() || !c->IsActive())) {
    // The look is restored before unlinking, because the link is the effect's only hold on the
    // character. Later updates then stop at the null check below.
    RestoreCharacter(c);
    character.Unlink();
    c = nullptr;
  }
  if (!c) return;
  Obj* machine = HeldObj(conversor);
  object->model.SetPos(CurrentEye());
  object->model.SetSortBias(-62, 0);
  const float dt = FXFrameTime();
  elapsed += dt;
  sparkleClock += dt;
  const float e = elapsed, T = total, a = fadeIn, b = fadeOut;
  const float k = BandFade(phase, e, T, a, b);
  // How far the body is dissolved, from 0 to 1. With T = 3 and fades of 0.2, a swallow stays at 0
  // until 0.4 s and reaches 1 at 2.4 s; a release stays at 1 until 0.8 s and reaches 0 at 2.8 s.
  // The total must exceed five fades for the divisor to stay positive.
  const float m = std::clamp(phase == kSwallow ? (e - 2 * a) / (T - 5 * a) : (T - b - e) / (T - 5 * b), 0.0f, 1.0f);
  const float s = BandPlace(phase, e, T, a, b);
  CEngModel* body = c->GetModel();
  if (!body->IsEnabled()) body->Enable();
  DissolveModel(body, -61.9f, m);
  if (machine) {
    Machine mm{machine->GetModel(), {}, {}};
    if (mm.model->IsVisible()) object->model.Enable();
    else object->model.Disable();
    // A machine that plays nothing on channel 0 counts as at its start.
    float animTime = 0;
    if (mm.model->GetChannelControl(0)) mm.model->GetAnimTime(0, &animTime);
    if ((phase == kSwallow && animTime >= 1.7f) || (phase == kRelease && animTime >= 1.0f && animTime <= 1.7f)) {
      // The dissolve has already been applied for this frame, so the body keeps progressing while
      // the lights are out. In a release, glows and arcs can return once the animation passes 1.7
      // s.
      ClearAll();
      return;
    }
    mm.model->GetAngles(mm.angles);
    machine->GetCenterPos(mm.centre);
    Glows(mm, k);
    for (int i = 0; i < kArcs; ++i) Arc(mm, i, dt);
  }
  if (body->IsVisible() && sparkleClock > 0.02f && e < T - b) Sparkles(object, c, s);
}

void cFXCharacterConversor::Glows(const Machine& m, float k) {
  // The top byte acts as transparency. With k = 1 the three values are 196, 32 and 128; with k = 0
  // they are 255, 252 and 255, all but gone.
  const unsigned a1 = ConversorByte(196 + static_cast<int>((1 - k) * 64), 196);
  const unsigned a2 = ConversorByte(32 + static_cast<int>((1 - k) * 220), 32);
  const unsigned a3 = ConversorByte(128 + static_cast<int>((1 - k) * 128), 128);
  const Vector3 yaw{0, m.angles.y, 0};
  const Vector3 column = ConversorTurn(Vector3{0, -25, -100}, yaw).AddTo(m.centre);
  // Four glows stacked 50 apart, from 25 below the machine's centre to 125 above it.
  for (int j = 0; j < 4; ++j)
    SetParticleChecked(particles, j, Vector3{}.Add(column, Vector3{0, 50.0f * j, 0}), 500, a1 << 24 | 0x4040ff, 2, 0);
  for (int i = 0; i < kArcs; ++i) {
    if (wallNode[i] >= 0) {
      const Vector3 at = ConversorTurn(Vector3{0, 0, -8}, yaw).AddTo(NodeAt(m, wallNode[i]).pos);
      SetParticleChecked(particles, 4 + 2 * i, at, 40, a2 << 24 | 0xc8c8ff, 2, 0);
      SetParticleChecked(particles, 5 + 2 * i, at, 200, a3 << 24 | 0x0032ff, 5, 0);
    }
    if (exitNode[i] >= 0) {
      const Node x = NodeAt(m, exitNode[i]);
      const Vector3 at = Vector3{}.Scale(ExitDirection(m, x), 5).AddTo(x.pos);
      SetParticleChecked(particles, 10 + 2 * i, at, 35, a2 << 24 | 0x96c8ff, 2, 0);
      SetParticleChecked(particles, 11 + 2 * i, at, 120, a3 << 24 | 0x1432ff, 5, 0);
    }
    if (lightNode[i] >= 0) {
      const Node l = NodeAt(m, lightNode[i]);
      const Vector3 at = ConversorTurn(ConversorTurn(Vector3{0, 0, 4}, l.angles), yaw).AddTo(l.pos);
      SetParticleChecked(particles, 22 + 2 * i, at, 30, a2 << 24 | 0xffc8c8, 2, 0);
      SetParticleChecked(particles, 23 + 2 * i, at, 150, a3 << 24 | 0xff0000, 5, 0);
    }
  }
}

void cFXCharacterConversor::Arc(const Machine& m, int i, float dt) {
  const int N = controlCount;
  Vector3* P = control[i];
  CEngTrails& trail = arcs[i];
  arcTimer[i] -= dt;
  const float timer = arcTimer[i];
  // Fades the arc out over its last 0.02 s, looking one frame ahead: with 0.015 s left and a 0.005
  // s frame, (1 - 0.01 * 50) * 255 gives 127.
  const int fade = timer < 0.02f ? ConversorByte(static_cast<int>((1 - (timer - dt) * 50) * 255), 0) : 0;
  trail.SetTransparency(fade);
  const bool hasWall = wallNode[i] >= 0, hasExit = exitNode[i] >= 0;
  Node x{};
  Vector3 u{0, 0, 0};
  if (hasExit) {
    x = NodeAt(m, exitNode[i]);
    u = ExitDirection(m, x);
  }
  // A point d units behind the exit, against its direction. Using two of them as the last control
  // points makes the curve arrive along the exit's axis.
  auto back = [&](float d) { return Vector3{}.Scale(u, -d).AddTo(x.pos); };
  if (timer > 0) {
    if (hasWall) {
      P[0] = NodeAt(m, wallNode[i]).pos;
      P[1] = ConversorTurn(Vector3{0, 0, -30}, m.angles).AddTo(P[0]);
    }
    if (hasExit) {
      P[N - 1] = back(22);
      P[N - 2] = back(45);
      SetParticleChecked(particles, 16 + 2 * i, back(23), 40, TopByte(fade + 32, 0xc8c8ff), 2, 0);
      SetParticleChecked(particles, 17 + 2 * i, back(24), 150, TopByte(fade + 64, 0x0032ff), 5, 0);
    }
    // Only the points between the pinned pairs wander, which with five control points is just
    // P[2]. Scaling by dt keeps the drift independent of the frame rate.
    for (int w = 2; w <= N - 3; ++w) {
      Vector3 d;
      RandomDirection(d);
      P[w].AddTo(d.Scale(d, FXRand(100, 350) * dt));
    }
    const int n = trail.GetSegments();
    Vector3 weighted[kMaxControl];
    CEngTrails::BezierPrepare(N, P, weighted);
    Vector3 previous{0, 0, 0};
    for (int j = 0; j <= n - 2; ++j) {
      Vector3 c;
      CEngTrails::BezierPoint(N, weighted, &c, static_cast<float>(j) / static_cast<float>(n - 2));
      const Vector3 curve = c;
      float width;
      // With 12 segments, 11 points are laid at j / 10 along the curve. Points 1 to 8 are shaken
      // by up to 0.18 of the distance from the previous one; 0, 9 and 10 stay on the curve and are
      // wider, so the ends remain attached.
      if (j > 0 && j < n - 3) {
        Vector3 d;
        RandomDirection(d);
        const float push = FXRand(0, 1) * 0.18f * Vector3{}.Sub(curve, previous).Length();
        c.AddTo(d.Scale(d, push));
        width = FXRand(35, 55);
      } else {
        width = FXRand(85, 95);
      }
      previous = curve;
      const unsigned g = static_cast<unsigned>(FXRand(32, 48)), bl = static_cast<unsigned>(FXRand(32, 48));
      const unsigned top = static_cast<unsigned>(FXRand(18, 24));
      trail.AddPointFull(c, width * arcWidth[i], top << 24 | g << 16 | bl << 8 | 0x5c);
    }
  } else if (elapsed < total - fadeOut && hasWall && hasExit) {
    // This frame only sets up the new arc; its points are drawn from the next call on, while the
    // timer is positive.
    arcTimer[i] = FXRand(0.07f, 0.18f);
    arcWidth[i] = FXRand(0.09f, 0.16f);
    P[0] = NodeAt(m, wallNode[i]).pos;
    P[N - 1] = back(22);
    P[N - 2] = back(45);
    const Vector3 span = Vector3{}.Sub(P[N - 1], P[0]);
    // Five control points give steps of a third of the span, so P[1] and P[2] start near one third
    // and two thirds of the way.
    const Vector3 g = Vector3{}.Divide(span, static_cast<float>(N - 2));
    for (int w = 1; w <= N - 3; ++w) {
      Vector3 d;
      RandomDirection(d);
      P[w] = Vector3{}.Scale(g, static_cast<float>(w)).AddTo(P[0]).AddTo(d.Scale(d, FXRand(10, 15)));
    }
  }
}

void cFXCharacterConversor::Sparkles(PoolObject* object, WalkChar* c, float s) {
  const float R = c->GetRadius();
  CEngModel* body = c->GetModel();
  Vector3 P;
  body->GetPos(P);
  Vector3 W = UnitOrSelf(Vector3{}.Sub(CurrentEye(), P));
  // Lifts the sparkles a quarter radius towards the eye, so the body's surface does not cover
  // them.
  W.Scale(W, R * 0.25f);
  const float L = object->life;
  Vector3 vertices[kConversorSamples];
  body->GetRandomVerticesEx(vertices, nullptr, nullptr, kConversorSamples, -1, nullptr, -1, nullptr);
  CEngParticles& p = particles;
  PrepareEmission(p);
  p.SetSparks(false);
  lastBandPairs = 0;
  lastBandVertices = SweepBand(kConversorBand, vertices, kConversorSamples, P, P.y + 2.5f * R * s, R,
                               [&](const Vector3& q) {
                                 ShotStill(p, Vector3{}.Add(q, W));
                                 ShotRot(p, FXRand(0, kFXTwoPi));
                                 p.RotVar = 0;
                                 // Capped so that a sparkle ends before the effect does: with
                                 // object->life at 0.1 it lasts 0.09 s.
                                 p.LifeTime = std::min(FXRand(0.18f, 0.20f), 0.9f * L);
                                 p.SizeLife = 1;
                                 ShotSprite(p, 9);
                                 p.SizeIni = p.SizeEnd = R * FXRand(1.2f, 1.3f);
                                 EmitWorld(p, kTeleportRamps[FXDraw() % 3], false);
                                 // The second sprite keeps the position, RotVar and SizeLife set
                                 // for the first, so the two emissions must stay in this order.
                                 ShotRot(p, FXRand(0, kFXTwoPi));
                                 p.LifeTime = std::min(FXRand(0.3f, 0.35f), 0.9f * L);
                                 ShotSprite(p, 43);
                                 p.SizeIni = p.SizeEnd = R * FXRand(1.0f, 1.1f);
                                 const unsigned* ramp = kTeleportRamps[FXDraw() % 3];
                                 EmitWorldStaggered(p, ramp, FXRand(0.01f, 0.25f), false);
                                 ++lastBandPairs;
                               });
  sparkleClock = 0;
}

namespace {
const EffectRegistration g_cFXCharacterConversorEffect(62, MakeEffect<cFXCharacterConversor>);
} // namespace
