// The marks of the player's ship's target: corner brackets on screen, an
// arrow at a circle around the centre off screen, the enemy-fire arrow from
// the last attacker, and small pointers over the friends and foes in view.
#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/Camera/Cam.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/AimedVehicle.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/VehicleControl.h"
#include "game/global/StrUtil.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerKinds.h"
#include "game/sound/SoundParams.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>
#include <strings.h>

// Draws three kinds of marks for the viewed ship: those of its chosen target, the arrow towards
// its last attacker, and pointers over other living entities. Draw runs them in that order with
// one shared sprite, so a step that changes the scale or pivot puts it back. Sight lines are
// tested only when a shared timer has run out; in between, the results kept in the entities'
// inSight fields are used. Positions are worked out for a 640 by 480 screen and their heights then
// pass through HudSplitY.
GVarString gvTargetScorerSwitchSound("TargetScorerSwitchSound", 0, "SwitchTarget", "Sound when the target changes");
GVarFloat gvTargetScorerSwitchSoundVol("TargetScorerSwitchSoundVol", 0, 1.0f, "Volume of the target switch sound");
GVarFloat gvLittlePointingArrowSize("LittlePointingArrowSize", 2, 1.0f, "Size of the pointers over entities");
GVarFloat gvEnemyFireSize("EnemyFireSize", 0, 2.0f, "Size of the enemy fire arrow");

namespace {

class TargetScorer : public ScorerItem {
public:
  TargetScorer() : sprite_(new CSprite2D("2D/white.tga", 32)) { sprite_->Color = 0xFFFFFFFF; }
  ~TargetScorer() override { delete sprite_; }

  // Nothing is drawn without both a camera and a ship. The timer is reset after all three steps,
  // because the target marks and the pointers both test it; an earlier reset would stop the
  // pointers from renewing their sight results.
  void Draw(int player) override {
    const HudViewer view = FindHudViewer(player);
    Car* ship = view.Ship();
    if (!view.cam || !ship) return;
    sightTimer_ -= HudStep(player);
    DrawTargetMarks(player, *ship);
    DrawEnemyFire(player, *ship);
    DrawPointers(player, *ship);
    if (sightTimer_ <= 0) sightTimer_ = 0.25f;
  }

  // Reading "Sprite" does not stop here but falls through to the base class; setting it replaces
  // the sprite used by all the marks.
  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override {
    if (!strcasecmp(varName, "Sprite") && set) return hud_var::SpriteFile(sprite_, set, text, 2, 0x10060);
    const int answer = hud_var::Match(
        varName, set, number, integer, {},
        {{"TargetRectIndex", &rectFrame_}, {"TargetArrowIndex", &arrowFrame_}, {"EnemyFireIndex", &enemyFireFrame_}});
    return answer >= 0 ? answer : ScorerItem::GetSetVar(varName, set, text, number, integer);
  }

private:
  void DrawTargetMarks(int player, Car& ship);
  void DrawEnemyFire(int player, Car& ship);
  void DrawPointers(int player, Car& ship);
  // Hostile and friendly colours exchanged for team 0 in a network game.
  static bool SwapColours(Car& ship) { return ship.GetTeam() == 0 && HudNetGame(); }

  float sightTimer_ = 0;
  // 0 shows the target marks fully, 1 makes them invisible.
  float fade_ = 1.0f;
  char lastTargetName_[128] = "";
  CSprite2D* sprite_;
  int rectFrame_ = 0, arrowFrame_ = 0, enemyFireFrame_ = 0;
  int pointerFrame_ = 49;
};

// The target is looked up by name in each frame, so no pointer to it is kept between frames.
void TargetScorer::DrawTargetMarks(int player, Car& ship) {
  const char* targetName = ship.Targets().GetTarget();
  // The first target makes no sound because the stored name is still empty. Losing a target does,
  // since the empty name differs from the stored one.
  if (lastTargetName_[0] && strcmp(lastTargetName_, targetName) != 0)
    HudOut().PlaySound(gvTargetScorerSwitchSound.Str(), GainToMillibel(gvTargetScorerSwitchSoundVol.value));
  StrCopy(lastTargetName_, targetName, sizeof lastTargetName_);
  Entity* found = *targetName ? g_World->FindEntity(targetName) : nullptr;
  if (!found || !found->IsType("Car")) return;
  Car* target = static_cast<Car*>(found);

  const float oldFade = fade_;
  // A stopped target fades out while it is hidden or off screen; a moving one is shown at once,
  // and so is a stopped one in plain view through the second test below.
  fade_ = target->IsStopped() ? std::min(fade_ + HudStep(player), 1.0f) : 0;
  Vector3 p, from;
  target->GetCenterPos(p);
  if (sightTimer_ <= 0) {
    ship.GetPos(from);
    target->inSight = HudOut().LineClear(from, p);
  }
  const bool hidden = !target->inSight;
  float screen[2], s = 0;
  const bool on = HudOut().Project(p, screen, &s);
  screen[1] = HudSplitY(screen[1], player);
  if (!hidden && on) fade_ = 0;
  // The scorer is told only at the ends of a fade: "1" when the marks come back to full, "0" when
  // they begin to fade. Steps in between send nothing.
  if (fade_ != oldFade) {
    if (fade_ == 0)
      GetScorer(player)->SetTextVarAll("TargetView", "1");
    else if (oldFade == 0)
      GetScorer(player)->SetTextVarAll("TargetView", "0");
  }

  const unsigned a = static_cast<unsigned>((1 - fade_) * 255) << 24;
  unsigned hostileColour = a | 0xFF0000, friendlyColour = a | 0x00FF00;
  if (SwapColours(ship)) std::swap(hostileColour, friendlyColour);
  const int blink = static_cast<int>(HudTime(player) * 20) % 8;
  const bool hostile = AreTeamsHostile(ship.GetTeam(), target->GetTeam());
  // A target in sight flashes white in steps 0 and 2 of every eight, each step lasting 1/20 of the
  // time unit. A hidden one keeps its team colour.
  sprite_->Color = hidden || (blink != 0 && blink != 2) ? (hostile ? hostileColour : friendlyColour) : a | 0xFFFFFF;
  sprite_->ScaleX = sprite_->ScaleY = 1;
  if (on) {
    // The size follows the projected radius, but stays at 12 or more so that a distant target can
    // still be seen.
    const float r = std::max(target->GetRadius() * s * 380, 12.0f);
    DrawHudBrackets(sprite_, rectFrame_ + (hidden ? 1 : 0), screen[0], screen[1], r);
    return;
  }
  float edge[2];
  HudOut().ProjectEdge(p, edge);
  // The extra factor on x turns the 4:3 edge into a circle: an edge point at x = 640 lands 144
  // from the centre, and one at y = 480 also lands 240 * 0.6 = 144 away.
  const float x = (edge[0] - 320) * 0.7501876f * 0.6f + 320;
  const float y = HudSplitY((edge[1] - 240) * 0.6f + 240, player);
  DrawHudTurnedFrame(sprite_, arrowFrame_ + (hidden ? 1 : 0), x, y, HudEdgeArrowAngle(edge[0], edge[1]));
}

void TargetScorer::DrawEnemyFire(int player, Car& ship) {
  const float markTime = gvAttackerMarkTime.value;
  // A mark time of 0 shows no arrow rather than dividing by it.
  if (!(markTime > 0)) return;
  // k falls from 2 at the hit to 0 at the end of the mark time. With a mark time of 4, it is 1.5
  // after a time of 1.
  const float k = (ship.LastAttackTime() + markTime - ship.Clock().GetTime()) * 2 / markTime;
  Entity* attacker = ship.HitQueue().GetAttacker();
  if (!(k > 0) || ship.FireRemainTime > 0 || !attacker || !attacker->IsType("Car")) return;
  Vector3 p;
  static_cast<Car*>(attacker)->GetCenterPos(p);
  float screen[2], s;
  // An attacker on screen needs no arrow.
  if (HudOut().Project(p, screen, &s)) return;
  float edge[2];
  HudOut().ProjectEdge(p, edge);
  // An edge point straight below the centre gives 0, one straight to the right gives -pi/2. The
  // 0.75 makes up for the wider screen.
  const float angle = -std::atan2(0.75f * (edge[0] - 320), edge[1] - 240);
  const float x = (edge[0] - 320) * 0.7501876f * 0.3f + 320;
  const float y = HudSplitY((edge[1] - 240) * 0.3f + 240, player);
  // In the first half the arrow is opaque and goes from orange to red: k = 1.5 gives a green of
  // 64. In the second half it stays red and fades: k = 0.5 gives an alpha of 127.
  sprite_->Color = k > 1 ? 0xFFFF0000u | static_cast<unsigned>((k - 1) * 128) << 8
                         : static_cast<unsigned>(k * 255) << 24 | 0xFF0000u;
  sprite_->ScaleX = sprite_->ScaleY = gvEnemyFireSize.value;
  DrawHudTurnedFrame(sprite_, enemyFireFrame_, x, y, angle);
  sprite_->ScaleX = sprite_->ScaleY = 1;
}

void TargetScorer::DrawPointers(int player, Car& ship) {
  const float size = gvLittlePointingArrowSize.value;
  if (!(size > 0)) return;
  float tex[8];
  if (!HudFrameQuad(sprite_, pointerFrame_, tex)) return;
  const float w = tex[2] - tex[0], h = tex[5] - tex[1];
  const float quad[8] = {0, 0, w, 0, w, h, 0, h};
  sprite_->ScaleX = sprite_->ScaleY = size;
  // The pivot is the middle of the quad's lower edge, so the pointer stands on the position set
  // for each entity.
  sprite_->PivotX = w / 2, sprite_->PivotY = h;
  const float worldTime = HudWorldTime();
  // q swings between 128 and about 0 four times per unit of world time: a fraction of 0 gives 128,
  // one half gives |127 - 128| = 1. Added to the other two channels, it makes the pointers pulse
  // towards a paler shade.
  const unsigned q = static_cast<unsigned>(std::abs(static_cast<int>(254 * (worldTime * 4 - std::floor(worldTime * 4))) - 128));
  unsigned hostileColour = 0xFFFF0000u | q << 8 | q, otherColour = 0xFF00FF00u | q << 16 | q;
  if (SwapColours(ship)) std::swap(hostileColour, otherColour);
  const int team = ship.GetTeam();
  const Vector3 eye = g_World->GetPlayerCamPos(player);
  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot()) {
    // The kind test has to come before the cast to WithLife below.
    if (e == &ship || !e->IsActive() || !(HudKinds(e) & kHudLife)) continue;
    WithLife* life = static_cast<WithLife*>(e);
    if (life->Arrow().HasMissionModel()) continue;
    const int other = life->Arrow().TgType;
    const bool hostile = AreTeamsHostile(team, other);
    // Entities that are neither hostile nor friendly get no pointer.
    if (!hostile && !AreTeamsFriendly(team, other)) continue;
    Vector3 p;
    life->GetCenterPos(p);
    float screen[2], s;
    if (!HudOut().Project(p, screen, &s)) continue;
    screen[1] = HudSplitY(screen[1], player);
    // Entities off screen were skipped above, so one that comes into view uses its old result
    // until the next test. An entity with a followCam is tested from that camera instead of the
    // player's.
    if (sightTimer_ <= 0) {
      Vector3 from = eye;
      if (life->followCam) life->followCam->GetCamPos(from);
      life->inSight = HudOut().LineClear(p, from);
    }
    if (!life->inSight) continue;
    sprite_->Color = hostile ? hostileColour : otherColour;
    // Lifts the pointer by the projected radius, to just above the entity.
    sprite_->PosX = screen[0], sprite_->PosY = screen[1] - life->GetRadius() * s * 380;
    HudOut().DrawPrimitive(sprite_, quad, tex, nullptr, 4, 6);
  }
  sprite_->ScaleX = sprite_->ScaleY = 1;
  sprite_->PivotX = sprite_->PivotY = 0;
}

} // namespace

namespace {
// Ties the name "Target" to the function that makes this item.
const ScorerKind g_targetKind("Target", MakeScorerItem<TargetScorer>);
} // namespace
