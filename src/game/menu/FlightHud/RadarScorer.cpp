/*
 * Draws a radar that turns with the camera around the entity the camera follows: a floor map,
 * sight cones and icons. Each frame Draw picks the floor with SetFloor, then DrawMap stores the
 * centre, scale and angle that WorldToRadar uses to place cones and markers, so this order has to
 * stay. A change of floor is cross-faded through floorFade_, which the map, the cones and most
 * markers share. The map area and one picture per floor are set up in the constructor, the other
 * pictures and frame numbers through GetSetVar.
 */
#include "game/menu/FlightHud/RadarScorer.h"

#include "game/engine3d/OlvexEngWorld.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/global/StrUtil.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/ScorerKinds.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

GVarString gvFileNameMap2D("FileNameMap2D", 0, "2D/Black.tga", "2DMap bitmap file");
GVarInt gvNumRadarIcons("NumRadarIcons", 0, 9, "The number of radar icons");

namespace {

constexpr const char* kBlackMap = "2D/Black.tga";
constexpr float kHalf = 55;
// The distance from the middle of the 110 by 110 square to a corner, 55 times the square root of
// 2.
constexpr float kCornerReach = 77.781746f;

// Gives the radar something to draw with before its picture attributes are set.
CSprite2D* WhiteSprite(unsigned flags) {
  CSprite2D* sprite = new CSprite2D("2D/white.tga", flags);
  sprite->Color = 0xFFFFFFFF;
  return sprite;
}

bool FindDummy(const char* name, Vector3& position) {
  StartDummySearch(name, false);
  char found[64];
  Vector3 angles;
  return NextDummySearchEuler(found, sizeof found, &position, &angles);
}

// Expects a factor from 0 to 1; an alpha of 255 at 0.5 becomes 127.
unsigned ScaleAlpha(unsigned colour, float factor) {
  const unsigned alpha = static_cast<unsigned>(static_cast<float>(colour >> 24) * factor);
  return (colour & 0xFFFFFF) | (alpha & 0xFF) << 24;
}

} // namespace

// The format comes from a game variable and goes to snprintf, so it is checked first: one plain %d
// at most, and %% for a percent sign. "Map%d.tga" with floor 2 gives "Map2.tga", while "%s" or
// "%02d" falls back to the black map.
void RadarMapFileName(const char* format, int floor, char* out, int size) {
  int conversions = 0;
  bool valid = true;
  for (const char* c = format; *c && valid; ++c) {
    if (*c != '%') continue;
    if (c[1] == '%') {
      // Steps over the second percent sign, which would otherwise be read as the start of a
      // conversion.
      ++c;
    } else if (c[1] == 'd' && conversions == 0) {
      ++conversions;
      ++c;
    } else {
      valid = false;
    }
  }
  if (!valid) {
    LogError("ERROR: FileNameMap2D \"%s\" takes one %%d at most\n", format);
    StrCopy(out, kBlackMap, size);
    return;
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  snprintf(out, size, format, floor);
#pragma GCC diagnostic pop
}

RadarScorer::RadarScorer()
    : radar_(WhiteSprite(0x20)), mask_(WhiteSprite(0x20)), icons_(WhiteSprite(0x20)), noise_(WhiteSprite(0x2034)),
      quad_(WhiteSprite(0x2024)) {
  Vector3 a, b;
  // Two dummies mark opposite corners of the map area; without both of them the floor box of the
  // world is used.
  if (FindDummy("DM_2dMap0", a) && FindDummy("DM_2dMap1", b)) {
    originX_ = a.x, originZ_ = a.z;
    extentX_ = b.x - a.x, extentZ_ = b.z - a.z;
  } else {
    float box[6];
    GetWorldFloorBox(box);
    originX_ = box[0], originZ_ = box[2];
    extentX_ = box[3] - box[0], extentZ_ = box[5] - box[2];
  }
  // A map area without extent would divide by zero: it counts as one unit.
  if (!(std::fabs(extentX_) > 0)) extentX_ = 1;
  // The negated comparison catches NaN too. A negative extent is kept, as the divisions work with
  // either sign.
  if (!(std::fabs(extentZ_) > 0)) extentZ_ = 1;
  LoadFloorMaps();
}

RadarScorer::~RadarScorer() {
  for (CSprite2D* sprite : {radar_, mask_, icons_, noise_, quad_}) delete sprite;
  for (CSprite2D* map : floorMaps_) delete map;
}

// At least one map is loaded even without a world or floors, since DrawMap falls back to entry 0.
// A format without %d loads the same picture for each floor.
void RadarScorer::LoadFloorMaps() {
  const int floors = g_World ? g_World->Floors().Count() : 1;
  for (int i = 0; i < (floors > 0 ? floors : 1); ++i) {
    char file[256];
    RadarMapFileName(gvFileNameMap2D.Str(), i, file, sizeof file);
    CSprite2D* map = new CSprite2D(file, 0x2024);
    map->Color = 0xFFFFFFFF;
    floorMaps_.push_back(map);
  }
}

// Moves the point relative to the centre, turns it by the radar's angle and divides by the world
// units per radar unit. At angle 0 and scale 2 a point 10 along x and 20 along z from the centre
// lands at (-5, 10).
Vector2 RadarScorer::WorldToRadar(const Vector3& p) const {
  const float dx = p.x - centreX_, dz = p.z - centreZ_;
  return {-(cosAngle_ * dx - sinAngle_ * dz) / scale_, (cosAngle_ * dz + sinAngle_ * dx) / scale_};
}

// Answers -1 for a height below the floor, 1 for one above the next floor's level and 0 for one in
// between. The top floor has no upper limit, and an unknown floor answers 0.
int RadarScorer::Relation(int floor, float height) const {
  if (!g_World) return 0;
  const MapFloors& floors = g_World->Floors();
  if (floor < 0 || floor >= floors.Count()) return 0;
  if (height < floors.Level(floor).height) return -1;
  if (floor + 1 < floors.Count() && height > floors.Level(floor + 1).height) return 1;
  return 0;
}

// Takes the last floor before the first level that lies above the height: with levels at 0, 10 and
// 20, a height of 12 gives floor 1. Heights below the lowest level still give floor 0.
void RadarScorer::SetFloor(float height) {
  const int count = g_World ? g_World->Floors().Count() : 1;
  int i = 1;
  while (i < count && !(g_World->Floors().Level(i).height > height)) ++i;
  const int floor = i - 1;
  if (floor != currentFloor_) {
    previousFloor_ = currentFloor_;
    // Mirroring the fade avoids a jump when the viewer turns back halfway. If the new floor had
    // reached 0.3, the old one was at 0.7 and goes on from there as the current floor.
    floorFade_ = 1 - floorFade_;
  }
  currentFloor_ = floor;
}

// Heights on the current floor fade in, those on the previous floor fade out while a fade is
// running. For other heights the answer is false and the colour stays as it was.
bool RadarScorer::FloorAlpha(float height, unsigned& colour) const {
  if (Relation(currentFloor_, height) == 0) {
    colour = ScaleAlpha(colour, floorFade_);
    return true;
  }
  if (floorFade_ >= 1 || Relation(previousFloor_, height) != 0) return false;
  colour = ScaleAlpha(colour, 1 - floorFade_);
  return true;
}

void RadarScorer::Draw(int player) {
  // Runs before the checks below, so a fade also finishes while there is nobody to draw the radar
  // for. It takes half a unit of HudStep time.
  floorFade_ += 2 * HudStep(player);
  if (floorFade_ > 1) floorFade_ = 1;
  const HudViewer view = FindHudViewer(player);
  if (!view.cam || !view.cam->IsActive() || !view.target || !view.target->IsType("WithLife")) return;
  WithLife* v = static_cast<WithLife*>(view.target);
  Vector3 centre;
  v->GetCenterPos(centre);
  SetFloor(centre.y);
  HudOut().ClearDepth(x, y, 110, 110);
  HudOut().SetViewport(x, y, 110, 110);
  HudOut().DrawFrame(mask_, maskIndex_, x - 1.5f, y - 7);
  float pitch, yaw;
  view.cam->GetOrbitAng(pitch, yaw);
  const bool emi = v->IsUnderEMI();
  DrawMap(v, yaw, emi);
  DrawCones(v);
  // The frame starts left of and above the square, and markers may reach past it, so both need the
  // full screen again.
  HudOut().ResetViewport();
  HudOut().DrawFrame(radar_, radarIndex_, x - 9, y - 7);
  if (!emi) DrawMarkers(v);
}

void RadarScorer::DrawMap(Obj* v, float camYaw, bool emi) {
  scale_ = mapScale_;
  // Speed raises the scale, so a faster ship sees a wider area.
  if (v->IsType("Car")) scale_ += static_cast<Car*>(v)->Speed * mapScaleFactor_;
  // A scale of 0 or less would put every point at infinity.
  if (!(scale_ > 0)) scale_ = 1;
  Vector3 centre;
  v->GetCenterPos(centre);
  centreX_ = centre.x, centreZ_ = centre.z;
  angle_ = camYaw + static_cast<float>(M_PI);
  cosAngle_ = std::cos(angle_), sinAngle_ = std::sin(angle_);

  float u, w;
  if (emi) {
    // A new random offset from -1 to 1 in each frame makes the noise picture jump.
    u = Random15() / 32767.0f * 2 - 1;
    w = Random15() / 32767.0f * 2 - 1;
  } else {
    u = (centreX_ - originX_) / extentX_;
    w = (centreZ_ - originZ_) / extentZ_;
  }
  // The reach of a corner as a fraction of the map picture: with scale 2 and an extent of 1000 it
  // is about 0.156.
  const float du = scale_ * kCornerReach / extentX_, dv = scale_ * kCornerReach / extentZ_;
  // The square on the screen stays fixed and the picture is turned under it. These are the
  // directions of two neighbouring corners, 135 and 225 degrees from the radar's angle; the other
  // two lie opposite and use the same terms with a minus. The result agrees with WorldToRadar,
  // which keeps markers in place on the map.
  const float a1 = angle_ + 2.3561945f, a2 = angle_ + 3.9269907f;
  const float quad[8] = {-kHalf, -kHalf, kHalf, -kHalf, kHalf, kHalf, -kHalf, kHalf};
  float tex[8];
  if (emi) {
    const float t[8] = {u, w, u, w + 1, u + 1, w + 1, u + 1, w};
    std::copy(t, t + 8, tex);
  } else {
    const float t[8] = {u + du * std::sin(a1), w + dv * std::cos(a1), u + du * std::sin(a2), w + dv * std::cos(a2),
                        u - du * std::sin(a1), w - dv * std::cos(a1), u - du * std::sin(a2), w - dv * std::cos(a2)};
    std::copy(t, t + 8, tex);
  }
  auto draw = [&](CSprite2D* sprite, int alpha) {
    sprite->ScaleX = sprite->ScaleY = 1;
    sprite->PosX = x + kHalf, sprite->PosY = y + kHalf;
    sprite->Color = static_cast<unsigned>(alpha) << 24 | 0xFFFFFF;
    HudOut().DrawPrimitive(sprite, quad, tex, nullptr, 4, 6);
  };
  if (emi) {
    draw(noise_, 164);
    return;
  }
  auto map = [&](int floor) {
    return floorMaps_[floor >= 0 && floor < static_cast<int>(floorMaps_.size()) ? floor : 0];
  };
  if (floorFade_ < 1) {
    // The two alphas add up to 164: at a fade of 0.25 the old floor gets 123 and the new one 41.
    draw(map(previousFloor_), 164 - static_cast<int>(floorFade_ * 164));
    draw(map(currentFloor_), static_cast<int>(floorFade_ * 164));
  } else {
    draw(map(currentFloor_), 164);
  }
}

void RadarScorer::DrawCones(WithLife* v) {
  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot()) {
    if (e == v || !e->IsActive() || !(HudKinds(e) & kHudLife)) continue;
    WithLife* life = static_cast<WithLife*>(e);
    const int kind = life->Arrow().ConeStatus;
    if (kind == 0) continue;
    // DrawCone uses the kind as an index into three colours, so others must be stopped here. The
    // flag limits the log to one line per radar rather than one per frame.
    if (kind < 1 || kind > 3) {
      if (!coneKindLogged_) LogError("ERROR: %s: sight cone kind %d outside 1..3\n", e->GetName(), kind);
      coneKindLogged_ = true;
      continue;
    }
    Vector3 heading;
    life->GetHeadingAng(heading);
    DrawCone(life, angle_ - heading.y + static_cast<float>(M_PI));
  }
}

void RadarScorer::DrawCone(WithLife* e, float h) {
  static const unsigned kColours[] = {0xFF00FF00, 0xFFFFFF00, 0xFFFF0000};
  const ArrowIndicator& arrow = e->Arrow();
  Vector3 p;
  e->GetCenterPos(p);
  unsigned colour = kColours[arrow.ConeStatus - 1];
  if (!FloorAlpha(p.y, colour)) return;
  const float f = arrow.ConeFOV;
  const float c = std::cos(f / 2);
  // Lengthens the sides so that the middle of the far edge lies at ConeDist: a distance of 10 with
  // 60 degrees gives sides of about 11.5. Near 180 degrees the cosine goes to 0 and the plain
  // distance is used.
  const float reach = std::fabs(c) > 1e-6f ? arrow.ConeDist / c : arrow.ConeDist;
  const Vector2 r = WorldToRadar(p);
  const float px = r.x + x + kHalf, py = r.y + y + kHalf, b = reach / scale_;
  const float tri[6] = {px, py, px + b * std::sin(h + f / 2), py + b * std::cos(h + f / 2),
                        px + b * std::sin(h - f / 2), py + b * std::cos(h - f / 2)};
  // Full colour at the tip and alpha 0 at the far corners make the cone fade out with distance.
  const D3DCOLOR colours[3] = {colour, colour & 0xFFFFFF, colour & 0xFFFFFF};
  // The points are already in screen coordinates, so the sprite must add no position of its own.
  quad_->PosX = quad_->PosY = 0;
  quad_->ScaleX = quad_->ScaleY = 1;
  HudOut().DrawPrimitive(quad_, tri, nullptr, colours, 3, 6);
}

// Inside the rim a marker uses its inner slot and colour; beyond it, it is hidden or pulled onto
// the rim with the outer ones, as the flags say. With keepAlpha the marker shows on whatever floor
// it is and takes no part in the floor fade.
void RadarScorer::DrawMarker(const Vector3& w, int inSlot, float angle, int outSlot, int flags, unsigned inColour,
                             unsigned outColour, bool keepAlpha) {
  if (!keepAlpha) {
    // Asks only whether the floor is visible at all; the real colour is faded further down, once
    // it is known.
    unsigned probe = 0xFF000000;
    if (!FloorAlpha(w.y, probe)) return;
  }
  Vector2 r = WorldToRadar(w);
  const float d = std::sqrt(r.x * r.x + r.y * r.y);
  float size = 1, markerAngle;
  int slot;
  unsigned colour;
  if (d <= kRim) {
    slot = inSlot, colour = inColour, markerAngle = angle - angle_;
  } else {
    if (flags & RADAR_HIDE_OUT) return;
    // Shortens the vector to the rim without changing its direction. Pointing outwards wins over
    // keeping the angle when both flags are set, and with neither the icon is upright.
    r.x *= kRim / d, r.y *= kRim / d;
    markerAngle = flags & RADAR_POINT_OUT ? -std::atan2(r.x, r.y) : flags & RADAR_KEEP_ANGLE ? angle - angle_ : 0;
    if (flags & RADAR_DOUBLE) size = 2;
    slot = outSlot, colour = outColour;
    if (flags & RADAR_FADE_OUT) {
      const int beyond = static_cast<int>(d - kRim);
      // Both terms are at least 0; a factor of 0 leaves nothing to fade.
      const int divisor = beyond + outAlphaFactor_;
      // The alpha falls with the distance past the rim: with a factor of 20, a marker 20 beyond it
      // goes from 255 to 127.
      const unsigned alpha = divisor > 0 ? (colour >> 24) * static_cast<unsigned>(outAlphaFactor_) / divisor : 0;
      colour = (colour & 0xFFFFFF) | (alpha & 0xFF) << 24;
    }
  }
  if (slot < 0 || slot >= kIcons) return;
  // Too faint to be worth drawing. The floor fade comes after this test, so a marker that is just
  // fading in is not dropped.
  if ((colour >> 24) < 10) return;
  if (!keepAlpha) FloorAlpha(w.y, colour);
  const Vector2 corners[4] = {{-9, -9}, {9, -9}, {9, 9}, {-9, 9}};
  const float c = std::cos(markerAngle), s = std::sin(markerAngle);
  float quad[8];
  for (int i = 0; i < 4; ++i) {
    const Vector2& k = corners[i];
    // Turns the 18 by 18 icon around its middle; a size of 2 makes it 36 by 36.
    quad[2 * i] = (k.x * c - k.y * s) * size, quad[2 * i + 1] = (k.x * s + k.y * c) * size;
  }
  float tex[8];
  if (!HudFrameQuad(icons_, iconFrames_[slot], tex)) return;
  icons_->ScaleX = icons_->ScaleY = 1;
  icons_->PosX = x + kHalf + r.x, icons_->PosY = y + kHalf + r.y;
  icons_->Color = colour;
  HudOut().DrawPrimitive(icons_, quad, tex, nullptr, 4, 6);
}

int RadarScorer::GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) {
  using namespace hud_var;
  if (!strcasecmp(varName, "RadarSprite")) return SpriteFile(radar_, set, text, 3, 0x10060);
  if (!strcasecmp(varName, "MaskSprite")) return SpriteFile(mask_, set, text, 2, 0x11040);
  if (!strcasecmp(varName, "NoiseSprite")) return SpriteFile(noise_, set, text, 3, 0x2034);
  if (!strcasecmp(varName, "IconsSprite")) return SpriteFile(icons_, set, text, 3, 0x64);
  // A negative answer means the name was not recognised, and it is passed on to Match and then to
  // the base class.
  int answer = FrameTable(varName, "Icon", iconFrames_, kIcons, iconAc_, set, integer);
  if (answer < 0)
    answer = Match(varName, set, number, integer, {{"Map2dScale", &mapScale_}, {"Map2dScaleFactor", &mapScaleFactor_}},
                   {{"OutAlphaFactor", &outAlphaFactor_}, {"RadarIndex", &radarIndex_}, {"MaskIndex", &maskIndex_}});
  return answer >= 0 ? answer : ScorerItem::GetSetVar(varName, set, text, number, integer);
}

// Each level starts with the default map picture.
static void ResetRadarMap() { gvFileNameMap2D.value.Assign(gvFileNameMap2D.def.Str()); }

namespace {
// The reset function is registered along with the kind, and the constructor reads the file name it
// restores.
const ScorerKind g_radarKind("Radar", MakeScorerItem<RadarScorer>, ResetRadarMap);
} // namespace
