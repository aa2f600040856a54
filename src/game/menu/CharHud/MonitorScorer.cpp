/*
 * Chooses each frame what the small screen shows: a script's requested head first, then the
 * target's own head, then a live view of the target. Draw stores the frame's times and settles the
 * request before DrawPanel runs, since the later steps read both. Two shared values drive the
 * effects: picture_ runs from 0 (off) to 1 (fully on) and decides between the switching effect and
 * the typed text, while noise_ sets the strength of the static. GetSetVar lets scripts configure
 * sprites, fonts, icons and text.
 */
#include "game/menu/CharHud/MonitorScorer.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Char/WalkChar.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/StrUtil.h"
#include "game/menu/CharHud/HeadMonitorRequest.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerKinds.h"
#include "game/world/SpeechText.h"
#include "game/world/World.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

GVarString gvFirstPhotoMessage("FirstPhotoMessage", 0, "", "Message that appears every time you must to use the camere");

namespace {

constexpr float kMonitorHeadFov = 0.87266463f; // 50 degrees
constexpr float kMonitorLiveFov = 0.34906584f; // 20 degrees
// The screen's width over its height, 118 / 96.
constexpr float kMonitorAspect = 1.2291666f;

// Starts every sprite as plain white until a script names a file; the monitor owns the result and
// deletes it.
CSprite2D* MonitorSprite(int blendMode, unsigned flags) {
  auto* sprite = new CSprite2D("2D/white.tga", nullptr, blendMode, flags);
  sprite->Color = kHudWhite;
  return sprite;
}

// Gives an empty string, never null, so callers can test the first character or copy it straight
// away.
const char* MonitorEntityText(Entity* e, const char* attribute) {
  const char* value = "";
  if (!e->GetSetString(attribute, &value, false) || !value) return "";
  return value;
}

} // namespace

MonitorScorer::MonitorScorer()
    : camera_(new CEngCamera), smallFont_(GetFontByName("Terminal8")), bigFont_(GetFontByName("Horatio")),
      weapon_(MonitorSprite(3, 0x10000)), panel_(MonitorSprite(3, 0x10000)), mask_(MonitorSprite(3, 0x10000)),
      frame_(MonitorSprite(3, 0x10000)), static_(MonitorSprite(3, 0x10000)), objective_(MonitorSprite(3, 0x10000)),
      noiseSprite_(MonitorSprite(3, 0x2030)), screen_(MonitorSprite(3, 0x2024)) {
  objective_->Color = 0xFFFFFF;
}

MonitorScorer::~MonitorScorer() {
  // Without this the active camera would still point at the one deleted on the next line.
  if (GetActiveCamera() == camera_) SetActiveCamera(nullptr);
  delete camera_;
  for (CSprite2D* s : {weapon_, panel_, mask_, frame_, static_, objective_, noiseSprite_, screen_}) delete s;
}

// Tells the two failures of Select apart by whether a head is still held. When it is gone, the
// screen goes dark, and forgetting lastViewed_ makes the next live view count as a new target, so
// its description is typed again.
void MonitorScorer::SelectHead(const char* headName) {
  if (head_.Select(player, headName, true, "Monitor")) return;
  if (head_.Head()) return; // a head without animations keeps the last one
  lastViewed_ = nullptr;
  picture_ = 0;
  typingTime_ = 0;
}

void MonitorScorer::SetText(const char* text) { StrCopy(text_, text ? text : "", sizeof text_); }

// Lets a request live as long as the speech text is up. The head is selected when the name differs
// from the one held, but the animation is compared on every call, so a script can change it in
// mid-speech.
void MonitorScorer::FollowRequest() {
  HeadMonitorRequest& request = PendingHeadMonitor();
  if (IsSpeechTextShown() && request.head[0]) {
    if (!head_.Head() || strcmp(head_.Head()->name, request.head) != 0) {
      SelectHead(request.head);
      // SelectHead leaves these alone when it succeeds; zeroing them makes the new head switch on
      // from dark and its message type from the start.
      picture_ = 0;
      typingTime_ = 0;
      // A level of 1 gives static at alpha 128 without the "NO SIGNAL" text, which needs more than
      // 1.
      noise_ = request.animation < 0 ? 1 : 0;
      SetText(request.message);
    }
    // The absolute value of INT_MIN doesn't fit an int, so it becomes INT_MAX, which SetAnim
    // refuses as out of range. An ordinary -3 plays animation 3.
    const int animation = request.animation == INT_MIN ? INT_MAX : std::abs(request.animation);
    if (head_.Head() && head_.Anim() != animation) head_.SetAnim(animation, "Monitor");
    return;
  }
  // Without a live request the head is dropped on each frame, so ShowTargetHead has to select the
  // target's again before anything is drawn.
  head_.Clear();
  // Emptying the name makes this run once per request, so a text set later isn't wiped on the
  // following frames.
  if (request.head[0]) {
    request.head[0] = 0;
    text_[0] = 0;
  }
}

void MonitorScorer::Draw(int player) {
  dt_ = HudStep(player);
  clock_ = HudTime(player);
  gameTime_ = static_cast<float>(ScorerGameTime());
  // Comes before the viewer checks, so a request also ends while there is nobody to draw for.
  FollowRequest();
  const HudViewer view = FindHudViewer(player);
  if (!view.cam || !view.target || !view.target->IsType("WithLife")) return;
  DrawPanel(view.target);
}

// A ship knows its target by name, which is looked up in the world, while a walker holds the
// entity itself. The result is null when there is no target or it isn't a WithLife, and callers
// must allow for that.
WithLife* MonitorScorer::FindTarget(Obj* viewer) const {
  const char* targetName = "";
  Entity* linked = nullptr;
  if (viewer->IsType("Car"))
    targetName = static_cast<Car*>(viewer)->Targets().GetTarget();
  else if (viewer->IsType("WalkChar"))
    linked = static_cast<WalkChar*>(viewer)->Control().GetTarget();
  Entity* e = linked ? linked : (*targetName && g_World ? g_World->FindEntity(targetName) : nullptr);
  return e && e->IsType("WithLife") ? static_cast<WithLife*>(e) : nullptr;
}

void MonitorScorer::ShowTargetHead(WithLife* target) {
  const char* headName = MonitorEntityText(target, "HeadModel");
  // A script's request outranks the target's own head.
  if (PendingHeadMonitor().head[0] || !*headName) return;
  if (!head_.Head() || strcmp(head_.Head()->name, headName) != 0) {
    SelectHead(headName);
    noise_ = 0;
    head_.SetAnimIndex(0);
    // Going straight to 1 skips the switching-on effect that a requested head gets.
    picture_ = 1;
    SetText(MonitorEntityText(target, "Descriptor"));
  }
  if (head_.Head() && head_.Anim() != target->HeadAnimIndex) head_.SetAnim(target->HeadAnimIndex, "Monitor");
}

// The order of the steps matters: the panel reaches outside the screen, so it is drawn before the
// viewport narrows; the picture comes next, then the text or switching effect over it. The
// viewport is reset before the bracket, which can lie anywhere on the player's view.
void MonitorScorer::DrawPanel(Obj* viewer) {
  Car* ship = viewer->IsType("Car") ? static_cast<Car*>(viewer) : nullptr;
  HudOut().DrawFrame(panel_, panelIndex_, x - 5.5f, y - 5.5f);
  HudOut().ClearDepth(x, y, kWidth, kHeight);
  HudOut().SetViewport(x, y, kWidth - 0.5f, kHeight - 0.5f);
  // One mask frame serves all four corners by being turned and mirrored; Mirror is then put back
  // to 0 for later draws.
  HudOut().DrawFrameEx(mask_, maskIndex_, x - 5.5f, y - 5.5f, 0, 0);
  HudOut().DrawFrameEx(mask_, maskIndex_, x + 96.5f, y - 5.5f, 1, 0);
  HudOut().DrawFrameEx(mask_, maskIndex_, x - 5.5f, y + 74.5f, 0, 2);
  HudOut().DrawFrameEx(mask_, maskIndex_, x + 96.5f, y + 74.5f, 1, 1);
  mask_->Mirror = 0;

  WithLife* target = FindTarget(viewer);
  if (target) ShowTargetHead(target);
  unsigned textColour = 0xAEFFAE;
  if (HeadModel* head = head_.Head()) {
    // At 3 a second the picture is fully on after a third of a second.
    picture_ = std::min(picture_ + 3 * dt_, 1.0f);
    // Adding 1 to the cosine keeps the camera between 0 and 50 above the head's height, never
    // below it.
    const Vector3 offset{25 * std::sin(gameTime_), 25 * (std::cos(gameTime_ / 2) + 1), -5 * head->radius};
    head_.Render(camera_, offset, kMonitorHeadFov, kMonitorAspect, dt_);
  } else if (target) {
    DrawLiveView(viewer, target, textColour);
  } else {
    // With nothing to show, a full picture jumps to 0.5 and then runs down to 0 in a quarter of a
    // second, which DrawSwitching shows as an image collapsing to a line and then a point.
    picture_ = picture_ <= 0 ? 0 : picture_ > 0.5f ? 0.5f : picture_ - 2 * dt_;
  }
  // Overrides whatever the branches above decided: 0.9 gives strong static (alpha 115) but stays
  // under the level for "NO SIGNAL", and a full picture_ makes DrawTyping draw it, with no text.
  if (ship && ship->IsUnderEMI()) {
    noise_ = 0.9f;
    picture_ = 1;
    text_[0] = 0;
  }
  DrawPossessIcon(viewer, target);
  if (picture_ >= 1)
    DrawTyping(target, textColour);
  else
    DrawSwitching();
  HudOut().ResetViewport();
  if (ship) DrawBracket(target);
}

// Shows the target through the monitor's own camera. While targetView_ is off, noise_ counts
// seconds: static appears above 0.1, "NO SIGNAL" above 1, and from 2 on the picture runs down to
// nothing. While it is on, noise_ is held at 0 and the picture rises to full. textColour is handed
// back for DrawTyping.
void MonitorScorer::DrawLiveView(Obj* viewer, WithLife* target, unsigned& textColour) {
  Car* ship = viewer->IsType("Car") ? static_cast<Car*>(viewer) : nullptr;
  const bool green = target->Arrow().TgType == ArrowIndicator::kGreen;
  textColour = green ? 0xAEFFAE : 0xEEFFAE;
  const unsigned dimColour = green ? 0x578057 : 0x778057;
  if (noise_ < 2)
    picture_ = std::min(picture_ + 3 * dt_, 1.0f);
  else
    picture_ = picture_ > 0.5f ? 0.5f : std::max(picture_ - dt_, 0.0f);
  noise_ = targetView_ ? 0 : noise_ + dt_;
  Car* targetShip = target->IsType("Car") ? static_cast<Car*>(target) : nullptr;
  CEngCamera* active = GetActiveCamera();
  if (picture_ > 0.5f && active) {
    if (ship && targetShip && targetShip->RadarShow != 0) {
      // The alpha falls from 127 to 0 and climbs back to 128 over each half unit of clock_, so the
      // tint pulses smoothly.
      const unsigned alpha = static_cast<unsigned>(std::abs(255 - static_cast<int>(clock_ * 1024) % 512) / 2);
      screen_->Color = alpha << 24 | (targetShip->RadarShow == 1 ? 0xFFFF80u : 0x80FFFFu);
      screen_->ScaleX = kWidth, screen_->ScaleY = kHeight;
      HudOut().DrawFrame(screen_, 0, x, y);
    }
    Vector3 centre;
    target->GetCenterPos(centre);
    Vector3 u{centre.x - active->position.x, centre.y - active->position.y, centre.z - active->position.z};
    const float d = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    // When the active camera sits exactly at the centre, u stays zero and the division is skipped.
    if (d > 0) u.Set(u.x / d, u.y / d, u.z / d);
    float r;
    if (ship)
      r = 2000 * (1 - std::exp(-0.00075f * d));
    else if (targetShip && targetShip->GetModel()->HasModel())
      r = 7.5f * targetShip->GetModel()->GetRadius();
    else
      r = 10 * target->GetRadius();
    camera_->CopyFrom(*active);
    camera_->SetTargetMode(true);
    camera_->aspect = kMonitorAspect;
    // Backing off from the centre along u shows the target from the same side as the active camera
    // sees it.
    camera_->position.Set(centre.x - r * u.x, centre.y - r * u.y, centre.z - r * u.z);
    camera_->target = centre;
    camera_->fov = kMonitorLiveFov;
    SetActiveCamera(camera_);
    target->RenderModel();
    SetActiveCamera(active);
  }
  // lastViewed_ is compared and never dereferenced. A new target sets picture_ to 0.5 and noise_
  // to 2, so the screen dips first; it then recovers if targetView_ is on and goes dark if not.
  if (target != lastViewed_) {
    lastViewed_ = target;
    SetText(MonitorEntityText(target, "Descriptor"));
    picture_ = 0.5f;
    typingTime_ = 0;
    noise_ = 2;
  }
  // The life figure and weapon icon are for viewers in a ship; a walker gets the picture alone.
  if (!ship) return;
  char life[16];
  snprintf(life, sizeof life, "%d", target->Life);
  const unsigned colour = 0xFF000000u | (ship->Targets().IsStale() ? textColour : dimColour);
  HudOut().Print(bigFont_, x + 8, y + 6, 0, colour, true, life);
  if (targetShip) DrawWeaponIcon(targetShip);
}

// An upgrade's icon goes before the weapon's own. Frames below 1 mean that no icon is set, so a
// missing upgrade icon falls back to the weapon's, and if that is missing too nothing is drawn.
void MonitorScorer::DrawWeaponIcon(Car* ship) {
  const int weapon = ship->Weapons().GetAcWeap();
  const int upgrade = ship->Weapons().GetUpgrade(weapon);
  int frame = upgrade >= 1 ? HudFrameAt(upgradeIcons_, kUpgrades, upgrade) : 0;
  if (frame < 1) frame = HudFrameAt(weaponIcons_, kWeapons, weapon);
  if (frame >= 1) HudOut().DrawFrame(weapon_, frame, x + weaponOffX_, y + weaponOffY_);
}

void MonitorScorer::DrawPossessIcon(Obj* viewer, WithLife* target) {
  if (!viewer->IsType("WalkChar") || !target || !target->IsType("WalkChar") || canPossessIndex_ < 1) return;
  const float k = static_cast<float>(static_cast<int>(clock_ * 1024) % 512) / 512;
  // Turns the sawtooth k into a triangle: 0.25 and 0.75 both give 0.5, and 0.5 gives the peak of
  // 1.
  const float m = k < 0.5f ? 2 * k : 1 - 2 * (k - 0.5f);
  // A target that can be possessed pulses between alpha 92 and 156 and so stays visible; any other
  // fades out fully, from 128 to 0.
  if (static_cast<WalkChar*>(target)->CanPossess(true))
    objective_->Color = static_cast<unsigned>(92 + static_cast<int>(64 * m)) << 24 | 0xFBF1AE;
  else
    objective_->Color = static_cast<unsigned>(static_cast<int>(128 * m)) << 24 | 0xFF2020;
  HudOut().DrawFrame(objective_, canPossessIndex_, x + 96, y + 12);
}

void MonitorScorer::SetTextVar(const char* varName, const char* value) {
  // Only the first character counts: "1" turns the view on, while null, empty or anything else
  // turns it off.
  if (!strcasecmp(varName, "TargetView")) targetView_ = value && value[0] == '1';
}

int MonitorScorer::GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) {
  using namespace hud_var;
  // Each row ties a script name to its sprite member and to the blend mode and flags its file is
  // loaded with, so one loop serves them all.
  static const struct {
    const char* name;
    CSprite2D* MonitorScorer::*sprite;
    int blendMode;
    unsigned flags;
  } kSprites[] = {{"PanelSprite", &MonitorScorer::panel_, 3, 0x10040},
                  {"MaskSprite", &MonitorScorer::mask_, 2, 0x11040},
                  {"FrameSprite", &MonitorScorer::frame_, 3, 0x10060},
                  {"ObjetiveSprite", &MonitorScorer::objective_, 3, 0x10048},
                  {"StaticSprite", &MonitorScorer::static_, 3, 0x2064},
                  {"NoiseSprite", &MonitorScorer::noiseSprite_, 3, 0x2030},
                  {"WeaponSprite", &MonitorScorer::weapon_, 3, 0x10040}};
  for (const auto& row : kSprites) {
    if (strcasecmp(varName, row.name) != 0) continue;
    const int answer = SpriteFile(this->*row.sprite, set, text, row.blendMode, row.flags);
    if (answer && row.sprite == &MonitorScorer::objective_) objective_->Color = 0xFFFFFF;
    return answer;
  }
  if (!strcasecmp(varName, "BigFont")) return FontName(bigFont_, set, text);
  if (!strcasecmp(varName, "SmallFont")) return FontName(smallFont_, set, text);
  if (!strcasecmp(varName, "HeadModel")) {
    if (!set || !text || !*text) return VAR_NONE;
    SelectHead(*text);
    return VAR_TEXT;
  }
  if (!strcasecmp(varName, "HeadAnimIndex")) {
    if (!integer) return VAR_NONE;
    if (set)
      head_.SetAnim(*integer, "Monitor");
    else
      *integer = head_.Anim();
    return VAR_INT;
  }
  if (!strcasecmp(varName, "Text")) {
    if (!text) return VAR_NONE;
    // Reading hands out the monitor's own buffer, so the string changes with the next SetText.
    if (!set) {
      *text = text_;
      return VAR_TEXT;
    }
    SetText(*text);
    // A new text switches the screen on again and is typed from its first character.
    picture_ = typingTime_ = 0;
    return VAR_TEXT;
  }
  if (!strcasecmp(varName, "TargetView")) return scorer_var::Flag(targetView_, set, integer);
  if (!strcasecmp(varName, "WeaponIconScale")) {
    if (!number) return VAR_NONE;
    if (set)
      weapon_->ScaleX = weapon_->ScaleY = static_cast<float>(*number);
    else
      *number = weapon_->ScaleX;
    return VAR_NUMBER;
  }
  // A negative answer means "not my variable", so the name passes from one table to the next and
  // at last to the base class.
  int answer = FrameTable(varName, "WeaponIcon", weaponIcons_, kWeapons, weaponAc_, set, integer);
  if (answer < 0) answer = FrameTable(varName, "UpgradeIcon", upgradeIcons_, kUpgrades, upgradeAc_, set, integer);
  if (answer < 0)
    answer = Match(varName, set, number, integer,
                   {{"Noise", &noise_}, {"WeaponOffX", &weaponOffX_}, {"WeaponOffY", &weaponOffY_}},
                   {{"PanelIndex", &panelIndex_},
                    {"MaskIndex", &maskIndex_},
                    {"FrameIndex", &frameIndex_},
                    {"ObjetiveIndex", &objectiveIndex_},
                    {"ObjetiveChargeIndex", &objectiveChargeIndex_},
                    {"ObjetiveBlackIndex", &objectiveBlackIndex_},
                    {"ObjetiveWhiteIndex", &objectiveWhiteIndex_},
                    {"StaticIndex", &staticIndex_},
                    {"CanPossessIndex", &canPossessIndex_},
                    {"CanPossessGlowIndex", &canPossessGlowIndex_}});
  return answer >= 0 ? answer : ScorerItem::GetSetVar(varName, set, text, number, integer);
}

// Nothing of the last level's talking head carries over.
static void ResetHeadMonitor() { SetScorerHeadMonitor("", "", 1); }

namespace {
// The reset is registered with the kind; its animation 1 is also the index a new HeadView starts
// with.
const ScorerKind g_monitorKind("Monitor", MakeScorerItem<MonitorScorer>, ResetHeadMonitor);
} // namespace
