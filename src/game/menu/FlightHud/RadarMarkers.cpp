// Which entities the radar marks, with which slot, colour, angle and rim
// behaviour, and the count of enemies on it.
#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/SaveVars.h"
#include "game/menu/HudView.h"
#include "game/menu/FlightHud/RadarScorer.h"
#include "game/menu/Scorer.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cmath>
#include <cstring>

GVarInt gvRadarShowAll("RadarShowAll", 0, 0, "Show all the vehicles and chars at the radar");
GVarInt gvRadarMMSelect("RadarMMSelect", 0, 1, "1 if Show only one main mission target (nearest)");

namespace {


bool StartsWith(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// Answers an empty string rather than null, so callers can compare the result directly.
const char* ActionClassName(WithLife* e) {
  cActCtrl* ctrl = e->GetActCtrl();
  return ctrl && ctrl->GetClass() ? ctrl->GetClass()->GetName() : "";
}

unsigned Pulse() { return static_cast<unsigned>(HudPulse(HudWorldTime())) << 24 | 0xFFFFFF; }

Vector3 Centre(Obj* o) {
  Vector3 p;
  o->GetCenterPos(p);
  return p;
}

float Heading(Obj* o) {
  Vector3 a;
  o->GetCenterAng(a);
  return a.y;
}

// The kind is checked before the cast; a variable that is absent or not an integer counts as no
// demo.
bool IsDemo() {
  const GVar* demo = FindGVar("isDemo");
  return demo && demo->kind == GVK_INT && static_cast<const GVarInt*>(demo)->value != 0;
}

} // namespace

// Goes over the entities in passes: places, vehicles and characters first, then the ship's target,
// then the objects with a RadarShow value, and the viewer last so that it lies on top. DrawMarker
// relies on the centre, scale and angle that DrawMap stored, so DrawMap must have run in the same
// frame.
void RadarScorer::DrawMarkers(WithLife* v) {
  const bool viewerIsShip = v->IsType("Car");
  const int team = v->Arrow().TgType;
  unsigned mate = 0xFF00FF00, other = 0xFFFF0000;
  // For a viewer of team 0 in a net game the colours change places: its own team is red and the
  // others are green.
  if (team == 0 && HudNetGame()) std::swap(mate, other);
  const bool outskirts = g_World->FindEntity("DM_OutLink_Olvexyard") != nullptr;
  int enemies = 0;
  // DrawMarker takes the radar's angle off the one it is given, so passing ra draws an icon
  // upright.
  const float ra = angle_;

  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot()) {
    if (e == v || !e->IsActive()) continue;
    const char* name = e->GetName();
    const unsigned kinds = HudKinds(e);
    if (viewerIsShip && !strcmp(e->GetType(), "Obj")) {
      if (StartsWith(name, "DM_AreaToPark_"))
        DrawMarker(Centre(static_cast<Obj*>(e)), 15, ra, 15, 0x11, kHudWhite, kHudWhite);
      continue;
    }
    if (kinds & kHudItem) {
      Obj* o = static_cast<Obj*>(e);
      if (!strcmp(name, "ParkParking_Junkyard")) {
        const char* blueprint = SaveVarGet("NewBluePrintAvaliable");
        // A save variable that is absent or starts with '0' gives steady white.
        const unsigned c = blueprint && blueprint[0] != '0' ? Pulse() : kHudWhite;
        DrawMarker(Centre(o), 20, ra, 20, 0, c, c);
      }
      if (outskirts && !strcmp(name, "DM_OutLink_Outskirts")) {
        const unsigned c = gvSuperDealAvaliable.value && !IsDemo() ? Pulse() : kHudWhite;
        DrawMarker(Centre(o), 21, ra, 21, 0, c, c);
      }
      continue;
    }
    if (!(kinds & kHudLife)) continue;
    WithLife* w = static_cast<WithLife*>(e);
    const Vector3 p = Centre(w);
    const char* actions = ActionClassName(w);
    if (!strcmp(name, "DM_Door_Elevator_GamblinDen")) {
      const unsigned c = gvSuperDealAvaliable.value ? Pulse() : kHudWhite;
      DrawMarker(p, 21, ra, 21, 0, c, c);
    } else if (StartsWith(actions, "DoorMetro")) {
      DrawMarker(p, 19, ra, 19, 0, kHudWhite, kHudWhite);
    } else if (StartsWith(actions, "DoorTeleporter")) {
      DrawMarker(p, 16, ra, 16, 0x11, kHudWhite, kHudWhite);
    } else if (!strcmp(actions, "Conversor")) {
      DrawMarker(p, 18, Heading(w), 18, 0x11, kHudWhite, kHudWhite);
    } else {
      // Sharing the viewer's team makes a mate, except for kKiller, whose members count as each
      // other's enemies. Entities with kNone show up only under RadarShowAll and are not counted.
      const int wTeam = w->Arrow().TgType;
      if (wTeam == ArrowIndicator::kNone) {
        if (gvRadarShowAll.value)
          DrawMarker(p, kinds & (kHudWalkChar | kHudCar) ? 5 : 4, Heading(w), 4, 0x5, kHudWhite, kHudWhite);
      } else if (wTeam == team && wTeam != ArrowIndicator::kKiller) {
        DrawMarker(p, 5, Heading(w), 4, 0x5, mate, mate);
      } else {
        DrawMarker(p, 5, Heading(w), 4, 0x5, other, other);
        ++enemies;
      }
    }
  }

  if (viewerIsShip) {
    Car* ship = static_cast<Car*>(v);
    Entity* target = g_World->FindEntity(ship->Targets().GetTarget());
    if (target && target->IsType("WithLife")) {
      const unsigned c = ship->Targets().IsStale() ? 0xFFFFFF00 : 0xFFC0C000;
      DrawMarker(Centre(static_cast<Obj*>(target)), 1, ra, 3, 0x1, c, c, true);
    }
  }

  Vector3 vp;
  v->GetPos(vp);
  Obj* selected = nullptr;
  // Finds the mission target nearest to the viewer by the floors' own distance. With the switch
  // off, or no target at all, selected stays null and the flags below treat all mission targets
  // alike.
  if (gvRadarMMSelect.value) {
    float best = 0;
    for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot()) {
      if (e == v || !e->IsActive() || !(HudKinds(e) & kHudObj) || static_cast<Obj*>(e)->RadarShow != 1) continue;
      Vector3 p;
      e->GetPos(p);
      const float d = g_World->Floors().Distance(vp, p);
      if (!selected || d < best) selected = static_cast<Obj*>(e), best = d;
    }
  }

  const float worldTime = HudWorldTime();
  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot()) {
    if (e == v || !e->IsActive() || !(HudKinds(e) & kHudObj)) continue;
    Obj* o = static_cast<Obj*>(e);
    const int r = o->RadarShow;
    if (r != 1 && r != 2 && r != 3) continue;
    // Shows the mark on even tenths of the remaining blink time: 0.25 gives 2 and is drawn, 0.35
    // gives 3 and is skipped.
    if (o->RadarBlinkTime() > 0 && static_cast<int>(o->RadarBlinkTime() * 10) % 2 != 0) continue;
    Vector3 p = Centre(o);
    float angle = Heading(o);
    int first = 9, outSlot = 22;
    const int relation = FloorRelation(p.y);
    const MapFloors& floors = g_World->Floors();
    // An object on another level is marked at a link between the levels instead, the one nearest
    // to the viewer. Objects below use the up links of the current level, objects above the down
    // links of the next one. Without such a link there is no mark.
    if (relation != 0) {
      const int levelIndex = relation < 0 ? currentFloor_ : currentFloor_ + 1;
      if (levelIndex < 0 || levelIndex >= floors.Count()) continue;
      const MapLevel& level = floors.Level(levelIndex);
      const int links = relation < 0 ? level.NUp : level.NDown;
      if (links <= 0) continue;
      const int link = relation < 0 ? level.NearestUpLink(vp) : level.NearestDownLink(vp);
      p = relation < 0 ? level.upPos[link] : level.downPos[link];
      angle = (relation < 0 ? level.upYaw[link] : level.downYaw[link]) + static_cast<float>(M_PI);
    } else if (r != 1 || StartsWith(o->GetName(), "DM_OutLink_")) {
      // These marks have no direction of their own, so they stay upright.
      first = 12, outSlot = 8, angle = ra;
    }
    unsigned colour;
    int flags, slot;
    if (r == 1) {
      // Steps through the icon's frames eight times per unit of world time: 2.3 gives 18 and slot
      // first, 2.4 gives 19 and slot first + 1.
      slot = first + static_cast<int>(worldTime * 8) % 2;
      colour = gvIsSecondMission.value ? 0x80FFFF00 : 0xFFFFFF00;
      // Once a nearest target is selected, the other mission targets are drawn without flag 0x8.
      flags = !selected || o == selected ? 0x9 : 0x1;
    } else {
      slot = first + static_cast<int>(worldTime * 8) % 3;
      colour = r == 2 ? 0xFF00FFFF : 0xFFFF0000;
      flags = 0x1;
    }
    DrawMarker(p, slot, angle, outSlot, flags, colour, colour);
  }

  // The last argument keeps the viewer's own mark out of the fade between floors.
  DrawMarker(Centre(v), 0, Heading(v), 0, 0x8, kHudWhite, 0x80FF0000, true);
  // Written only here, so the count keeps its last value in frames where Draw leaves the markers
  // out, as it does under EMI.
  gvNumEnemiesInRadar.value = enemies;
}
