/*
 * Drives a police light that flashes blue and red and, in light-bar mode, also slides a row of
 * glows open and shut. SetOn only records the wanted state; Update advances the flash cycle while
 * the light is on and calls Bar until the bar has caught up with that state. Flash and Bar both
 * draw through the one particle system bound by Attach. At the end, two script natives read their
 * parameters and pass the name and wanted state to SetEntityPoliceAlarm, which finds the entity's
 * light.
 */
#include "game/entities/EmbeddedFX/PoliceAlarmLight.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/EmbeddedFX/EmbeddedFXLaw.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/entities/WithLife.h"
#include "game/global/Log.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/World.h"

#include <cstring>

namespace {

// Each ramp has nine entries because EmitRamped hands the whole table over as a nine-colour ramp.
// The high byte carries the transparency and the low three the colour, which stays the same along
// a ramp.
constexpr unsigned kAlarmBlueSmall[9] = {0xFF8080FF, 0x408080FF, 0x408080FF, 0x5C8080FF, 0x808080FF,
                                         0xA48080FF, 0xC48080FF, 0xFF8080FF, 0xFF8080FF};
constexpr unsigned kAlarmBlueLarge[9] = {0xFF0000FF, 0x400000FF, 0x400000FF, 0x5C0000FF, 0x800000FF,
                                         0xA40000FF, 0xC40000FF, 0xFF0000FF, 0xFF0000FF};
constexpr unsigned kAlarmRedSmall[9] = {0xFFFF8080, 0x40FF8080, 0x40FF8080, 0x5CFF8080, 0x80FF8080,
                                        0xA4FF8080, 0xC4FF8080, 0xFFFF8080, 0xFFFF8080};
constexpr unsigned kAlarmRedLarge[9] = {0xFFFF0000, 0x40FF0000, 0x40FF0000, 0x5CFF0000, 0x80FF0000,
                                        0xA4FF0000, 0xC4FF0000, 0xFFFF0000, 0xFFFF0000};

// One glow of the open bar: x is its sideways place at full intensity, and Bar scales it down
// while the bar slides.
struct BarGlow {
  float x;
  float size;
  int sprite;
  int fade; // subtracted from the bar's transparency
  unsigned rgb;
};
// Six blue glows at positive x and their red mirror images at negative x. Bar uses the table index
// as the particle index, so the system needs twelve particles to show them all.
constexpr BarGlow kAlarmBar[12] = {
    {6, 80, 2, 64, 0x8080FF},    {8, 250, 5, 32, 0x1010FF},    {38, 60, 2, 0, 0x000080},
    {65, 120, 2, 0, 0x0000C0},   {95, 180, 2, 0, 0x0000DE},    {135, 290, 2, 0, 0x0000C0},
    {-6, 80, 2, 64, 0xFF8080},   {-8, 250, 5, 32, 0xFF1010},   {-38, 60, 2, 0, 0x800000},
    {-65, 120, 2, 0, 0xC00000},  {-95, 180, 2, 0, 0xDE0000},   {-135, 290, 2, 0, 0xC00000},
};

// True in the update that carries the phase past the mark: 0.08 to 0.11 crosses 0.1. When the
// phase wraps to 0, now is below before, so no mark fires.
bool AlarmCrossed(float before, float now, float mark) { return before < mark && now > mark; }

} // namespace

bool PoliceAlarmLight::Reset() {
  // Equal flags mean nothing is left to animate, so Update does not call Bar until SetOn makes
  // them differ.
  on_ = settled_ = false;
  intensity_ = phase_ = prevPhase_ = 0;
  lightBar_ = true;
  return true;
}

bool PoliceAlarmLight::Attach(CEngModel* model) {
  // An owner without a model is no failure: the light stays unbound and true is returned.
  if (!model || !model->HasModel()) return true;
  if (!particles_.Bind(model, "DF_PoliceAlarm", "PoliceAlarmLight", &node_)) return false;
  // With the birth rate at 0 the system emits nothing by itself, leaving only the particles that
  // Flash and Bar ask for.
  particles_.StillEmission();
  particles_.ApplyParams();
  return true;
}

void PoliceAlarmLight::Stop() {
  node_ = -1;
  particles_.Unbind();
}

void PoliceAlarmLight::Flash(bool blue) {
  FXParticles& p = particles_;
  // Outside light-bar mode a small pale flash, set off from the node, comes before the large one.
  if (!lightBar_) {
    p.InitPosMin = p.InitPosMax = Vector3{5, 0, -2};
    p.SizeIni = 15;
    p.SizeEnd = 75;
    p.SizeLife = 0.2f;
    p.LifeTime = 0.12f;
    p.SpriteIni = p.SpriteEnd = 2;
    p.EmitRamped(blue ? kAlarmBlueSmall : kAlarmRedSmall);
    // The start position stays in the parameter block, so it goes back to the node for the large
    // flash below.
    p.InitPosMin = p.InitPosMax = Vector3{0, 0, 0};
  }
  p.SizeIni = 75;
  p.SizeEnd = lightBar_ ? 850.0f : 450.0f;
  p.SizeLife = 0.2f;
  p.LifeTime = 0.1f;
  p.SpriteIni = p.SpriteEnd = 5;
  p.EmitRamped(blue ? kAlarmBlueLarge : kAlarmRedLarge);
}

void PoliceAlarmLight::Update(float dt) {
  if (on_) {
    // The phase stands still while the light is off, so switching it on again resumes the cycle
    // where it stopped.
    phase_ += dt;
    if (phase_ > 0.9f) phase_ = 0;
    // Blue fires at 0.1 and 0.2 s, red at 0.6 and 0.7 s. A long frame that passes both marks of a
    // colour gives one flash, not two.
    if (AlarmCrossed(prevPhase_, phase_, 0.1f) || AlarmCrossed(prevPhase_, phase_, 0.2f)) Flash(true);
    if (AlarmCrossed(prevPhase_, phase_, 0.6f) || AlarmCrossed(prevPhase_, phase_, 0.7f)) Flash(false);
    prevPhase_ = phase_;
  }
  // Outside the block above because the bar must also close after the light has gone off.
  if (on_ != settled_) Bar();
}

void PoliceAlarmLight::Bar() {
  // The step comes from the effects' frame time, not from the dt given to Update.
  MoveTowards(intensity_, on_ ? 1.0f : 0.0f, 10 * FXFrameTime());
  const float I = intensity_;
  if (lightBar_) {
    // At intensity 1 this is 191, so a glow with fade 64 gets 127 and one with fade 32 gets 159.
    // For intensities from 0 to 1 the difference stays within one byte, as the shift into the top
    // byte needs.
    const int a = static_cast<int>(255 - 64 * I);
    for (int i = 0; i < 12; ++i) {
      const BarGlow& g = kAlarmBar[i];
      particles_.Place(i, g.x * I, 0, 0, g.size, static_cast<unsigned>(a - g.fade) << 24 | g.rgb, g.sprite);
    }
  }
  // The margins of 0.01 end the slide without waiting for an exact float value. Once settled_
  // equals on_, Update stops calling Bar.
  if (on_ && I > 0.99f) settled_ = on_;
  else if (!on_ && I < 0.01f) {
    settled_ = false;
    particles_.KillAll();
  }
}

bool SetEntityPoliceAlarm(const char* name, bool on) {
  // Used only in the log, so that a message names the script call it came from.
  const char* native = on ? "FXPoliceAlarmInit" : "FXPoliceAlarmEnd";
  Entity* e = g_World && name && *name ? g_World->FindEntity(name) : nullptr;
  WithLife* v = e && e->IsType("WithLife") ? static_cast<WithLife*>(e) : nullptr;
  if (!v || !v->GetModel()->HasModel()) {
    LogError("ERROR : %s: '%s' %s; call ignored\n", native, name ? name : "",
             !e ? "names no entity" : !v ? "has no life" : "has no model");
    return false;
  }
  const char* file = v->GetModel()->GetName();
  // A case-sensitive test on the model's name; other models are turned down without a log line.
  if (!std::strstr(file, "Police") && !std::strstr(file, "Gear")) return false;
  // Null both when the entity has no embedded effect and when its effect is of a kind without a
  // police light.
  auto* lit = dynamic_cast<EmbeddedFXAlarmLit*>(v->GetEmbeddedFX());
  if (!lit) {
    LogError("ERROR : %s: '%s' carries no police light; call ignored\n", native, name);
    return false;
  }
  lit->Light().SetOn(on);
  return true;
}

namespace {

// (entity name, unused text, unused integer)
template <bool kOn>
void PoliceAlarmNative(cAbstractFile* params) {
  char name[weapon_callbacks::kNameSize], unused[weapon_callbacks::kNameSize];
  int ignored = 0;
  // The reads run in parameter order and stop at the first failure. The text and the number are
  // not used, but a call that lacks them is still refused.
  if (!params || !weapon_callbacks::TryReadName(params, name) || !weapon_callbacks::TryReadName(params, unused) ||
      !weapon_callbacks::TryReadInt(params, ignored)) {
    LogError("ERROR : %s: the parameters are not (name, text, number); call ignored\n",
             kOn ? "FXPoliceAlarmInit" : "FXPoliceAlarmEnd");
    return;
  }
  SetEntityPoliceAlarm(name, kOn);
}

// Both natives share one template; kOn selects the state to set and the name to log.
NativeCallback g_policeAlarmCallbacks[] = {{"FXPoliceAlarmInit", PoliceAlarmNative<true>},
                                           {"FXPoliceAlarmEnd", PoliceAlarmNative<false>}};

} // namespace
