// Dialogue text above a point of the screen: the chat option of the entity
// the player's walking character has selected, in a box with its arrows, and
// above it the speech subtitle, scrolling through a window of three lines.
#include "game/engine3d/TextWrap.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/StrUtil.h"
#include "game/input/ActionSet.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerKinds.h"
#include "game/world/SpeechText.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

constexpr int kWindowLines = 3;

// The entity the player's walking character has selected to talk to.
WithLife* GetTalkPartner(int player) {
  if (GetCurrentActionSet() != SET_WALK || !g_World) return nullptr;
  const char* camName = g_World->GetCamName(player);
  Entity* camera = *camName ? g_World->FindEntity(camName) : nullptr;
  if (!camera || !camera->IsActive() || !camera->IsType("FCam")) return nullptr;
  Obj* walker = static_cast<FCam*>(camera)->GetTarget();
  if (!walker || !walker->IsType("WalkChar")) return nullptr;
  Entity* selected = static_cast<WalkChar*>(walker)->GetSelectedEntity();
  if (!selected || !selected->IsType("WithLife")) return nullptr;
  WithLife* partner = static_cast<WithLife*>(selected);
  return partner->Arrow().ArrowCanUse ? partner : nullptr;
}

class TalkScorer : public ScorerItem {
public:
  TalkScorer() : tab_(new CSprite2D("2D/white.tga", nullptr, 3, 0x20)), font_(GetFontByName("Horatio")) {
    tab_->Color = 0xFFFFFFFF;
    if (font_) {
      float width = 0;
      font_->GetTextSize(&width, &lineHeight_, 0, 0, "%s", "W");
    }
    if (gvRemainTalkTime.value > 0) ResplitSpeechText();
  }
  ~TalkScorer() override {
    delete arrows_;
    delete tab_;
  }

  void Draw(int player) override {
    float px = x, py = y;
    DrawChat(player, px, py);
    DrawSpeech(player, px, py);
  }
  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override;

  virtual void DrawSpeech(int player, float& px, float& py);
  virtual void DrawChat(int player, float& px, float& py);

private:
  void DrawBox(float px, float py, int shown) {
    const float width = gvMaxTalkLineSizePix.value;
    HudOut().DrawBox(tab_, tabIndex_, px - width / 2 - 10, py - shown * lineHeight_ - 10, width + 20,
                     shown * lineHeight_ + 20);
  }
  void Arrow(int frame, unsigned colour, float px, float py) {
    arrows_->Color = colour;
    HudOut().DrawFrame(arrows_, frame, px, py);
  }

  CSprite2D* arrows_ = nullptr;
  CSprite2D* tab_;
  CFont* font_;
  float lineHeight_ = 0;
  int useIndex_ = -1, nextBackIndex_ = -1, nextIndex_ = -1;
  int tabBlendMode_ = 0;
  int tabIndex_ = 0;
  bool tabVisible_ = false;
  char chat_[SpeechLines::kMaxText] = "";
  char* chatLines_[SpeechLines::kMaxLines] = {};
  float abortHold_ = 0;
};

void TalkScorer::DrawChat(int player, float& px, float& py) {
  WithLife* partner = GetTalkPartner(player);
  if (!partner) return;
  ArrowIndicator& arrow = partner->Arrow();
  const char* option = arrow.GetOption(arrow.CurrentOption());
  const char* colon = option ? strchr(option, ':') : nullptr;
  if (!colon) return;
  StrCopy(chat_, colon + 1, sizeof chat_);
  const int k = WrapText(chat_, chatLines_, gvMaxTalkLineSizePix.value, SpeechLines::kMaxLines, "Horatio");
  const int n = std::min(k, kWindowLines);
  const float width = gvMaxTalkLineSizePix.value;
  const float bx = px - width / 2 - 10, by = py - n * lineHeight_ - 10, bw = width + 20, bh = n * lineHeight_ + 20;
  if (tabVisible_) {
    const unsigned colour = tab_->Color;
    tab_->Color = (colour & 0xFFFFFF) | (((colour >> 24) - 64) & 0xFF) << 24;
    DrawBox(px, py, n);
    tab_->Color = colour;
  }
  for (int i = 0; i < k; ++i)
    HudOut().Print(font_, px, py + (i - k + 0.5f) * lineHeight_, 4, 0xDCEBFF, true, chatLines_[i]);
  if (arrows_) {
    arrows_->PivotX = arrows_->PivotY = 0.5f;
    if (arrow.OptionCount() > 1) {
      const unsigned pulse = static_cast<unsigned>(HudPulse(HudTime(player)) / 2 + 127);
      Arrow(nextBackIndex_, 0xFFFFFFFF, bx + bw - 2, by + bh / 2);
      Arrow(nextIndex_, pulse << 24 | 0xFBF1AE, bx + bw - 2, by + bh / 2);
    }
    Arrow(useIndex_, 0x80000000, bx + 10, by + 8);
    Arrow(useIndex_, 0xFFFBF1AE, bx + 8, by + 6);
  }
  py -= k * lineHeight_ + 20;
}

void TalkScorer::DrawSpeech(int player, float& px, float& py) {
  if (gvRemainTalkTime.value <= 0.01f) {
    gvRemainTalkTime = 0.0f;
    abortHold_ = gvTimeToAbortChatText.value;
    RunSpeechCallback();
    return;
  }
  const float dt = HudStep(player);
  gvRemainTalkTime = gvRemainTalkTime.value - dt;
  const SpeechLines speech = GetSpeechLines();
  const int k = speech.count;
  float s = 0;
  // A whole duration of 0 or less keeps the text on its first lines.
  if (k > kWindowLines && gvFullTalkTime.value > 0) {
    s = gvRemainTalkTime.value / gvFullTalkTime.value * k - kWindowLines / 2.0f;
    s = std::clamp(s, 0.0f, static_cast<float>(k - kWindowLines));
  }
  if (tabVisible_) DrawBox(px, py, std::min(k, kWindowLines));
  const float width = gvMaxTalkLineSizePix.value;
  HudOut().SetViewport(px - width / 2, py - kWindowLines * lineHeight_, width, kWindowLines * lineHeight_);
  for (int i = 0; i < k; ++i)
    HudOut().Print(font_, px, py + (i - k + s + 0.5f) * lineHeight_, 4, speech.colour, false, speech.lines[i]);
  HudOut().ResetViewport();
  if (GetActionValue(SET_WALK, WALK_USE, player) > 0.5f) {
    abortHold_ -= dt;
    if (abortHold_ <= 0) gvRemainTalkTime = 0.0f;
  } else {
    abortHold_ = gvTimeToAbortChatText.value;
  }
}

int TalkScorer::GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) {
  using namespace hud_var;
  if (!strcasecmp(varName, "Sprite")) return SpriteFile(arrows_, set, text, 3, 0x10060);
  if (!strcasecmp(varName, "TabSprite")) return SpriteFile(tab_, set, text, tabBlendMode_, 0x10060);
  if (!strcasecmp(varName, "TabBlendingMode")) return BlendMode(tabBlendMode_, set, integer);
  if (!strcasecmp(varName, "TabVisible")) return scorer_var::Flag(tabVisible_, set, integer);
  unsigned tabColour = tab_->Color;
  int answer = Match(varName, set, number, integer, {},
                     {{"NextIndex", &nextIndex_},
                      {"NextBackIndex", &nextBackIndex_},
                      {"UseIndex", &useIndex_},
                      {"TabSpriteIndex", &tabIndex_}},
                     {{"Tab", &tabColour}});
  tab_->Color = tabColour;
  return answer >= 0 ? answer : ScorerItem::GetSetVar(varName, set, text, number, integer);
}

} // namespace

namespace {
const ScorerKind g_talkKind("Talk", MakeScorerItem<TalkScorer>);
} // namespace
