/*
 * Draws the fades, cinema bands and noise over the 640 x 480 virtual screen and sets the scene's
 * motion blur values. Everything advances by the frame time the caller passes: a fade counts its
 * remaining time down, the bands count theirs up, and noise and blur keep their progress in GVars
 * that all players share. Fades and bands are both drawn by DrawWhiteRect, which stretches and
 * tints one white sprite. Two hooks set at program start let other code begin a player's fade and
 * reach the number attributes of player 0's items.
 */
#include "game/menu/ScreenEffects.h"

#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/world/HudAccess.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

GVarFloat gvCinemaBlackBandHeight("CinemaBlackBandHeight", 0, 60.0f, "Height of the cinema black bands");
GVarInt gvNoiseFactorBegin("NoiseFactorBegin", 0, 0, "Noise alpha at the start of a noise change");
GVarInt gvNoiseFactor("NoiseFactor", 0, 0, "Noise alpha at the end of a noise change");
GVarFloat gvNoiseTime("NoiseTime", 0, 0.0f, "Time into the noise change");
GVarFloat gvNoiseEndTime("NoiseEndTime", 0, 0.0f, "Length of the noise change; 0 none");

namespace {

// Channels come out as alpha, red, green, blue, the order in which Current hands them to
// PackColour.
void SplitColour(unsigned colour, float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<float>((colour >> (24 - 8 * i)) & 0xFF);
}

// Each channel is cut to its byte so that an out-of-range value cannot spill into its neighbour;
// 256 becomes 0.
unsigned PackColour(int a, int r, int g, int b) {
  return (static_cast<unsigned>(a & 0xFF) << 24) | (static_cast<unsigned>(r & 0xFF) << 16) |
         (static_cast<unsigned>(g & 0xFF) << 8) | static_cast<unsigned>(b & 0xFF);
}

// Eases a progress from 0 to 1 with a slow start and end: 0.25 gives about 0.156 and 0.5 stays
// 0.5. Outside that range the curve turns back, so callers keep `c` within it.
float Smooth(float c) { return c * c * (3 - 2 * c); }

} // namespace

void DrawWhiteRect(float x, float y, float w, float h, unsigned colour) {
  CSprite2D* white = ScorerWhiteSprite();
  if (!white) return;
  white->ScaleX = w;
  white->ScaleY = h;
  white->Color = colour;
  white->Draw(x, y);
  // The scale is put back for the sprite's next user; the colour is left as drawn.
  white->ScaleX = white->ScaleY = 1;
}

void ScorerFade::Start(unsigned from, unsigned to, float time) {
  SplitColour(from, from_);
  SplitColour(to, to_);
  // Without a length there is nothing to blend: the target shows at once.
  remaining_ = time > 0 ? time : 0;
  // The duration is never 0, because Current divides by it; with nothing remaining the quotient is
  // 0 and the target colour results.
  duration_ = time > 0 ? time : 1;
}

unsigned ScorerFade::Current() const {
  // `a` is the share of the start colour still left. Halfway from alpha 255 to 0 the result is
  // 127, as fractions are cut off.
  const float a = remaining_ / duration_, b = 1 - a;
  int c[4];
  for (int i = 0; i < 4; ++i) c[i] = static_cast<int>(b * to_[i] + a * from_[i]);
  return PackColour(c[0], c[1], c[2], c[3]);
}

void ScorerFade::Draw(float dt) {
  remaining_ = std::max(0.0f, remaining_ - dt);
  const unsigned colour = Current();
  // A colour with alpha 0 would change nothing, so a finished fade to transparent costs no
  // drawing.
  if (colour >> 24) DrawWhiteRect(0, 0, 640, 480, colour);
}

bool ScorerCinema::Set(bool on, float time) {
  // Written as a negation so that NaN is refused too.
  if (!(time >= 0)) {
    LogError("Cinema bands refuse the negative time %g\n", time);
    return false;
  }
  if (time == 0) {
    // Marks the move as complete at once. The duration is 1 and not 0 because Height divides by
    // it.
    t_ = duration_ = 1;
    on_ = on;
  } else if (on != on_) {
    // A change of direction during a move starts the new one part way: half done gives f = 0.5 and
    // t_ at half of `time`. After a finished move f is 0 and the new one starts from its
    // beginning. Asking for the state already in force leaves a running move alone.
    const float f = 1 - t_ / duration_;
    on_ = on;
    duration_ = time;
    t_ = time * Smooth(f);
  }
  return true;
}

float ScorerCinema::Height() const {
  float c = t_ / duration_;
  // Closing uses the same progress mirrored, so a finished move means full height when on and none
  // when off.
  if (!on_) c = 1 - c;
  return Smooth(c) * gvCinemaBlackBandHeight;
}

void ScorerCinema::Draw(float dt) {
  // The cap keeps the progress at 1 or less, the range Smooth needs.
  t_ = std::min(t_ + dt, duration_);
  const float h = Height();
  if (h <= 1) return;
  DrawWhiteRect(0, 0, 640, h, 0xFF000000);
  DrawWhiteRect(0, 480 - h, 640, h, 0xFF000000);
}

void UpdateNoiseAndBlur(int player, float dt) {
  // Without a running change the end value counts in full, so the noise holds at gvNoiseFactor.
  float g = 1;
  if (gvNoiseEndTime > 0) {
    gvNoiseTime = gvNoiseTime + dt;
    g = gvNoiseTime / gvNoiseEndTime;
    if (g >= 1) {
      gvNoiseTime = 0;
      // A zero end time marks the change as over; g = 1 already gives this frame the final value.
      gvNoiseEndTime = 0;
      g = 1;
    } else {
      g = Smooth(g);
    }
  }
  // With 100 at the start, 20 at the end and a quarter of the time gone, g is eased to about 0.156
  // and n is 87.
  const int n = static_cast<int>((1 - g) * gvNoiseFactorBegin + g * gvNoiseFactor);
  if (n > 1) {
    if (CSprite2D* noise = ScorerNoiseSprite()) {
      // A new random offset on each call makes the grain flicker. The window is always 2 texture
      // units wide and high, so the grain size stays the same.
      const float u = static_cast<float>(Random15()) / kRandMax * 2, v = static_cast<float>(Random15()) / kRandMax * 2;
      noise->TexMin[0] = u;
      noise->TexMin[1] = v;
      noise->TexMax[0] = u + 2;
      noise->TexMax[1] = v + 2;
      noise->ScaleX = 320;
      noise->ScaleY = 240;
      noise->Color = PackColour(n, 255, 255, 255);
      noise->Draw(0, 0);
    }
  }
  float m = gvMotionBlurFactorEnd;
  if (gvMotionBlurEndTime > 0) {
    gvMotionBlurTime = gvMotionBlurTime + dt;
    const float k = gvMotionBlurTime / gvMotionBlurEndTime;
    if (k >= 1) {
      gvMotionBlurTime = 0;
      gvMotionBlurEndTime = 0;
    } else {
      // The blur blends in a straight line, without the easing of the noise.
      m = gvMotionBlurFactorBegin + k * (gvMotionBlurFactorEnd - gvMotionBlurFactorBegin);
    }
  }
  gvR_SceneMotionBlurValue = m;
  const Scorer* scorer = GetScorer(player);
  // The offset swings with the scorer's time and grows with the blur. It is set to 0 while the
  // world's time stands still, so a paused picture does not sway.
  if (m > 0 && gvMotionBlurOffVar > 0 && GetWorldTimeSpeed() > 0 && scorer)
    gvR_SceneMotionBlurOff = std::cos(2 * scorer->time) * m * gvMotionBlurOffVar;
  else
    gvR_SceneMotionBlurOff = 0;
}

// The scene's own blur values are not touched here; with these inputs at 0, the next
// UpdateNoiseAndBlur writes 0 to both.
void ResetNoiseAndBlur() {
  gvNoiseFactor = 0;
  gvNoiseFactorBegin = 0;
  gvNoiseTime = 0;
  gvNoiseEndTime = 0;
  gvMotionBlurFactorBegin = 0;
  gvMotionBlurFactorEnd = 0;
  gvMotionBlurTime = 0;
  gvMotionBlurEndTime = 0;
  gvMotionBlurOffVar = 0;
}

unsigned LerpColor(unsigned a, unsigned b, float t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  unsigned out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    // The difference is signed, so a channel can fall as well as rise: from 200 to 100 at t = 0.25
    // it gives 175.
    out |= static_cast<unsigned>((ca + static_cast<int>(t * static_cast<float>(cb - ca))) & 0xFF) << shift;
  }
  return out;
}

namespace {
bool Player0ItemNumber(const char* item, const char* var, double* value, bool set) {
  Scorer* scorer = GetScorer(0);
  ScorerItem* found = scorer ? scorer->FindItem(item) : nullptr;
  // Only a number is offered, so text and integer attributes fail here. VAR_NONE is 0 and turns
  // into false, as does a missing scorer or item.
  return found && found->GetSetVar(var, set, nullptr, value, nullptr);
}

// The variable exists for its initialiser: the comma expression sets both hooks while globals are
// built and then yields true. A fade for a player without a scorer is dropped.
const bool g_hudHooked = (FadePlayerView.Set([](int player, unsigned from, unsigned to, float time) {
                            if (Scorer* scorer = GetScorer(player)) scorer->fade.Start(from, to, time);
                          }),
                          HudItemNumber.Set(Player0ItemNumber), true);
} // namespace
