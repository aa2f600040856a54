/*
 * Draws a turning arc around a node of the master's model, rebuilt from nothing each frame.
 * `SetBankMaster` finds the node and links the master; `Step` keeps the object alive while his
 * action plays, and `Update` reads the swing's progress from his action channel to place and
 * colour the ribbons. Without a linked master that has a model, `Update` ends the object by
 * setting its life to 0.
 */
#include "game/world/FX/Chars/BankMasterAttack.h"

#include "game/actions/ActCtrl.h"
#include "game/entities/WithLife.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/CharModels.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Frame/MissileFXKit.h"

#include <algorithm>

using missile_fx::operator+;
using missile_fx::Turned;

namespace {
constexpr const char* kBankMasterBatonNode = "DF_Batton";
// 1 / 1.33 s: the swing's progress per second of its channel.
constexpr float kSwingRate = 0.7518797f;
// The arc spans 144 degrees, and the second value, 8 pi, turns it four full times as s goes from 0
// to 1.
constexpr float kArcSpan = 2.5132742f, kArcTurns = 25.132742f, kArcRadius = 67;
constexpr unsigned kArcEndTop = 0x5C000000;

// The type is tested before the cast, so an object without life yields null and callers must allow
// for that.
cActCtrl* BankMasterActions(Obj* o) {
  return o->IsType("WithLife") ? static_cast<WithLife*>(o)->GetActCtrl() : nullptr;
}
} // namespace

void cFXBankMasterAttack::Attach(PoolObject* object) {
  BindParticles(object, particles, "Dummy01");
  arc.SetSegments(20);
  arc.SetDrawMode(1);
  arc.SetTexture(0);
  glow.SetSegments(16);
  glow.SetDrawMode(0);
  glow.SetTexture(0);
  fade = 0;
}

void cFXBankMasterAttack::Release(PoolObject*) {
  master.Unlink();
  arc.Reset();
  glow.Reset();
  fade = 0;
}

void cFXBankMasterAttack::SetBankMaster(Obj* who) {
  // The old link goes first and the new one is set last, so a refused master leaves the link empty
  // and `batonNode` is valid whenever a master is linked.
  master.Unlink();
  if (!ModelledOrLogged(who, "cFXBankMasterAttack::SetBankMaster")) return;
  batonNode = who->GetModel()->FindNode(kBankMasterBatonNode);
  if (batonNode < 0) {
    LogError("ERROR: cFXBankMasterAttack::SetBankMaster: '%s' has no node %s; no arc\n", who->GetName(),
             kBankMasterBatonNode);
    return;
  }
  master.Set(who);
}

bool cFXBankMasterAttack::Step(PoolObject* object, ObjPool* pool) {
  Obj* m = HeldObj(master);
  cActCtrl* ctrl = m ? BankMasterActions(m) : nullptr;
  // Renewing the life here holds the object for as long as the action plays; once it stops, the
  // last second runs out and leaves room for the fade.
  if (ctrl && (ctrl->IsPlaying("Action") || ctrl->IsPlaying("ActionInit"))) object->life = 1.0f;
  return object->DefaultStep(pool);
}

unsigned cFXBankMasterAttack::ArcTop(float s) {
  // At s = 0.5 this gives 32 + 111 = 143. The cap keeps the value within one byte for the shift
  // into the colour.
  return static_cast<unsigned>(std::min(32 + static_cast<int>(223 * s), 255));
}

void cFXBankMasterAttack::Update(PoolObject* object, float) {
  Obj* m = HeldObj(master);
  if (!m || !m->GetModel()->HasModel()) {
    object->life = 0;
    return;
  }
  CEngModel* model = m->GetModel();
  Matrix4 node;
  model->GetNodeMatrix(node, batonNode, true, nullptr, 0);
  // The node's position is in the matrix's fourth row.
  const Vector3 baton{node.m[3][0], node.m[3][1], node.m[3][2]};
  Vector3 angles;
  model->GetAngles(angles);
  object->model.SetPos(baton);
  object->model.SetAngles(angles);

  float s = 0;
  cActCtrl* ctrl = BankMasterActions(m);
  const bool swinging = ctrl && ctrl->IsPlaying("Action");
  if (ctrl) s = ctrl->GetChannel(0).time * kSwingRate;
  if (!swinging) fade += FXFrameTime();
  // This must come before k is used: k reaches 0 at 0.5 s and would then go negative. The factor 2
  // below belongs to `kFadeTime`, so change them together.
  if (fade > kFadeTime) {
    arc.Reset();
    glow.Reset();
    return;
  }
  const float k = 1 - 2 * fade;
  const unsigned g = static_cast<unsigned>(static_cast<int>(255 * k));
  const unsigned b = static_cast<unsigned>(static_cast<int>(106 * k));
  const unsigned rgb = g << 16 | g << 8 | b;
  arc.Clear();
  arc.AddPointFull(baton, 1, kArcEndTop | rgb);
  glow.Clear();
  const unsigned color = ArcTop(s) << 24 | rgb;
  for (int j = 0; j < kArcPoints; ++j) {
    const float angle = static_cast<float>(j) / (kArcPoints - 1) * kArcSpan - kArcTurns * s;
    // The point is first turned within the body's own plane, then by the master's angles, so the
    // arc follows his facing.
    const Vector3 p = baton + Turned(Turned(Vector3{0, kArcRadius, 0}, Vector3{angle, 0, 0}), angles);
    arc.AddPointFull(p, 1, color);
    glow.AddPointFull(p, 6, color);
  }
  // Ending at the baton again closes the arc into a wedge; the glow ribbon has just the 14 outer
  // points.
  arc.AddPointFull(baton, 1, kArcEndTop | rgb);
}

namespace {
const EffectRegistration g_cFXBankMasterAttackEffect(89, MakeEffect<cFXBankMasterAttack>);
} // namespace
