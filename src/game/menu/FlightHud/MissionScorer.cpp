// The HUD's small mission map: a background with up to three coloured
// status icons and a pin; a raised status can blink for a while and show
// solid for a while, naming the station of the next mission meanwhile.
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/AppState.h"
#include "game/global/Language.h"
#include "game/menu/MissionState.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerKinds.h"
#include "game/menu/SpriteScorer.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

GVarFloat gvNextMissionFirstLineOffsetPC("NextMissionFirstLineOffsetPC", 0, 60, "Next mission first line offset PC");
GVarFloat gvNextMissionSecondLineOffsetPC("NextMissionSecondLineOffsetPC", 0, 80,
                                          "Next mission second line offset PC");
GVarFloat gvNextMissionFirstLineOffsetXBox("NextMissionFirstLineOffsetXBox", 0, 4,
                                           "Next mission first line offset XBox");
GVarFloat gvNextMissionSecondLineOffsetXBox("NextMissionSecondLineOffsetXBox", 0, 24,
                                            "Next mission second line offset XBox");

namespace {

// The time in blinkRemaining that must pass before the map toggles between shown and hidden.
constexpr float kMissionBlinkStep = 0.15f;
// Offsets from the item's corner to the middle of each icon, as Draw sets the pivot to 0.5 for
// them.
constexpr float kMissionIconX[MissionState::kStatuses] = {23.5f, 17, 31};
constexpr float kMissionIconY[MissionState::kStatuses] = {40, 32.5f, 32.5f};
constexpr unsigned kMissionStatusColour[MissionState::kStatuses] = {0xFFFF20, 0xFF4020, 0x2577FF};

class MissionScorer : public SpriteScorer {
public:
  MissionScorer() {
    tab_ = new CSprite2D("2D/white.tga", nullptr, 0x20);
    tab_->Color = kHudWhite;
  }
  ~MissionScorer() override { delete tab_; }

  void Draw(int player) override;
  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override;

private:
  void DrawStationText();

  CFont* font_ = GetFontByName("Horatio");
  HeapString forcedMap_{""};
  int backIndex_ = 0, primaryIndex_ = 0, secondaryIndex_ = 0;
  unsigned textColour_ = 0;
  CSprite2D* tab_ = nullptr;
  int tabIndex_ = 0;
  int tabBlendMode_ = 0;
};

// Both timers live in the shared MissionState and are counted down here, so they stand still while
// the item is not drawn or has no sprite. They can run together: the blink then hides the map in
// its off phase while the solid time keeps running out.
void MissionScorer::Draw(int player) {
  MissionState& state = Missions();
  const float dt = HudStep(player);
  if (!sprite) return;
  unsigned alpha = 128;
  // The alpha is chosen before the step is taken off. With 0.01 left and a step of 0.016 this
  // frame is still drawn at 255, but the station text below already sees a negative time and is
  // dropped.
  if (state.solidRemaining > 0) {
    alpha = 255;
    state.solidRemaining -= dt;
  }
  sprite->Color = kHudWhite;
  if (state.blinkRemaining > 0) {
    state.blinkRemaining -= dt;
    // The timer counts down, so lastToggle is the larger value. A BlinkTime of 2 sets lastToggle
    // to 2; at 1.84 the difference is 0.16, the phase flips and lastToggle becomes 1.84.
    if (state.lastToggle - state.blinkRemaining > kMissionBlinkStep) {
      state.blinkPhase ^= 1;
      state.lastToggle = state.blinkRemaining;
    }
    // The off phase skips the whole map, and leaves the station text neither drawn nor cleared.
    if (state.blinkPhase == 1) return;
  } else {
    state.blinkPhase = 0;
  }
  const char* caption = GetLangStr("NextMissionMapText");
  // The text needs a raised first status, solid time left and both strings filled. Otherwise it is
  // thrown away, so a station name assigned without solid time running is gone after the next
  // visible draw.
  if (state.status[0] && state.solidRemaining > 0 && *state.stationText.Str() && caption && *caption)
    DrawStationText();
  else
    state.stationText.Assign("");

  sprite->PivotX = sprite->PivotY = 0;
  sprite->Color = alpha << 24 | 0xFFFFFF;
  if (backIndex_ != 0) HudOut().DrawFrame(sprite, backIndex_, x, y);
  // The background hangs from its top left corner, while the icons and the pin are placed by their
  // middle.
  sprite->PivotX = sprite->PivotY = 0.5f;
  for (int i = 0; i < MissionState::kStatuses; ++i) {
    if (!state.status[i]) continue;
    sprite->Color = alpha << 24 | kMissionStatusColour[i];
    HudOut().DrawFrame(sprite, i == 0 ? primaryIndex_ : secondaryIndex_, x + kMissionIconX[i], y + kMissionIconY[i]);
  }
  sprite->Color = alpha << 24 | 0xC8D2FF;
  HudOut().DrawFrame(sprite, gvIsXbox.value ? 5 : 4, x + 24, y + 16);
}

void MissionScorer::DrawStationText() {
  const char* caption = GetLangStr("NextMissionMapText");
  const char* station = Missions().stationText.Str();
  float tx = static_cast<float>(gvScorerMarginH.value) + 6;
  float first = y + gvNextMissionFirstLineOffsetPC.value, second = y + gvNextMissionSecondLineOffsetPC.value;
  if (gvIsXbox.value) {
    // Here the text starts to the right of the item, past its full width or, when highRes is 1,
    // half of it.
    tx = (highRes == 1 ? w / 2 : w) + static_cast<float>(gvScorerMarginH.value) + 11;
    first = y + gvNextMissionFirstLineOffsetXBox.value, second = y + gvNextMissionSecondLineOffsetXBox.value;
  }
  if (!font_) return;
  // A tab index of 0 means no box. Both lines are measured first so that the box fits the wider
  // one: widths of 80 and 120 give a box 132 wide that starts 6 left of the text.
  if (tabIndex_ > 0) {
    float w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    font_->GetTextSize(&w1, &h1, tx, first, "%s", caption);
    font_->GetTextSize(&w2, &h2, tx, second, "%s", station);
    HudOut().DrawBox(tab_, tabIndex_, tx - 6, first - 2, std::max(w1, w2) + 12, h1 + h2 + 2);
  }
  const unsigned colour = 0xFF000000u | (textColour_ & 0xFFFFFF);
  HudOut().Print(font_, tx, first, 0, colour, false, caption);
  HudOut().Print(font_, tx, second, 0, colour, false, station);
}

int MissionScorer::GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) {
  using namespace hud_var;
  MissionState& state = Missions();
  // Only the first eight characters count, and their case matters. The name is handed on when
  // Status0 is written, so ForceMap has to be set before that.
  if (!strncmp(varName, "ForceMap", 8)) {
    if (!set || !text || !*text) return VAR_NONE;
    forcedMap_.Assign(*text);
    return VAR_TEXT;
  }
  if (!strcasecmp(varName, "BlinkTime")) {
    const int answer = scorer_var::Number(state.blinkRemaining, set, number);
    // The step must be measured from the new time. With an old lastToggle of 0.2 and a new time of
    // 3, the map would not toggle until less than 0.05 was left.
    if (set && answer) state.blinkPhase = 0, state.lastToggle = state.blinkRemaining;
    return answer;
  }
  if (!strcasecmp(varName, "SolidTime")) return scorer_var::Number(state.solidRemaining, set, number);
  for (int i = 0; i < MissionState::kStatuses; ++i) {
    // Builds "Status0", "Status1" and so on; one digit is enough for indexes up to 9.
    const char statusName[] = {'S', 't', 'a', 't', 'u', 's', static_cast<char>('0' + i), 0};
    if (strcasecmp(varName, statusName) != 0) continue;
    const int answer = scorer_var::Int(state.status[i], set, integer);
    if (!set || !answer) return answer;
    // Writing 0 stamps the time as well.
    state.statusTime[i] = HudTime(player);
    if (i == 0) state.UpdateStationText(state.status[0], forcedMap_.Str());
    return answer;
  }
  if (!strcasecmp(varName, "LastStatus")) {
    if (set || !integer) return VAR_NONE;
    *integer = state.LastStatus();
    return VAR_INT;
  }
  // Write only; the value itself is ignored, though its pointer must be given. The blink and solid
  // times are left running.
  if (!strcasecmp(varName, "StatusClear")) {
    if (!set || !integer) return VAR_NONE;
    for (int i = 0; i < MissionState::kStatuses; ++i) state.status[i] = 0, state.statusTime[i] = 0;
    return VAR_INT;
  }
  if (!strcasecmp(varName, "TabSprite")) return SpriteFile(tab_, set, text, tabBlendMode_, 0x10060);
  if (!strcasecmp(varName, "TabBlendingMode")) return BlendMode(tabBlendMode_, set, integer);
  // The alpha byte is not offered for the text, because DrawStationText forces it to 255.
  if (const int shift = scorer_var::ColourShift(varName, "Text"); shift >= 0 && shift != 24)
    return scorer_var::ColourByte(textColour_, shift, set, integer);
  // Match needs the address of a plain variable, so the tab's colour is copied out and written
  // back; a read puts back the same value.
  unsigned tabColour = tab_->Color;
  const int answer = Match(varName, set, number, integer, {},
                           {{"BackIndex", &backIndex_},
                            {"PrimaryIndex", &primaryIndex_},
                            {"SecondaryIndex", &secondaryIndex_},
                            {"TabSpriteIndex", &tabIndex_}},
                           {{"Tab", &tabColour}});
  tab_->Color = tabColour;
  return answer >= 0 ? answer : SpriteScorer::GetSetVar(varName, set, text, number, integer);
}

} // namespace

namespace {
const ScorerKind g_missionKind("Mission", MakeScorerItem<MissionScorer>);
} // namespace
