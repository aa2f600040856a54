// An animated circuit board for menu screens: four light pulses, each a
// bright head and a tail of 23 fading dots, run along fixed wire tracks
// over a picture.
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/Random.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerKinds.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// Moves light pulses along polylines whose points are addressed by their fraction of the whole
// length. The first item made builds the tracks into g_circuit; after that the items share them
// and the pulses, so each item's Draw advances the same timers. A pulse runs until its remaining
// time is used up, then waits out its delay, and RestartPulse gives it a new track, speed and
// direction.
constexpr int kTracks = 9;
constexpr int kMaxPoints = 32;
constexpr int kPulses = 4;
constexpr int kTail = 23;

struct Track {
  int count = 0;
  float x[kMaxPoints] = {}, y[kMaxPoints] = {};
  float startFraction[kMaxPoints] = {}, endFraction[kMaxPoints] = {};
  float total = 0;

  // The point at fraction e of the whole length; false when no segment
  // holds it.
  bool PointAt(float e, float& px, float& py) const {
    for (int i = 0; i + 1 < count; ++i) {
      // The ranges are half open, so a joint belongs to the segment that starts there and e = 1 to
      // none. A zero-length segment, as between the doubled point 165, 942 of the last track,
      // never matches, which also keeps the division below from dividing by zero.
      if (!(startFraction[i] <= e && e < endFraction[i])) continue;
      const float t = (e - startFraction[i]) / (endFraction[i] - startFraction[i]);
      px = x[i] + t * (x[i + 1] - x[i]);
      py = y[i] + t * (y[i + 1] - y[i]);
      return true;
    }
    return false;
  }
};

struct CircuitPulse {
  float remaining = 0, duration = 0, delay = 0;
  int track = 0, direction = 0;
};

// The wires and pulses of every circuit item, one set for the program.
struct CircuitState {
  bool built = false;
  Track tracks[kTracks];
  CircuitPulse pulses[kPulses];
};
CircuitState g_circuit;

void BuildTracks() {
  // Each row holds x, y pairs closed by -1. The end mark is required: the rest of a row is filled
  // with zeros, which would otherwise be read as points at 0, 0.
  static const float kPoints[kTracks][kMaxPoints * 2 + 1] = {
      {30, 0, 30, 196, 44, 210, 44, 334, 24, 354, 24, 446, 32, 452, 32, 552, 24, 558, 24, 642, 72, 690, 72, 816, 66, 824,
       66, 944, 74, 946, 74, 1024, -1},
      {120, 0, 120, 158, 140, 178, 140, 540, 96, 582, 96, 834, 110, 850, 110, 924, 100, 936, 100, 1024, -1},
      {100, 1024, 100, 936, 110, 924, 110, 850, 96, 834, 96, 582, 120, 560, 73, 515, 73, 433, -1},
      {120, 0, 120, 158, 140, 178, 140, 540, 120, 560, 73, 515, 73, 433, -1},
      {120, 0, 120, 158, 140, 180, 140, 249, 125, 263, 125, 428, -1},
      {140, 0, 140, 249, 125, 263, 125, 428, -1},
      {150, 0, 150, 312, 182, 344, 182, 380, 166, 396, 166, 626, 146, 644, 146, 750, 160, 764, 160, 822, 134, 848, 136,
       910, 164, 940, 164, 1024, -1},
      {150, 0, 150, 312, 182, 344, 182, 445, 206, 445, 206, 385, -1},
      {150, 0, 150, 312, 182, 344, 182, 445, 194, 445, 194, 536, 183, 548, 184, 668, 189, 674, 189, 727, 181, 737, 181,
       791, 198, 806, 198, 877, 150, 926, 165, 942, 165, 942, 165, 1024, -1}};
  for (int t = 0; t < kTracks; ++t) {
    Track& track = g_circuit.tracks[t];
    for (int i = 0; kPoints[t][2 * i] >= 0 && i < kMaxPoints; ++i) {
      track.x[i] = kPoints[t][2 * i], track.y[i] = kPoints[t][2 * i + 1];
      track.count = i + 1;
    }
    float lengths[kMaxPoints] = {}, starts[kMaxPoints] = {};
    for (int i = 0; i + 1 < track.count; ++i) {
      lengths[i] = std::hypot(track.x[i + 1] - track.x[i], track.y[i + 1] - track.y[i]);
      starts[i] = track.total;
      track.total += lengths[i];
    }
    // Needs a second pass because the total is known only after the first. The sixth track has
    // segments of 249, about 20.5 and 165, total about 434.5, so its ranges are 0 to 0.573, 0.573
    // to 0.620 and 0.620 to 1.
    for (int i = 0; i + 1 < track.count; ++i) {
      track.startFraction[i] = starts[i] / track.total;
      track.endFraction[i] = (starts[i] + lengths[i]) / track.total;
    }
  }
  // No pulse is running yet, so Draw goes straight to the delays and the pulses start one after
  // another at 0, 0.2, 0.4 and 0.6.
  for (int j = 0; j < kPulses; ++j) g_circuit.pulses[j].delay = 0.2f * j;
  g_circuit.built = true;
}

float R() { return static_cast<float>(Random15() & 0x7FFF) * (1.0f / 32767); }

// Looks for a track that no other pulse holds, counting pulses that are still waiting. The others
// hold at most 3 of the 9 tracks, so a free one exists, but after eight collisions the last pick
// stands, which bounds the loop.
void RestartPulse(int j) {
  CircuitPulse& pulse = g_circuit.pulses[j];
  for (int attempt = 0; attempt < 8; ++attempt) {
    pulse.track = Random15() % kTracks;
    bool shared = false;
    for (int k = 0; k < kPulses; ++k) shared |= k != j && g_circuit.pulses[k].track == pulse.track;
    if (!shared) break;
  }
  // This is the wait after the coming run, 0.2 to 0.4, since Draw counts it down only once
  // remaining is used up.
  pulse.delay = 0.2f * (1 + R());
  // Scales the time with the length, so speed does not depend on the track: 550 units take between
  // 0.7 and 1.2.
  pulse.duration = (0.7f + 0.5f * R()) * g_circuit.tracks[pulse.track].total * 0.0018181818f;
  pulse.remaining = pulse.duration;
  pulse.direction = Random15() & 1;
}

class CircuitScorer : public ScorerItem {
public:
  CircuitScorer() {
    x = 320, y = 240;
    if (!g_circuit.built) BuildTracks();
    Load(board_, "2D/white.tga", false);
    Load(flare_, "2D/white.tga", true);
  }
  ~CircuitScorer() override {
    delete board_;
    delete flare_;
  }

  int GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) override {
    using namespace scorer_var;
    if (!strcasecmp(varName, "ScaleX")) return Number(board_->ScaleX, set, number);
    if (!strcasecmp(varName, "ScaleY")) return Number(board_->ScaleY, set, number);
    const bool circuit = !strcasecmp(varName, "FileCircuit");
    if (circuit || !strcasecmp(varName, "FileFlare")) {
      // The file names can only be set; reading one answers VAR_NONE.
      if (!set || !txt || !*txt) return VAR_NONE;
      Load(circuit ? board_ : flare_, *txt, !circuit);
      lastFile_.Assign(*txt);
      return VAR_TEXT;
    }
    if (!strcasecmp(varName, "HighRes")) return hud_var::HighRes(highRes_, set, integer);
    if (!strcasecmp(varName, "BlendingMode")) return hud_var::BlendMode(blendMode_, set, integer);
    if (!strcasecmp(varName, "AlphaCircuit")) return ColourByte(board_->Color, 24, set, integer);
    if (!strcasecmp(varName, "AlphaFlare")) return ColourByte(flare_->Color, 24, set, integer);
    return ScorerItem::GetSetVar(varName, set, txt, number, integer);
  }

  void Draw(int) override {
    HudOut().DrawFrame(board_, 0, x, y);
    previous_ = current_;
    current_ = static_cast<float>(ScorerGameTime());
    // On the first draw there is no earlier time, so dt becomes 0 instead of the whole game time
    // so far.
    if (previous_ == 0) previous_ = current_;
    const float dt = current_ - previous_;
    for (int j = 0; j < kPulses; ++j) {
      CircuitPulse& pulse = g_circuit.pulses[j];
      pulse.remaining -= dt;
      if (pulse.remaining > 0) {
        DrawPulse(pulse);
        continue;
      }
      pulse.delay -= dt;
      if (pulse.delay <= 0) RestartPulse(j);
    }
  }

private:
  // The resolution and blend mode are read here, at load time, so a script should set HighRes and
  // BlendingMode before the file they are meant for.
  void Load(CSprite2D*& sprite, const char* file, bool flare) {
    unsigned flags = SPR2D_ALPHA_REF | SPR2D_OWN_MATERIAL | (highRes_ ? unsigned{SPR2D_HALF_SCALE} : 0u);
    // DrawPulse takes frames 1 and 2 from a flare sheet; the plain white default is not cut into
    // frames.
    if (flare && strcmp(file, "2D/white.tga") != 0) flags |= SPR2D_ATLAS;
    hud_var::SpriteFile(sprite, true, &file, blendMode_, flags);
  }

  void DrawPulse(const CircuitPulse& pulse) const {
    if (!(pulse.duration > 0)) return;
    // The fraction falls from 1 to 0 over the run, so direction 0 travels from the track's end to
    // its start and direction 1 the other way.
    float h = pulse.remaining / pulse.duration;
    if (pulse.direction == 1) h = 1 - h;
    if (h < 0 || h > 1) return;
    float f = 1;
    // Fades the whole pulse over the first and last twentieth of the track, so it does not pop in
    // or out: h = 0.02 gives 0.4, h = 0.975 gives 0.5.
    if (h < 0.05f)
      f = h * 20;
    else if (h > 0.95f)
      f = 1 - (h - 0.95f) * 20;
    const Track& track = g_circuit.tracks[pulse.track];
    for (int k = 0; k <= kTail; ++k) {
      // The tail lies behind the head, so its offset is opposite to the movement. The last dot
      // trails by 23 * 0.0042, about 0.097 of the track; dots past either end are skipped.
      const float e = k == 0 ? h : pulse.direction == 0 ? h + 0.0042f * k : h - 0.0042f * k;
      float px, py;
      if (e < 0 || e > 1 || !track.PointAt(e, px, py)) continue;
      // The head flickers between 190 and 237, while the tail falls evenly from 50 at the first
      // dot to 6 at the last.
      const int a = k == 0 ? Random15() % 48 + 190 : 52 - 2 * k;
      flare_->Color = (static_cast<unsigned>(static_cast<int>(a * f)) << 24) | (flare_->Color & 0xFFFFFF);
      // Track coordinates are halved on the way to the screen: point 30, 196 is drawn at x + 8, y
      // + 90.
      HudOut().DrawFrame(flare_, k == 0 ? 1 : 2, x - 7 + px * 0.5f, y - 8 + py * 0.5f);
    }
  }

  float previous_ = 0, current_ = 0;
  HeapString lastFile_;
  int highRes_ = 0;
  int blendMode_ = 3;
  CSprite2D* board_ = nullptr;
  CSprite2D* flare_ = nullptr;
};

} // namespace

namespace {
const ScorerKind g_circuitKind("Circuit", MakeScorerItem<CircuitScorer>);
} // namespace
