/*
 * Gives an entity life, burning, looped sounds and an action controller, and exposes them by
 * attribute name. Other code simply lowers Life; UpdateLife compares it with PrevLife, reports the
 * drop through the damage callbacks and calls OnDeath when nothing is left. Step runs UpdateLife,
 * then Burn, then the loop sounds, because burning marks the fire sound as heard for the sound
 * pass that follows. The GetSet methods try the entity's parts and its own fields, with Obj as the
 * last resort.
 */
#include "game/entities/WithLife.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActClassList.h"
#include "game/actions/ActCtrl.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/AttributeAccess.h"
#include "game/entities/EmbeddedFX.h"
#include "game/entities/TypeName.h"
#include "game/global/AppState.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/world/EntityFactory.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <climits>
#include <cmath>
#include <cstring>

GVarInt gvStdMaxLife("StdMaxLife", 0, 100, "Standard max life for characters and soon.");
GVarCallback gvOnGeneralDamage("OnGeneralDamage", 0, "", "Funci\xF3n callback de da\xF1o de prop\xF3sito general");

namespace {

// Life points burning takes in one step at most: a fire of no delay would
// otherwise count without end.
constexpr double kMaxPointsPerStep = 1e9;

const char* NameOf(const Entity* e) { return e ? e->GetName() : ""; }

} // namespace

// PrevLife starts equal to Life so that the first UpdateLife sees no drop; Life has to be declared
// before it, as members are initialized in declaration order.
WithLife::WithLife(const char* name, float x, float y, float z)
    : Obj(name, x, y, z), Life(gvStdMaxLife.value), PrevLife(Life) {
  damageSounds_.SetId("sdd");
  damageSounds_.SetOwner(this);
  loopSounds_.SetId("sdl");
  loopSounds_.SetOwner(this);
  cMask = CMASK_LIFE;
}

WithLife::~WithLife() {
  // A firing controller moves to the retired list here, so the list has to be emptied after this
  // call.
  DropActCtrl();
  DeleteRetiredCtrls();
}

bool WithLife::IsType(const char* type) const {
  return IsTypeName(type, "WithLife") || Obj::IsType(type);
}

void WithLife::DropActCtrl() {
  cActCtrl* ctrl = actCtrl_;
  // Cleared before the delete, so that nothing reached from the controller's destructor finds it
  // through actCtrl_.
  actCtrl_ = nullptr;
  if (!ctrl) return;
  // A controller in the middle of firing isn't deleted on the spot; it waits for
  // DeleteRetiredCtrls, which Update runs before the current controller's turn.
  if (ctrl->IsFiring()) {
    ctrl->Retire();
    retiredCtrls_.push_back(ctrl);
  } else {
    delete ctrl;
  }
}

void WithLife::DeleteRetiredCtrls() {
  for (cActCtrl* ctrl : retiredCtrls_) delete ctrl;
  retiredCtrls_.clear();
}

// The old controller goes first, so an empty or unknown class name leaves the entity without one.
void WithLife::SetActCtrl(const char* className) {
  DropActCtrl();
  if (!className || !*className) return;
  CheckText(ActClassList, "ActClassList");
  cActClass* cls = ActClassList->GetClass(className);
  if (!cls) {
    LogWarning("WARNING: '%s' action controler doesn\xB4t exist.\n", className);
    return;
  }
  actCtrl_ = cActCtrl::Create(this, cls);
  if (!actCtrl_) return;
  if (!IsType("Car")) {
    // A NaN fails `r >= 0` and infinity fails isfinite, so the sphere keeps its old radius for
    // both; 0 is accepted.
    const float r = cls->settings.vRadius;
    if (r >= 0 && std::isfinite(r)) sphere_.SetRadius(r);
    else LogError("ERROR: action class '%s': VRadius %g is no radius for '%s'\n", cls->GetName(), r, GetName());
  }
  // OnCreate may itself lead to another entity getting this class; the nested call is skipped, but
  // the new controller stays in place.
  if (cls->OnCreate.IsRunning()) {
    LogWarning("WARNING: OnCreate of action class '%s' runs already; not run for '%s'\n", cls->GetName(), GetName());
    return;
  }
  cls->OnCreate.AddParamString(GetName());
  cls->OnCreate.Execute(false);
}

cAction* WithLife::GetAction(const char* name) {
  return actCtrl_ ? actCtrl_->GetClass()->GetAction(name) : nullptr;
}

bool WithLife::SetMass(float mass) {
  // Written as a negated test so that NaN, for which the comparison is false, is refused too.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    LogError("ERROR : '%s' : mass %g is not above 0; ignored\n", GetName(), mass);
    return false;
  }
  Mass = mass;
  return true;
}

void WithLife::Update() {
  UpdateTime();
  const float dt = clock.GetDeltaTime();
  if (dt <= 0.000001f) return;
  if (!retiredCtrls_.empty()) DeleteRetiredCtrls();
  damageSounds_.Update(dt);
  loopSounds_.Update(dt);
  if (actCtrl_) actCtrl_->Update(dt);
  Obj::Update();
  arrow_.Update();
}

void WithLife::UpdateInactive() {
  UpdateTime();
  const float dt = clock.GetDeltaTime();
  if (dt > 0.000001f) {
    damageSounds_.StopAll();
    loopSounds_.StopAll();
    // These three values put the fire out, so Burn below returns at its first test and the old
    // fire doesn't resume on activation.
    FireAtenuationFactor = -1;
    FireDelayTime = 0;
    FireRemainTime = 0;
    Burn(dt);
    UpdateLife();
  }
  Obj::UpdateInactive();
}

void WithLife::Step(float step) {
  // Life is settled before burning, so points that the fire takes in this step are reported by a
  // later UpdateLife.
  UpdateLife();
  Burn(step);
  StepLoopSounds(step);
  if (g_World) g_World->Grid().Refile(this, sphere_.GetRadius());
  Obj::Step(step);
}

void WithLife::SetPos(const Vector3& p) {
  Obj::SetPos(p);
  if (g_World) g_World->Grid().Insert(this, sphere_.GetRadius());
}

void WithLife::SetActive(bool on) {
  const bool wasActive = active;
  arrow_.SetVisible(on);
  Obj::SetActive(on);
  // On the change from inactive to active the controller gets a tiny step at once, without waiting
  // for the next Update.
  if (on && !wasActive && actCtrl_) actCtrl_->Update(0.005f);
}

bool WithLife::TestLine(const Vector3& from, Vector3& end) { return sphere_.TestLine(from, end); }

bool WithLife::TestSphere(Entity* asker, const Vector3& centre, float radius, const Vector3* end) {
  return sphere_.TestSphere(asker, centre, radius, end);
}

void WithLife::SetModel(const char* file, float sx, float sy, float sz, int flag) {
  Obj::SetModel(file, sx, sy, sz, flag);
  if (actCtrl_) actCtrl_->ModelChanged();
}

void WithLife::SetFX(const char* name) {
  if (IsQueuedForDeletion()) return;
  CreateCharEmbeddedFX(this, name, &effect);
  SetSceneFX(this, name);
  Obj::SetFX(name);
}

int WithLife::GetPretransformChan() { return actCtrl_ ? actCtrl_->GetClass()->settings.pretransformChan : 0; }

void WithLife::GetSoundPos(Vector3& out) {
  GetCenterPos(out);
  if (!actCtrl_) return;
  const ActClassSettings& s = actCtrl_->GetClass()->settings;
  Vector3 offset{s.soundDispX, s.soundDispY, s.soundDispZ};
  if (offset.x == 0 && offset.y == 0 && offset.z == 0) return;
  Vector3 angles;
  GetCenterAng(angles);
  // The class gives the offset in the body's own axes, so it is turned by the entity's angles
  // before it is added.
  rotate_euler(offset, offset, angles);
  out.AddTo(offset);
}

void WithLife::GetFlightAnimState(FlightAnimState& out) {
  Vector3 angles;
  GetCenterAng(angles);
  out = FlightAnimState{};
  out.roll = angles.z;
}

void WithLife::RenderModel() {
  Obj::RenderModel();
  if (active) arrow_.RenderModel();
}

void WithLife::UpdateLife() {
  // A fall from 20 to -5 reports 25 damage, then Life becomes 0 and OnDeath runs. With PrevLife at
  // 0, further drops are silent until life is raised again.
  if (PrevLife > 0 && Life < PrevLife) {
    // Taken in 64 bits, since 100 minus a Life near INT_MIN doesn't fit an int.
    const long long drop = static_cast<long long>(PrevLife) - Life;
    const int damage = drop > INT_MAX ? INT_MAX : static_cast<int>(drop);
    cPy_Function& general = gvOnGeneralDamage.value;
    if (general.IsSet()) {
      general.AddParamString(GetName());
      general.AddParamString(NameOf(hitQueue_.GetAttacker()));
      general.AddParamInt(damage);
      general.Execute(false);
    }
    OnDamage(damage);
    // Tested after the callbacks, so one that raises Life above 0 prevents the death.
    if (Life <= 0) {
      Life = 0;
      OnDeath();
    }
  }
  PrevLife = Life;
}

void WithLife::OnDeath() { NotifyLifeCallbacks(OnDeathFunc, &NamedEntityList::OnDeath, nullptr); }

void WithLife::OnDamage(int amount) { NotifyLifeCallbacks(OnDamageFunc, &NamedEntityList::OnDamage, &amount); }

void WithLife::NotifyLifeCallbacks(cPy_Function& own, cPy_Function NamedEntityList::*listHandler,
                                   const int* amount) {
  const char* attacker = NameOf(hitQueue_.GetAttacker());
  auto call = [&](cPy_Function& f) {
    f.AddParamString(GetName());
    f.AddParamString(attacker);
    if (amount) f.AddParamInt(*amount);
    f.Execute(false);
  };
  call(own);
  // The callback may have taken the entity out of its list.
  if (listNode.IsLinked()) call(static_cast<NamedEntityList*>(listNode.Root)->*listHandler);
}

void WithLife::Burn(float step) {
  if (!(FireRemainTime > 0 && FireDelayTime > 0 && FireAtenuationFactor > -1)) return;
  FadeLoopSound(0.3f, kFireLoopSlot);
  // The server burns; a client hears the fire only.
  if (AppNetFlags() & kNetClient) return;
  fireTimer_ -= step;
  // Named on each burning step, so that UpdateLife reports the fire's damage as coming from
  // pyromaniac_.
  hitQueue_.SetAttacker(pyromaniac_.GetName());
  // k is above 0 thanks to the test at the top. A factor of 1 gives k 2: the fire's time runs out
  // twice as fast and each point takes twice FireDelayTime.
  const float k = FireAtenuationFactor + 1;
  FireRemainTime -= step * k;
  if (Invulnerable || !(fireTimer_ < 0)) return;
  // One point each k x FireDelayTime seconds: as many as bring the timer
  // back to 0 or above.
  const double period = static_cast<double>(k) * FireDelayTime;
  // A timer of -1.2 with a period of 0.5 gives ceil(2.4) = 3 points and a new timer of 0.3.
  double points = std::ceil(-static_cast<double>(fireTimer_) / period);
  if (!(points <= kMaxPointsPerStep)) points = kMaxPointsPerStep;
  fireTimer_ = static_cast<float>(fireTimer_ + points * period);
  Life = static_cast<int>(std::max<long long>(INT_MIN, static_cast<long long>(Life) - static_cast<long long>(points)));
}

void WithLife::FadeLoopSound(float duration, int slot) {
  // A negative time keeps the slot audible; StepLoopSounds silences a slot whose time is 0 or
  // above.
  if (EntitySound* s = loopSounds_.GetSound(slot)) s->time = -duration;
}

void WithLife::StepLoopSounds(float step) {
  if (loopSounds_.IsEmpty()) return;
  for (int i = 0; i < loopSounds_.GetCount(); ++i) {
    EntitySound* s = loopSounds_.GetSound(i);
    if (!s) continue;
    s->sound.params.loop = true;
    if (s->time >= 0) {
      s->time = 0;
      s->SetVolume(this, 0);
      continue;
    }
    const float vol0 = s->vols[0], time0 = s->times[0], time1 = s->times[1];
    s->pitch = s->pitches[0];
    // With vol0 1, time0 0.5 and a step of 0.1 the volume rises by 0.2, up to vol0, while more
    // than time1 is left; after that it falls toward 0. The last branch can't divide by 0: time1
    // is at least -time there, which is above 0.
    float volume;
    if (time0 <= 0.001f) volume = vol0;
    else if (-s->time > time1) volume = std::min(s->volume + vol0 * step / time0, vol0);
    else volume = std::max(s->volume - vol0 * step / time1, 0.0f);
    s->SetVolume(this, volume);
  }
}

bool WithLife::GetSetInt(const char* attr, int* value, bool set) {
  if (!attr) return false;
  // Parts are asked before the own fields, so a name they know hides the same name further down.
  if (arrow_.GetSetInt(attr, value, set)) return true;
  if (actCtrl_ && actCtrl_->GetSetInt(attr, value, set)) return true;
  if (IsAttribute(attr, "HeadAnimIndex")) {
    Access(HeadAnimIndex, value, set);
    return true;
  }
  if (IsAttribute(attr, "Invulnerable")) {
    if (set) Invulnerable = *value != 0;
    else *value = Invulnerable ? 1 : 0;
    return true;
  }
  // A refused write still answers true: the name is known, and no later part should be tried.
  if (IsAttribute(attr, "Life") || IsAttribute(attr, "PrevLife")) {
    // An invulnerable entity's life stays as it is.
    if (!set || !Invulnerable) Access(IsAttribute(attr, "Life") ? Life : PrevLife, value, set);
    return true;
  }
  if (damageSounds_.GetSetInt(attr, value, set) || loopSounds_.GetSetInt(attr, value, set)) return true;
  return Obj::GetSetInt(attr, value, set);
}

bool WithLife::GetSetFloat(const char* attr, double* value, bool set) {
  if (!attr) return false;
  if (arrow_.GetSetFloat(attr, value, set)) return true;
  if (actCtrl_ && actCtrl_->GetSetFloat(attr, value, set)) return true;
  if (sphere_.GetSetFloat(attr, value, set)) return true;
  if (IsAttribute(attr, "Mass")) {
    if (set) SetMass(static_cast<float>(*value));
    else *value = Mass;
    return true;
  }
  float* fire = IsAttribute(attr, "FireRemainTime")         ? &FireRemainTime
                : IsAttribute(attr, "FireAtenuationFactor") ? &FireAtenuationFactor
                : IsAttribute(attr, "FireDelayTime")        ? &FireDelayTime
                                                            : nullptr;
  if (fire) {
    if (set) *fire = static_cast<float>(*value);
    else *value = *fire;
    return true;
  }
  if (damageSounds_.GetSetFloat(attr, value, set) || loopSounds_.GetSetFloat(attr, value, set)) return true;
  return Obj::GetSetFloat(attr, value, set);
}

bool WithLife::GetSetString(const char* attr, const char** value, bool set) {
  if (!attr) return false;
  if (actCtrl_ && actCtrl_->GetSetString(attr, value, set)) return true;
  if (arrow_.GetSetString(attr, value, set)) return true;
  if (IsAttribute(attr, "Descriptor")) {
    if (set) StrCopy(descriptor_, *value, sizeof descriptor_);
    else *value = descriptor_;
    return true;
  }
  if (IsAttribute(attr, "Attacker")) {
    // Read-only: false tells a writer that the attribute wasn't set.
    if (set) return false;
    *value = NameOf(hitQueue_.GetAttacker());
    return true;
  }
  // Hit_Target reaches the queue as Target; an unknown Hit_ name gives false without asking Obj.
  if (std::strncmp(attr, "Hit_", 4) == 0) return hitQueue_.GetSetString(attr + 4, value, set);
  if (IsAttribute(attr, "ActCtrl")) {
    if (set) SetActCtrl(*value);
    else *value = actCtrl_ ? actCtrl_->GetClass()->GetName() : "";
    return true;
  }
  if (IsAttribute(attr, "HeadModel")) {
    if (set) headModel_.Assign(*value);
    else *value = headModel_.Str();
    return true;
  }
  if (IsAttribute(attr, "Pyromaniac")) {
    if (set) pyromaniac_.SetByName(*value);
    else *value = pyromaniac_.GetName();
    return true;
  }
  if (IsAttribute(attr, "OnDeath") || IsAttribute(attr, "OnDamage")) {
    if (!set) return false;
    (IsAttribute(attr, "OnDeath") ? OnDeathFunc : OnDamageFunc).SetFunc(*value);
    return true;
  }
  if (damageSounds_.GetSetString(attr, value, set) || loopSounds_.GetSetString(attr, value, set)) return true;
  return Obj::GetSetString(attr, value, set);
}

bool WithLife::GetSetVector(const char* attr, double* x, double* y, double* z, bool set) {
  if (!attr) return false;
  if (actCtrl_ && actCtrl_->GetSetVector(attr, x, y, z, set)) return true;
  if (std::strncmp(attr, "Hit_", 4) == 0) return hitQueue_.GetSetVector(attr + 4, x, y, z, set);
  if (IsAttribute(attr, "Vel")) {
    if (set) {
      SetVel(Vector3{static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z)});
    } else {
      Vector3 v;
      GetVel(v);
      *x = v.x;
      *y = v.y;
      *z = v.z;
    }
    return true;
  }
  if (damageSounds_.GetSetVector(attr, x, y, z, set) || loopSounds_.GetSetVector(attr, x, y, z, set)) return true;
  return Obj::GetSetVector(attr, x, y, z, set);
}

namespace {
// Built during static initialization, it ties the type name to the function that makes the entity.
const EntityType g_withLifeType("WithLife", MakeEntity<WithLife>);
} // namespace
