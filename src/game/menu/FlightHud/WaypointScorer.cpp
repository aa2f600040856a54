// Where the player has to go: the next buoy of a race, named by a GVar, or
// else the nearest object marked for the radar. A named waypoint on screen
// gets corner brackets, an unnamed one a pulsing dot while the map hides
// it, and any waypoint off screen an arrow near the edge of the view.
#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/Camera/Cam.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Obj.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerKinds.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cmath>
#include <strings.h>

namespace {

// The nearest object marked for the radar to player 0's entity.
Obj* NearestMarked() {
  // Stays at the world's origin when there is no player 0. The distance is measured from player 0
  // even when the mark is drawn for player 1.
  Vector3 origin{0, 0, 0};
  if (Entity* first = g_World->GetPlayer(0)) first->GetPos(origin);
  Obj* best = nullptr;
  // Also a limit: objects about 316,000 units away or farther are not found, and the result is
  // then null.
  float bestSq = 1e11f;
  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot()) {
    if (!e->IsType("Obj") || static_cast<Obj*>(e)->RadarShow == 0) continue;
    Vector3 p;
    e->GetPos(p);
    const float dx = p.x - origin.x, dy = p.y - origin.y, dz = p.z - origin.z;
    const float sq = dx * dx + dy * dy + dz * dz;
    // Squared distances order the same way as real ones, so no root is needed. Of two equally near
    // objects the first in the list wins.
    if (sq < bestSq) best = static_cast<Obj*>(e), bestSq = sq;
  }
  return best;
}

// Draw picks the waypoint and DrawWaypoint picks its mark. The sprite's colour carries over
// between frames, while scale and pivot are put back after use.
class WaypointScorer : public ScorerItem {
public:
  WaypointScorer() : sprite_(new CSprite2D("2D/white.tga", 32)) { sprite_->Color = 0xFFFFFFFF; }
  ~WaypointScorer() override { delete sprite_; }

  void Draw(int player) override {
    if (!g_World) return;
    // Player 1 falls back to the first name while the second is empty.
    const char* name = player == 1 && *gvCurrentWaypointName2.Str() ? gvCurrentWaypointName2.Str()
                                                                     : gvCurrentWaypointName.Str();
    Entity* named = *name ? g_World->FindEntity(name) : nullptr;
    // A name that finds nothing, or something that is not an Obj, leads to the nearest marked
    // object instead.
    if (named && named->IsType("Obj")) {
      DrawWaypoint(player, static_cast<Obj*>(named), true);
    } else if (Obj* nearest = NearestMarked()) {
      DrawWaypoint(player, nearest, false);
    }
  }

  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override {
    if (!strcasecmp(varName, "Sprite") && set) return hud_var::SpriteFile(sprite_, set, text, 2, 0x10060);
    const int answer = hud_var::Match(varName, set, number, integer, {},
                                      {{"WaypointRectIndex", &rectFrame_},
                                       {"WaypointArrowIndex", &arrowFrame_},
                                       {"WaypointDotIndex", &dotFrame_}});
    return answer >= 0 ? answer : ScorerItem::GetSetVar(varName, set, text, number, integer);
  }

private:
  void DrawWaypoint(int player, Obj* t, bool named);

  // Runs down only while an unnamed waypoint is on screen. It starts at 0, so the first such frame
  // tests the sight line at once and the initial hidden_ is not relied on.
  float sightTimer_ = 0;
  bool hidden_ = true;
  int rectFrame_ = 0, arrowFrame_ = 0, dotFrame_ = 1;
  CSprite2D* sprite_;
};

// Ends in one of three ways: brackets for a named waypoint on screen, a dot or nothing for an
// unnamed one there, and an arrow for either kind off screen.
void WaypointScorer::DrawWaypoint(int player, Obj* t, bool named) {
  const HudViewer view = FindHudViewer(player);
  if (!view.cam) return;
  Vector3 p;
  t->GetCenterPos(p);
  float screen[2], s = 0;
  const bool on = HudOut().Project(p, screen, &s);
  float sx = screen[0], sy = HudSplitY(screen[1], player);
  static const unsigned kColours[] = {0x80FFFF00, 0x8000FFFF, 0x80FF0000};
  // The range test guards the table index. A named object may have RadarShow 0, and then the
  // sprite keeps the colour it had.
  if (t->RadarShow >= 1 && t->RadarShow <= 3) sprite_->Color = kColours[t->RadarShow - 1];
  sprite_->ScaleX = sprite_->ScaleY = 1;
  if (on && named) {
    // Split screen halves the bracket size, down to the same minimum of 12.
    const float base = gvSplitScreen.value ? 100 : 200;
    DrawHudBrackets(sprite_, rectFrame_, sx, sy, std::max(t->GetRadius() * base * s, 12.0f));
    return;
  }
  if (on) {
    sightTimer_ -= HudStep(player);
    if (sightTimer_ <= 0) {
      Vector3 eye;
      view.cam->GetCamPos(eye);
      hidden_ = !HudOut().LineClear(p, eye);
      sightTimer_ = 0.25f;
    }
    // A waypoint in plain sight needs no dot.
    if (!hidden_) return;
    const float wt = HudWorldTime();
    // The alpha swings once per unit of world time: a fraction of 0 gives 111 + 32 = 143, one half
    // gives 32, so the dot never vanishes entirely.
    const unsigned alpha =
        static_cast<unsigned>(std::abs(static_cast<int>((wt - std::floor(wt) - 0.5f) * 223)) + 32);
    // Swaps the alpha alone and keeps the colour chosen above.
    sprite_->Color = (sprite_->Color & 0xFFFFFF) | alpha << 24;
    sprite_->PivotX = sprite_->PivotY = 0.5f; // the frame's centre
    sprite_->ScaleX = sprite_->ScaleY = 0.6f;
    HudOut().DrawFrame(sprite_, dotFrame_, sx, sy);
    sprite_->PivotX = sprite_->PivotY = 0;
    sprite_->ScaleX = sprite_->ScaleY = 1;
    return;
  }
  // The table colours are half transparent; the arrow is made opaque.
  sprite_->Color |= 0xFF000000;
  // Pulls the arrow in towards the centre: x = 640 becomes 576, or 512 in split screen. The height
  // is scaled around 240 before HudSplitY maps it, and the angle is taken from the unscaled point.
  const float f = gvSplitScreen.value ? 0.6f : 0.8f;
  const float angle = HudEdgeArrowAngle(screen[0], screen[1]);
  sx = (screen[0] - 320) * f + 320;
  sy = HudSplitY((screen[1] - 240) * f + 240, player);
  // A smaller arrow tells an unnamed waypoint from a named one.
  const float scale = named ? 1 : 0.6f;
  sprite_->ScaleX = sprite_->ScaleY = scale;
  DrawHudTurnedFrame(sprite_, arrowFrame_, sx, sy, angle);
  sprite_->ScaleX = sprite_->ScaleY = 1;
}

} // namespace

namespace {
// Ties the name "Waypoint" to the function that makes this item.
const ScorerKind g_waypointKind("Waypoint", MakeScorerItem<WaypointScorer>);
} // namespace
