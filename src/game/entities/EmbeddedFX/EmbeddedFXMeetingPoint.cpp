/*
 * Runs the meeting point's lights: flares placed once, a beacon that pulses, and three count-down
 * lights that a script call starts. Attach binds the particles and must come before Update, which
 * reads the owner. Update advances the beacon and the count-down only while the model is visible,
 * so both pause when it is hidden and later go on from where they were.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXMissionObjects.h"
#include "game/entities/EmbeddedFX/EmbeddedFXScriptArgs.h"
#include "game/entities/Obj.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/pyinterface/PyFunction.h"

#include <algorithm>

void EmbeddedFXMeetingPoint::Stop() {
  lightIndex_ = -1;
  light_.Unbind();
}

bool EmbeddedFXMeetingPoint::Attach(Obj* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  const char* who = "EmbeddedFXMeetingPoint";
  if (!HasEffectModel(model, who) || !light_.Bind(model, "DF_Light", who, &lightIndex_) ||
      !flares_.Bind(model, "DOB_MeetingPoint_Flares", who))
    return false;
  for (int i = 0; i < 2; ++i) {
    Vector3 p{0, 0, 0};
    // Flares 0 and 1 keep their own position, raised by 50, and each lends it to a much larger one
    // at index i + 2, so the system needs four particles.
    flares_.GetParticle(i, &p, nullptr, nullptr, nullptr, nullptr);
    p.y += 50;
    // Red and green are drawn into locals because C++ does not fix the order in which function
    // arguments are evaluated; this keeps the order of the random draws the same everywhere.
    const int red = std::min(255, 240 + Random15() % 30);
    const int green = 120 + Random15() % 10;
    flares_.Place(i, p, 115, ColorWord(0x10, red, green, 120 + Random15() % 10), 2);
    const int red2 = 220 + Random15() % 30;
    const int green2 = Random15() % 10;
    flares_.Place(i + 2, p, 825, ColorWord(0x5C, red2, green2, Random15() % 10), 5);
  }
  return countDown_.Bind(model, "DF_Light_02", who);
}

void EmbeddedFXMeetingPoint::StartCountDown(float stepTime, float depthOffset) {
  countDown_.KillAll();
  // Zero sets the count-down going; the initial -1 means none was ever started.
  countDownTime_ = 0;
  stepTime_ = stepTime;
  depthOffset_ = depthOffset;
}

void EmbeddedFXMeetingPoint::Update(float dt) {
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return;
  shown_ = model->IsVisible();
  if (!shown_) return;
  Beacon(dt, model);
  CountDown(dt);
}

void EmbeddedFXMeetingPoint::Beacon(float dt, CEngModel* model) {
  beaconPhase_ += dt;
  if (beaconPhase_ > 0.8f) beaconPhase_ = 0;
  float t = 0;
  // The beacon is drawn only in the first 0.4 s of each 0.8 s cycle; in the second half nothing is
  // placed.
  if (!FXInRange(beaconPhase_, 0, 0.4f, &t)) return;
  Vector3 pos;
  model->GetPos(pos);
  // Grows the beacon with distance so that it can be seen from afar: 2 up to 8000 units, 4 at
  // 16000, and 8 from 32000 on.
  const float s = std::clamp(Vector3().Sub(pos, ViewCameraPos()).Length() * 0.00025f, 2.0f, 8.0f);
  const float u = 1 - t;
  const int a = 255 - static_cast<int>(u * u * (3 - 2 * u) * 255);
  light_.Place(0, 0, 0, 0, (1 - t / 2) * s * 250, Tinted(0xFFE140, std::min(a + 8, 255)), 2);
  light_.Place(1, 0, 0, 0, (1 - t / 2) * s * 950, Tinted(0xFF2004, std::min(a + 16, 255)), 5);
}

void EmbeddedFXMeetingPoint::CountDown(float dt) {
  // A step time of zero or less ends here at once, as the time 0 already reaches three steps.
  if (countDownTime_ < 0 || countDownTime_ >= 3 * stepTime_) return;
  countDownTime_ += dt;
  static constexpr unsigned kInner[3] = {0xFFA4A4, 0xFFFFA4, 0xA4FFA4};
  static constexpr unsigned kOuter[3] = {0xFF0808, 0xFFFF08, 0x08FF08};
  for (int i = 0; i < 3; ++i) {
    float a = 0;
    // Each light's span runs 0.3 s into the next one's, so they cross-fade: with a step of 1.9 the
    // first covers 0 to 2.2 and the second starts at 1.9.
    if (!FXInRange(countDownTime_, i * stepTime_, (i + 1) * stepTime_ + 0.3f, &a)) continue;
    // Rises over the first 5% of the span, holds at 1, and falls over the last 20%. At a = 0.9, b
    // is 0.5 and f is 127, which gives the inner light 132 and the outer one 152.
    const float b = a < 0.05f ? 20 * a : a > 0.8f ? 1 - 5 * (a - 0.8f) : 1.0f;
    if (b <= 0) {
      countDown_.Kill(2 * i);
      countDown_.Kill(2 * i + 1);
      continue;
    }
    const float c = 0.9f + 0.1f * b;
    const int f = static_cast<int>(b * b * (3 - 2 * b) * 255);
    const Vector3 at{-180.0f + 180.0f * i, -30, depthOffset_};
    countDown_.Place(2 * i, at, 950 * c, Tinted(kInner[i], std::min(259 - f, 255)), 2);
    countDown_.Place(2 * i + 1, at, 2850 * c, Tinted(kOuter[i], std::min(279 - f, 255)), 5);
  }
}

bool MeetingPointCountDown(const char* entity, float stepTime, int position) {
  auto* fx = ScriptEffectOf<EmbeddedFXMeetingPoint>(entity, "FXMeetingPointCountDown");
  if (fx) fx->StartCountDown(stepTime, position * 220.0f);
  return fx != nullptr;
}

namespace {

// (entity name, step time, position)
void FXMeetingPointCountDownNative(cAbstractFile* params) {
  char name[weapon_callbacks::kNameSize];
  float step = 0;
  int position = 0;
  // The reads must follow the order of the script's arguments, and the first one that fails stops
  // the rest, so a malformed call never reaches the effect.
  if (!params || !weapon_callbacks::TryReadName(params, name) || !weapon_callbacks::TryReadFloats(params, &step, 1) ||
      !weapon_callbacks::TryReadInt(params, position)) {
    LogError("ERROR : FXMeetingPointCountDown: the parameters are not (name, step, position); call ignored\n");
    return;
  }
  MeetingPointCountDown(name, step, position);
}

NativeCallback g_meetingPointCallbacks[] = {{"FXMeetingPointCountDown", FXMeetingPointCountDownNative}};

} // namespace
