// The gun sight of a flying player: the crosshair, the lock-on text and the
// three aim marks around the point the guns aim at, which each weapon's
// SetFx callback colours, sizes and turns; they blink with a warning sound
// while the weapon has no ammunition.
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Check.h"
#include "game/menu/FlightHud/CannonScorer.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudReticle.h"
#include "game/menu/HudView.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerKinds.h"
#include "game/sound/SoundParams.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

GVarString gvCannonScorerNoAmmoSound("CannonScorerNoAmmoSound", 0, "NoAmmo", "Sound name for No Ammo Signal");
GVarFloat gvCannonScorerNoAmmoSoundVol("CannonScorerNoAmmoSoundVol", 0, 1.0f, "Sound Volume for No Ammo Signal");
GVarInt gvCannonScorerColorRed("CannonScorerColorRed", 0, 251, "Cannon Color Red");
GVarInt gvCannonScorerColorGreen("CannonScorerColorGreen", 0, 241, "Cannon Color Green");
GVarInt gvCannonScorerColorBlue("CannonScorerColorBlue", 0, 174, "Cannon Color Blue");

namespace {

// Where the weapons' sight callbacks find a player's sight item: an item of
// another kind under that name has no marks.
CrosshairView CannonSight(int player, const char* item) {
  Scorer* scorer = GetScorer(player);
  if (!scorer) return {};
  auto* cannon = dynamic_cast<CannonScorer*>(scorer->FindItem(item));
  return {cannon ? &cannon->marks : nullptr, std::min(scorer->dt, 0.1f), scorer->time};
}

} // namespace

CannonScorer::CannonScorer() : sprite_(new CSprite2D("2D/white.tga", 0x20)) {
  sprite_->Color = 0xFFFFFFFF;
  w = h = 1;
  SetCrosshairViewSource(CannonSight);
}

CannonScorer::~CannonScorer() { delete sprite_; }

void CannonScorer::Draw(int player) {
  const HudViewer view = FindHudViewer(player);
  if (view.hasCamera && !view.Ship()) return;
  DrawCrossHair(player);
  Car* ship = view.Ship();
  if (!ship || ship->IsUnderEMI()) return;
  cWeaponManager& weapons = ship->Weapons();
  const int weapon = weapons.GetAcWeap();
  if (WeaponDesc* desc = g_World->Weapons().Weap(weapon); desc && desc->SetFx.IsSet()) {
    desc->SetFx.AddParamString(ship->GetName());
    desc->SetFx.AddParamInt(player);
    desc->SetFx.AddParamString(name.Str());
    desc->SetFx.Execute();
  }
  DrawAim(player, *ship);
}

void CannonScorer::DrawCrossHair(int player) {
  if (crossHairFrame_ == 0) return;
  DrawHudCrossHair(sprite_, crossHairFrame_, 320, gvSplitScreen.value ? (player == 0 ? 120 : 360) : 240);
  DrawLockText(player, sprite_);
}

void CannonScorer::DrawLockText(int player, CSprite2D* sprite) {
  Entity* user = g_World ? g_World->GetPlayer(player) : nullptr;
  if (!user) return;
  Check(user->IsType("WithLife"));
  if (!user->IsType("Car")) return;
  VehicleControl& control = static_cast<Car*>(user)->Control();
  if (!control.targetKey) return;
  const float t = control.lockTime;
  CFont* font = GetFontByName("Horatio");
  if (t == 0) {
    const unsigned k = static_cast<unsigned>(HudPulse(HudTime(player)));
    HudOut().Print(font, sprite->PosX, sprite->PosY - 50, 4, 0xFF000000 | k << 16 | k << 8, false, "Searching...");
  } else if (t > 0 && t <= 1.5f) {
    const unsigned k = static_cast<unsigned>(HudPulse(t));
    HudOut().Print(font, sprite->PosX, sprite->PosY - 50, 4, 0xFFFF0000 | k << 8, false, "Target Lock");
  }
}

void CannonScorer::DrawAim(int player, Car& ship) {
  Vector3 aim;
  ship.Cannon().GetAimPoint(aim, ship);
  float screen[2], s;
  if (!HudOut().Project(aim, screen, &s)) return;
  screen[1] = HudSplitY(screen[1], player);
  cWeaponManager& weapons = ship.Weapons();
  const int weapon = weapons.GetAcWeap();
  bool shown = true;
  if (!weapons.HasAmmoFor(weapon)) shown = static_cast<int>(HudWorldTime() * 10) % 2 != 0;
  if (shown) {
    const unsigned colour = weapon == ship.Control().GetAcWeap() ? marks.color : 0xC0FFFFFF;
    DrawAimMarks(weapon, screen[0], screen[1], colour);
  }
  if (shownLastFrame_ && !shown)
    HudOut().PlaySound(gvCannonScorerNoAmmoSound.Str(), GainToMillibel(gvCannonScorerNoAmmoSoundVol.value));
  shownLastFrame_ = shown;
}

void CannonScorer::DrawAimMarks(int weapon, float px, float py, unsigned colour) {
  const int frame = HudFrameAt(aimFrames_, kWeapons, weapon);
  if (frame == 0) return;
  sprite_->Color = colour;
  sprite_->ScaleX = marks.width * 0.05f * 24;
  sprite_->ScaleY = marks.height * 0.05f * 24;
  DrawHudTriangleMarks(sprite_, frame, px, py, marks.rotation, marks.height * 0.05f * (weapon == 6 ? 8 : 12));
}

int CannonScorer::GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) {
  using namespace hud_var;
  if (!strcasecmp(varName, "Sprite")) {
    if (!set || !text || !*text) return ScorerItem::GetSetVar(varName, set, text, number, integer);
    delete sprite_;
    sprite_ = new CSprite2D(*text, 0x10064);
    sprite_->Color = 0xFFFFFFFF;
    return VAR_TEXT;
  }
  int answer = FrameTable(varName, "Aim", aimFrames_, kWeapons, aimAc_, set, integer);
  if (answer < 0) answer = Match(varName, set, number, integer, {}, {{"CrossHairIndex", &crossHairFrame_}});
  return answer >= 0 ? answer : ScorerItem::GetSetVar(varName, set, text, number, integer);
}

namespace {
const ScorerKind g_cannonKind("Cannon", MakeScorerItem<CannonScorer>);
} // namespace
