// The monitor's screen effects: the typed description with its cursor,
// static and "NO SIGNAL", the switching-on line, the rolling band, and the
// objective bracket around it.
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Random.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudView.h"
#include "game/menu/CharHud/MonitorScorer.h"
#include "game/menu/ScorerTexts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr float kMonitorTypingRate = 20; // characters a second
constexpr char kGlyphCodeStart = 1;      // starts a 4-character glyph code
constexpr unsigned char kMonitorCursor = 128;

float MonitorRandom() { return static_cast<float>(Random15() & 0x7FFF) / 32767.0f; }

// How many characters of the text the first n typed ones reach: a glyph
// code is never cut; the scan stops at the text's end.
int MonitorTypedLength(const char* text, int length, int n) {
  // A code and its start mark count as one typed character: with n = 1 at a code, i moves to 4 and
  // n to 5, and the loop ends at 5 with the whole code included. The final min covers a code cut
  // short by the end of the text.
  int i = 0;
  for (; i < n && i < length; ++i)
    if (text[i] == kGlyphCodeStart) i += 4, n += 4;
  return std::min(i, length);
}

} // namespace

// Draws the fully lit screen from back to front: text, static, "NO SIGNAL", frame and rolling
// band. The typing time advances here and DrawSwitching zeroes it, so typing starts once the
// picture is on.
void MonitorScorer::DrawTyping(WithLife* target, unsigned textColour) {
  typingTime_ += dt_;
  const int length = static_cast<int>(strlen(text_));
  int n = std::min(static_cast<int>(typingTime_ * kMonitorTypingRate), length);
  if (n >= 1) n = MonitorTypedLength(text_, length, n);
  unsigned colour = textColour;
  if (target && target->IsType("WalkChar")) colour = target->RadarShow == 1 ? 0xEEFFAE : 0xAEFFAE;
  if (smallFont_) {
    char typed[kTextMax];
    snprintf(typed, sizeof typed, "%.*s", n, text_);
    HudOut().Print(smallFont_, x + 8, y + 76, 0, 0xFF000000u | colour, true, typed);
    // The measured width of the typed part places the coming character, in white, and the cursor
    // over it.
    float width = 0;
    smallFont_->GetTextSize(&width, nullptr, x + 8, y + 76, "%s", typed);
    const char next[2] = {n < length ? text_[n] : '\0', 0};
    if (next[0]) HudOut().Print(smallFont_, x + 8 + width, y + 76, 0, 0xFFFFFFFF, true, next);
    if (n < length) {
      const char cursor[2] = {static_cast<char>(kMonitorCursor), 0};
      HudOut().Print(smallFont_, x + 8 + width, y + 76, 0, 0xFF000000u | colour, true, cursor);
    }
  }
  if (noise_ > 0.1f) {
    // A new random texture origin on each frame makes the static flicker. Sizes are divided by 0.8
    // to make up for the sprite's 0.8 scale, so it still covers 118 x 96.
    const float u = MonitorRandom(), v = MonitorRandom();
    noiseSprite_->Scale2DX = noiseSprite_->Scale2DY = 0.8f;
    noiseSprite_->TexMin[0] = u, noiseSprite_->TexMin[1] = v;
    noiseSprite_->TexMax[0] = u + kWidth / 0.8f / 128, noiseSprite_->TexMax[1] = v + kHeight / 0.8f / 128;
    noiseSprite_->ScaleX = kWidth / 0.8f, noiseSprite_->ScaleY = kHeight / 0.8f;
    // The cap is reached at a noise_ of 1.5, so the picture beneath never vanishes entirely.
    const int alpha = std::min(static_cast<int>(noise_ * 128), 192);
    noiseSprite_->Color = static_cast<unsigned>(alpha) << 24 | 0xFFFFFF;
    HudOut().DrawFrame(noiseSprite_, 0, x, y);
    if (noise_ > 1 && smallFont_) {
      float w = 0, h = 0;
      smallFont_->GetTextSize(&w, &h, 0, 0, "NO SIGNAL");
      screen_->Color = 0xC0000000;
      screen_->ScaleX = w + 4, screen_->ScaleY = h + 4;
      HudOut().DrawFrame(screen_, 0, x + 59 - w / 2 - 2, y + 48 - h / 2 - 2);
      if (static_cast<int>(gameTime_ * 8) % 2 == 0)
        HudOut().Print(smallFont_, x + 59, y + 48, 4, 0xFFFF0000, false, "NO SIGNAL");
    }
  }
  frame_->Color = static_cast<unsigned>(static_cast<int>((1 + MonitorRandom()) * 128) & 0xFF) << 24 | 0xFFFFFF;
  HudOut().DrawFrame(frame_, frameIndex_, x, y);
  static_->Color = static_cast<unsigned>(static_cast<int>(MonitorRandom() * 192)) << 24 | 0xFFFFFF;
  static_->ScaleX = 123.5f, static_->ScaleY = 24;
  // The band is 24 high and moves 20 a second from -24 to 95, entering from above and starting
  // over every six seconds.
  HudOut().DrawFrame(static_, staticIndex_, x, y + static_cast<float>(static_cast<int>(gameTime_ * 20) % 120) - 24);
}

// Up to 0.25 a line one unit high widens from the centre, up to 0.5 it opens to full height, and
// beyond that the white fades out. At 0.125 the line is 59 wide; at 0.375 the block is 49 high.
void MonitorScorer::DrawSwitching() {
  typingTime_ = 0;
  float o = 1, v = 1;
  if (picture_ <= 0.25f)
    v = 0, o = 4 * picture_;
  else if (picture_ <= 0.5f)
    v = 4 * (picture_ - 0.25f);
  const float g = picture_ < 0.5f ? 255 : 255 * (1 - 2 * (picture_ - 0.5f));
  const unsigned grey = static_cast<unsigned>(static_cast<int>(g)) & 0xFF;
  screen_->Color = grey << 24 | grey << 16 | grey << 8 | grey;
  screen_->ScaleX = kWidth * o, screen_->ScaleY = kHeight * v + 1;
  HudOut().DrawFrame(screen_, 0, x + 59 * (1 - o), y + 48 * (1 - v));
  frame_->Color = 0x80FFFFFF;
  HudOut().DrawFrame(frame_, frameIndex_, x, y);
}

// Slides the four-cornered bracket between targets. With nothing to photograph it rests on the
// monitor's centre, small and grey.
void MonitorScorer::DrawBracket(WithLife* target) {
  const char* wanted = "";
  Vector2 to{x + 59, y + 48};
  unsigned colour = 0x808080;
  if (target && target->Arrow().CanPhoto) {
    wanted = target->GetName();
    colour = static_cast<int>(clock_ * 10) % 2 == 0 ? 0x0000FFFF : 0x000080FF;
    // The message is asked for just 0.1 ahead, so it has to be renewed while the target can be
    // photographed and ends soon after.
    if (*gvFirstPhotoMessage.Str() && HudWorldTime() > gvTimeToMsg.value)
      SetScorerMsgText(gvFirstPhotoMessage.Str(), HudWorldTime() + 0.1f, "Horatio");
    Vector3 centre;
    target->GetCenterPos(centre);
    float screen[2], scale;
    // If the projection fails, the bracket keeps heading for the monitor's centre.
    if (HudOut().Project(centre, screen, &scale)) to = {screen[0], screen[1]};
  }
  // A change of name starts a new slide from the last destination and remembers whether that was
  // an entity, for the starting size.
  if (strcmp(wanted, markerName_) != 0) {
    markerWasOnEntity_ = markerName_[0] != 0;
    snprintf(markerName_, sizeof markerName_, "%s", wanted);
    markerFrom_ = markerTo_;
    markerTransition_ = 0;
  }
  markerTo_ = to;
  markerTransition_ = std::min(markerTransition_ + 4 * dt_, 1.0f);
  // Eases the quarter-second slide at both ends: t = 0.25 gives s = 0.156. As markerTo_ is renewed
  // each frame, the bracket also follows a moving target.
  const float t = markerTransition_, s = t * t * (3 - 2 * t);
  const float px = markerFrom_.x * (1 - s) + markerTo_.x * s, py = markerFrom_.y * (1 - s) + markerTo_.y * s;
  const float size = (markerName_[0] ? 1.5f : 0.5f) * s + (markerWasOnEntity_ ? 1.5f : 0.5f) * (1 - s);
  const float o = 11 * size;
  objective_->ScaleX = objective_->ScaleY = size;
  objective_->PivotX = objective_->PivotY = 0.5f;
  // Halves each colour channel at once; the mask drops bits shifted in from the channel above, so
  // 0xFFFF gives 0x7F7F.
  const unsigned half = (colour >> 1) & 0x7F7F7F7F;
  const struct {
    float dx, dy;
    unsigned colour;
  } corners[4] = {{-o, -o, half}, {o, -o, colour}, {o, o, half}, {-o, o, colour}};
  for (int turn = 0; turn < 4; ++turn) {
    objective_->Color = corners[turn].colour;
    HudOut().DrawFrameEx(objective_, objectiveIndex_, px + corners[turn].dx, py + corners[turn].dy, turn, 0);
  }
  // DrawPossessIcon uses the same sprite and expects its normal scale.
  objective_->ScaleX = objective_->ScaleY = 1;
}
