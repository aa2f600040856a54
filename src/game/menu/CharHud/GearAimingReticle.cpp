// The gear's aiming mode of the special-action panel: the best target
// around the character, a three-part reticle that flies onto it in 0.3 s,
// turning and shrinking on the way, and its name for the scripts.
#include "game/actions/ActCtrl.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/Char/Type/SpecialAction.h"
#include "game/entities/Game/Item.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/filesys/AbstractFile.h"
#include "game/logic/CharView.h"
#include "game/logic/Chars/MessengerGame.h"
#include "game/menu/FlightHud/CannonScorer.h"
#include "game/menu/CharHud/GearAim.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudReticle.h"
#include "game/menu/HudView.h"
#include "game/menu/CharHud/SpecialActionPlayer.h"
#include "game/menu/CharHud/SpecialActionScorer.h"
#include "game/engine3d/OlvexEngCollision.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/World.h"

#include <cfloat>
#include <cmath>
#include <cstring>

GVarFloat gvGearTargetCrossBlinkTime("GearTargetCrossBlinkTime", 0, 0.1f, "Gear target cross blink time");
GVarFloat gvGearTargetSphereRadius("GearTargetSphereRadius", 0, 3000, "Gear target sphere radius");

namespace {

constexpr float kGearFlightTime = 0.3f;
constexpr int kGearTargetMask = 16;

GearAimState g_gearAim;
// The query's callback receives only a name, so the searching character and the view distance
// reach it through these two variables. The character is set only while SearchGearTarget runs.
WalkChar* g_gearSearcher = nullptr;
float g_gearViewDistance = 0;

// Other entities give an empty string rather than null, so callers can compare the result
// directly.
const char* GearClassOf(Entity* e) {
  return e->IsType("WalkChar") ? static_cast<WalkChar*>(e)->GetActiveClassName() : "";
}

// Kinds that outrank the plain candidates: 1 gear, 2 bishop, 3 messenger,
// 4 sentinel, 5 shown on the radar; 0 plain.
int GearCandidateKind(Entity* e) {
  if (gvWalkCameraCenter.value <= 0 || g_gearAim.mode < 1 || g_gearAim.mode > 3) return 0;
  int kind = 0;
  const char* cls = GearClassOf(e);
  if (g_gearAim.mode == 3 && !strcmp(cls, "Messenger")) kind = 3;
  // Without an alarm only the messenger in mode 3 can outrank the others; the kinds below all need
  // the alarm.
  if (!g_World->Alarm().IsOn()) return kind;
  if (e->IsType("Obj") && static_cast<Obj*>(e)->RadarShow == 1) return 5;
  if (!strcmp(cls, "Gear")) return 1;
  if (!strcmp(cls, "Sentinel")) return 4;
  if (BishopAttackOnAlarm() && !strcmp(cls, "Bishop")) return 2;
  return kind;
}

// Whether the candidate holds the messenger's data pack.
bool HoldsDataPack(Entity* e) {
  // An empty variable skips the lookup, and the pack's type is checked before the cast. Ownership
  // is compared by entity name.
  Entity* pack = *gvMessengerDataPack.Str() ? g_World->FindEntity(gvMessengerDataPack.Str()) : nullptr;
  return pack && pack->IsType("Item") && !strcmp(static_cast<item*>(pack)->GetOwner(), e->GetName());
}

// The candidate's name, at most 128 characters; a longer one is refused
// (logged) rather than cut to another entity's name.
bool ReadGearCandidateName(cAbstractFile* params, char (&name)[129]) {
  int32_t size = 0;
  if (!params || params->Read(&size, sizeof size) != sizeof size) return false;
  // The length is checked before the characters are read, so they and the closing zero fit the
  // buffer: 128 passes, 129 is refused.
  if (size < 0 || size >= static_cast<int32_t>(sizeof name)) {
    LogError("ERROR: gear target search: a candidate name of %d characters\n", size);
    return false;
  }
  params->Read(name, size);
  name[size] = 0;
  return true;
}

// Handles one candidate of the sphere query, and the lowest score wins. Outranking kinds score
// below zero, the lower the nearer they are; plain ones score their squared distance from the
// screen centre. A gear 100 units away gets -0.01 and so still beats a plain candidate close to
// the centre.
void SelectGearTarget(cAbstractFile* params) {
  char name[129] = "";
  if (!ReadGearCandidateName(params, name)) return;
  WalkChar* c = g_gearSearcher;
  Entity* e = *name && g_World ? g_World->FindEntity(name) : nullptr;
  if (!e || !c || e == c) return;
  const Vector3 p = e->GetPosition();
  const Vector3 from = c->GetPosition();
  const int kind = GearCandidateKind(e);
  Vector3 a = from, b = p;
  // An outranking candidate needs only a free line to it, even outside the view; when that fails,
  // or for a plain one, the view test decides. The line test takes pointers, so it is given
  // copies.
  const bool clear = kind != 0 && !WorldLineTest(&a, &b, nullptr, nullptr);
  if (!clear && !IsPointInView(c, p, g_gearViewDistance, g_gearAim.viewH, g_gearAim.viewV, true)) return;

  const float dx = p.x - from.x, dy = p.y - from.y, dz = p.z - from.z;
  const float d2 = dx * dx + dy * dy + dz * dz;
  float score = 0;
  // At a squared distance of 1 or less the score stays 0, which avoids dividing by almost nothing;
  // the candidate is then ranked by screen distance like a plain one.
  if (d2 > 1) {
    switch (kind) {
    case 1:
    case 2:
    case 5: score = -100 / d2; break;
    // Holding the pack triples the weight, so the holder wins over another messenger until it is
    // about 1.7 times as far away.
    case 3: score = (HoldsDataPack(e) ? -600 : -200) / d2; break;
    case 4: score = -50 / d2; break;
    default: break;
    }
  }
  float screen[2], scale;
  const bool onScreen = HudOut().Project(p, screen, &scale);
  if (score >= 0) {
    if (!onScreen) return;
    // Plain candidates must be on screen. One at 330, 250 scores 100 + 100 = 200.
    if (score == 0) score = (screen[0] - 320) * (screen[0] - 320) + (screen[1] - 240) * (screen[1] - 240);
  } else if (!onScreen) {
    // An outranking target off screen is still marked, at the view's edge.
    HudOut().ProjectEdge(p, screen);
  }
  // On equal scores the candidate found first stays.
  if (score >= g_gearAim.bestScore) return;
  g_gearAim.bestScore = score;
  g_gearAim.target = e;
  g_gearAim.targetX = screen[0], g_gearAim.targetY = screen[1];
  g_gearAim.travelX = screen[0] - g_gearAim.reticleX, g_gearAim.travelY = screen[1] - g_gearAim.reticleY;
}

bool ControlLocked(WalkChar* c) {
  // The control holds its target while the centre button is held.
  return c->Control().centreHeld;
}

void SetGearTargetName(const char* text) {
  // Assigns only on a real change, since this is called in every frame without a target.
  if (strcmp(gvGearTargetName.Str(), text) != 0) gvGearTargetName.value.Assign(text);
}

} // namespace

GearAimState& GearAim() { return g_gearAim; }

void SearchGearTarget(WalkChar* c) {
  // Cleared first, so a search that finds nothing leaves no target, and the first acceptable
  // candidate beats the starting score. The screen point and the travel keep their old values
  // then, and AimGear resets them.
  g_gearAim.target = nullptr;
  g_gearAim.bestScore = FLT_MAX;
  if (!g_World || !c) return;
  g_gearSearcher = c;
  g_gearViewDistance = GearStdFar();
  SharedCallback.SetNative(SelectGearTarget);
  g_World->SphereQuery(kGearTargetMask, c->GetPosition(), gvGearTargetSphereRadius.value, SharedCallback, false);
  g_gearSearcher = nullptr;
}

// Runs one frame of the aiming mode: sets the view for the action, draws the energy and the icon,
// chooses the target, then moves and draws the reticle. The target's name is published only once
// the reticle has landed.
void SpecialActionScorer::AimGear(int action, WalkChar* c, int player) {
  if (!c) return;
  GearAimState& aim = g_gearAim;
  // The view angles are 90 degrees for action 3 and 30 degrees for the others, in radians.
  aim.viewH = aim.viewV = action == 3 ? 1.5707964f : 0.5235988f;
  aim.mode = action == 3 ? 1 : action == 11 ? 2 : 3;
  const float remaining = 1 - c->EnergyUsed;
  const bool low = remaining <= gvGearLowWeaponEnergy.value;
  if (gvEnergyBarActive.value == 0) {
    DrawIcon(low ? 0 : 1, player);
    return;
  }
  DrawEnergy(c, player);
  const bool locked = ControlLocked(c);
  if (!locked && gvWalkCameraCenter.value != 0) {
    DrawIcon(low ? 0 : 1, player);
    return;
  }

  // Kept before the search clears the target, so that a change of target can be noticed below.
  Entity* previous = aim.target;
  SearchGearTarget(c);
  WalkCharControl& control = c->Control();
  // While the centre button is held, a character the control already has wins over the search
  // result; otherwise the control takes what the search found.
  if (!locked || !control.GetTarget()) {
    control.SetTarget(aim.target);
  } else if (control.GetTarget()->IsType("WalkChar")) {
    aim.target = control.GetTarget();
    float scale;
    float screen[2] = {aim.targetX, aim.targetY};
    // If the held target cannot be projected, the screen point from before stays in use.
    if (HudOut().Project(aim.target->GetPosition(), screen, &scale)) aim.targetX = screen[0], aim.targetY = screen[1];
    aim.travelX = aim.targetX - aim.reticleX, aim.travelY = aim.targetY - aim.reticleY;
  }
  if (!aim.target) {
    // Without a target the reticle heads back to the screen centre.
    aim.targetX = 320, aim.targetY = 240;
    aim.travelX = 320 - aim.reticleX, aim.travelY = 240 - aim.reticleY;
    aim.settled = false;
    SetGearTargetName("");
  } else if (previous && aim.target != previous) {
    // A new target needs a new flight, and the name stays empty until it ends.
    aim.settled = false;
    SetGearTargetName("");
  }

  unsigned colour = 0xFF000000u | static_cast<unsigned>(gvCannonScorerColorRed.value & 0xFF) << 16 |
                    static_cast<unsigned>(gvCannonScorerColorGreen.value & 0xFF) << 8 |
                    static_cast<unsigned>(gvCannonScorerColorBlue.value & 0xFF);
  const float worldStep = g_World->Clock().GetDeltaTime();
  bool hidden = false;
  int state;
  if (low) {
    // The variable's value is the running countdown and its default the period. With 0.1 the
    // reticle shows while the countdown is above 0.05 and hides for the other half.
    const float period = gvGearTargetCrossBlinkTime.def;
    float& blink = gvGearTargetCrossBlinkTime.value;
    blink = blink < 0 ? blink + period : blink - worldStep;
    hidden = blink < period / 2;
    colour = 0xFFFF2020;
    state = 0;
  } else {
    cActCtrl* ctrl = c->GetActCtrl();
    state = ctrl && ctrl->IsPlaying("Action") ? 2 : 1;
  }
  DrawIcon(state, player);
  if (crossHairIndex_ != 0) DrawHudCrossHair(cannon_, crossHairIndex_, 320, 240);

  const unsigned rgb = colour & 0xFFFFFF;
  if (aim.settled) {
    // Once landed, the reticle follows the target's screen point directly.
    aim.reticleX = aim.targetX, aim.reticleY = aim.targetY;
    if (!hidden) DrawGearReticle(aim.targetX, aim.targetY, 20, 0, 192u << 24 | rgb);
    return;
  }
  aim.travelTime += worldStep;
  const float t = std::min(aim.travelTime / kGearFlightTime, 1.0f);
  // Eases the flight in and out: after 0.15 seconds it is exactly halfway. The start point stays
  // fixed during the flight while the travel is renewed with the target, so the path bends towards
  // a moving one.
  const float s = t * t * (3 - 2 * t);
  float px = aim.reticleX + aim.travelX * s, py = aim.reticleY + aim.travelY * s;
  // Landing snaps to the exact point and clears the timer for the next flight.
  if (aim.travelTime >= kGearFlightTime) {
    aim.reticleX = px = aim.targetX;
    aim.reticleY = py = aim.targetY;
    aim.travelTime = 0;
    aim.settled = true;
    if (aim.target) SetGearTargetName(aim.target->GetName());
  }
  // Runs from 1 at the start to 0 on landing, and is 0 without a target. Size goes from 100 to 20,
  // the turn from minus 180 degrees to 0 and alpha from 28 to 192; halfway they are 60, minus 90
  // degrees and 110.
  const float w = aim.target && !aim.settled && aim.travelTime <= kGearFlightTime ? 1 - aim.travelTime / kGearFlightTime : 0;
  if (!hidden)
    DrawGearReticle(px, py, 20 * (4 * w + 1), -3.1415927f * w,
                    static_cast<unsigned>(192 - static_cast<int>(164 * w)) << 24 | rgb);
}

void SpecialActionScorer::DrawGearReticle(float px, float py, float size, float angle, unsigned colour) {
  // Index 0 means no reticle frame is set, so nothing is drawn.
  if (cannonIndex_ == 0) return;
  cannon_->Color = colour;
  cannon_->ScaleX = cannon_->ScaleY = 1.2f * size;
  // The marks' distance shrinks with their scale: size 20 gives a scale of 24 and a distance of
  // 12.
  DrawHudTriangleMarks(cannon_, cannonIndex_, px, py, angle, 0.6f * size);
}
