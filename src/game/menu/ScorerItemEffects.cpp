// Ready-made animations that scripts bind to an item's OnRender: they change
// the item only through its attributes, so any kind that answers them can
// glow, flash, fade or feed the boost gauge without script code per frame.
#include "game/entities/Vehicle/Car.h"
#include "game/global/GVar.h"
#include "game/input/ActionSet.h"
#include "game/menu/HudView.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerCallbackParams.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerItemEffects.h"
#include "game/pyinterface/PyFunction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

GVarFloat gvFadeOutFinalTime("FadeOutFinalTime", 0, 5.0f, "Seconds ScorerSpriteFadeOutFinal takes to cover");

namespace {

constexpr int kShortName = 19;
constexpr int kLongName = 127;

// One phase for all players and items: each MetroUsrHere call that finds its scorer moves it on.
float g_metroPhase = 0;
float g_finalFadeTime = 0;

// The scorer and item an effect works on; null when either is missing.
struct EffectTarget {
  Scorer* scorer = nullptr;
  ScorerItem* item = nullptr;
  int player = 0;
  char name[kLongName + 1] = {};
};

// Fills `t` and answers whether the effect may go on. With `needItem` false the item can still be
// null on success, but the scorer cannot. `maxName` must not exceed kLongName, the room in
// `t.name`.
bool ReadTarget(cAbstractFile* params, int maxName, const char* who, EffectTarget& t, bool needItem = true) {
  if (!ReadScorerCallbackTarget(params, maxName, who, &t.player, t.name)) return false;
  t.scorer = GetScorer(t.player);
  if (!t.scorer) return false;
  t.item = t.scorer->FindItem(t.name);
  return t.item || !needItem;
}

float FrameStep(const Scorer& s) { return s.time - s.prevTime; }

// OnRender is what runs a fade, so clearing it ends the effect; the fades call this once their
// last alpha is written.
void UnbindRender(ScorerItem* item) {
  if (item->onRender.IsSet()) item->onRender.Clear();
}

void Glow(cAbstractFile* params) {
  EffectTarget t;
  if (!ReadTarget(params, kShortName, "ScorerSpriteGlow", t)) return;
  // A triangle wave between 128 and 255 that repeats every 255 / 680 s, about 0.375 s. At time
  // 0.25 the product is 170, 43 away from 127, so alpha is 171.
  SetItemIntVar(t.item, "Alpha", std::abs(static_cast<int>(t.scorer->time * 680) % 255 - 127) + 128);
}

void Flash(cAbstractFile* params) {
  EffectTarget t;
  if (!ReadTarget(params, kShortName, "ScorerSpriteFlash", t)) return;
  // x runs from 0 towards 1 about every 0.57 s. Alpha shoots up to 255 in the first twentieth,
  // falls to 0 by the half and stays dark for the rest; x = 0.2 gives 255 - 102 = 153.
  const float x = std::abs(static_cast<int>(t.scorer->time * 450) % 255) / 255.0f;
  int alpha = 0;
  if (x <= 0.05f)
    alpha = static_cast<int>(x * 5100);
  else if (x <= 0.5f)
    alpha = 255 - static_cast<int>(x * 510);
  SetItemIntVar(t.item, "Alpha", alpha);
}

// Both fades step at least 1 a frame, about 1000 a second.
int FadeStep(const Scorer& s) { return std::max(1, static_cast<int>(FrameStep(s) * 1000)); }

void FadeIn(cAbstractFile* params) {
  EffectTarget t;
  if (!ReadTarget(params, kShortName, "ScorerSpriteFadeIn", t)) return;
  // The progress lives in the item's own Alpha, so the fade continues from whatever value is
  // there. The minimum step of 1 lets it finish even when the scorer's time stands still.
  const int a = std::min(255, GetItemInt(t.item, "Alpha", 0) + FadeStep(*t.scorer));
  SetItemIntVar(t.item, "Alpha", a);
  if (a < 255) return;
  UnbindRender(t.item);
  t.item->visible = true;
}

void FadeOut(cAbstractFile* params) {
  EffectTarget t;
  if (!ReadTarget(params, kShortName, "ScorerSpriteFadeOut", t)) return;
  // The mirror of FadeIn. Hiding the item at the end also makes CanTakeFocus refuse it, so an
  // invisible entry cannot hold the focus.
  const int a = std::max(0, GetItemInt(t.item, "Alpha", 0) - FadeStep(*t.scorer));
  SetItemIntVar(t.item, "Alpha", a);
  if (a > 0) return;
  UnbindRender(t.item);
  t.item->visible = false;
}

void FadeOutFinal(cAbstractFile* params) {
  EffectTarget t;
  if (!ReadTarget(params, kShortName, "ScorerSpriteFadeOutFinal", t)) return;
  g_finalFadeTime += FrameStep(*t.scorer);
  // A fade time of 0 or less covers at once.
  const float total = gvFadeOutFinalTime.value;
  // total / 255 is the time for one alpha step: with the default 5 seconds, 2.5 elapsed seconds
  // give 127. The cap holds a long last frame at 255.
  const int a = total > 0 ? std::min(255, static_cast<int>(g_finalFadeTime / (total / 255))) : 255;
  SetItemIntVar(t.item, "Alpha", a);
  if (a < 255) return;
  // The timer is shared, so it goes back to 0 for the next final fade. Visibility is not touched:
  // the item stays opaque and keeps covering.
  g_finalFadeTime = 0;
  UnbindRender(t.item);
}

void MetroUsrHere(cAbstractFile* params) {
  EffectTarget t;
  // The name serves as a pattern for four ring items, so no item has to exist under the name
  // itself.
  if (!ReadTarget(params, kShortName, "ScorerMetroUsrHere", t, false)) return;
  g_metroPhase += t.scorer->dt;
  // Keeps the phase within 0 to 1. A small overshoot keeps its remainder, 1.3 becoming 0.3, while
  // a negative phase or one of 2 and more starts again at 0.
  if (g_metroPhase < 0 || g_metroPhase >= 2)
    g_metroPhase = 0;
  else if (g_metroPhase > 1)
    g_metroPhase -= 1;
  const size_t n = strlen(t.name);
  if (n == 0) return;
  const int rising = static_cast<int>(g_metroPhase * 255);
  for (int i = 0; i < 4; ++i) {
    // The last character is replaced by the ring's digit: "RingX" addresses Ring0 to Ring3. Rings
    // that are absent are skipped.
    t.name[n - 1] = static_cast<char>('0' + i);
    ScorerItem* ring = t.scorer->FindItem(t.name);
    if (!ring) continue;
    // Ring i grows from i / 2 to (i + 1) / 2, which is where ring i + 1 starts, so the wrap of the
    // phase shows no jump. The innermost ring fades in from 0 and the outermost fades out to 0,
    // which hides the appearing and the vanishing one.
    SetItemIntVar(ring, "Alpha", i == 0 ? rising : i == 3 ? 255 - rising : 255);
    const double scale = (i + g_metroPhase) / 2;
    SetItemNumberVar(ring, "ScaleX", scale);
    SetItemNumberVar(ring, "ScaleY", scale);
  }
}

void BoostFeed(cAbstractFile* params) {
  EffectTarget t;
  if (!ReadTarget(params, kLongName, "BoostScorer", t)) return;
  // Under another action set, or without a ship, the gauge keeps its last values.
  if (GetCurrentActionSet() != SET_RACER) return;
  Car* ship = FindHudViewer(t.player).Ship();
  if (!ship) return;
  int status = 255;
  // A running wait wins over deactivation and shows a steady 64. Deactivation alone alternates
  // between 128 and 64 four times a second, and a ready boost shows 255.
  if (ship->BoostWait != 0)
    status = 64;
  else if (ship->BoostDeact)
    status = static_cast<int>(ScorerGameTime() * 4) % 2 ? 64 : 128;
  SetItemIntVar(t.item, "BoostStatus", status);
  // A boost time of 0 counts as ready at once.
  SetItemNumberVar(t.item, "BoostRemaining", ship->BoostTime > 0 ? ship->BoostWait / ship->BoostTime : 0.0);
}

} // namespace

void RegisterScorerItemEffects() {
  // Built, and so filed, at the first call only.
  static NativeCallback records[] = {{"ScorerSpriteGlow", Glow},
                                     {"ScorerSpriteFlash", Flash},
                                     {"ScorerSpriteFadeIn", FadeIn},
                                     {"ScorerSpriteFadeOut", FadeOut},
                                     {"ScorerSpriteFadeOutFinal", FadeOutFinal},
                                     {"ScorerMetroUsrHere", MetroUsrHere},
                                     {"BoostScorer", BoostFeed}};
  (void)records;
}

void ResetScorerItemEffects() {
  g_metroPhase = 0;
  g_finalFadeTime = 0;
}
