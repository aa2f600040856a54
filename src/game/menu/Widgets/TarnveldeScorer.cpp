// The title screen's neon logo (flickering letters, flashing tubes with
// lightning, sparkles) and the sub-menus' circular emblem (a reflection
// swinging inside a ring mask, a shimmering glow, a lighting flicker).
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/Random.h"
#include "game/input/ActionSet.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerKinds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <strings.h>
#include <vector>

namespace {

// A logo that was not drawn for 10 s resumes with a step of 0.2 s, so its timers go on about where
// they stopped instead of all running out in one frame.
constexpr float kMaxLogoStep = 0.2f;

// Both ends are reachable, so 3.4f + 14.6f * R() spans 3.4 to 18 inclusive.
float R() { return static_cast<float>(Random15() & 0x7FFF) / 32767.0f; }
int RandomMod(int n) { return Random15() % n; }
// Replaces the top byte of the colour. Only the low 8 bits of alpha count, so 256 would wrap to 0;
// the callers here stay between 32 and 255.
unsigned WithAlpha(unsigned colour, int alpha) { return (static_cast<unsigned>(alpha & 0xFF) << 24) | (colour & 0xFFFFFF); }

// An image of a logo item and the options its file attribute loads it with.
struct LogoImage {
  const char* attribute;
  int blendMode;
  unsigned options;
  // Owned by the LogoScorer that holds the image.
  CSprite2D* sprite = nullptr;
};

// What both logo kinds share: their images by attribute, HighRes and the
// capped clock.
class LogoScorer : public ScorerItem {
public:
  // The vector holds plain pointers, so the sprites have to be deleted by hand.
  ~LogoScorer() override {
    for (LogoImage& image : images_) delete image.sprite;
  }

  int GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) override {
    // HighRes only enters the options of a load. It therefore has to be set before the file
    // attributes it should affect; images loaded earlier keep their options.
    if (!strcasecmp(varName, "HighRes")) return hud_var::HighRes(highRes_, set, integer);
    for (LogoImage& image : images_) {
      if (strcasecmp(varName, image.attribute) != 0) continue;
      // A query, or a set without a name, leaves the loop and goes to the base class.
      if (!set || !txt || !*txt) break;
      Load(image, *txt);
      return VAR_TEXT;
    }
    return ScorerItem::GetSetVar(varName, set, txt, number, integer);
  }

protected:
  // Called once from each kind's constructor. The order of the list fixes the indices that Draw
  // passes to Image(), so a new entry belongs at the end. Each image is loaded with the white
  // picture first, because Draw uses the sprites without a null test, whatever attributes were
  // set.
  void Init(std::initializer_list<LogoImage> images) {
    images_.assign(images.begin(), images.end());
    for (LogoImage& image : images_) Load(image, "2D/white.tga");
    previous_ = static_cast<float>(ScorerGameTime());
  }
  CSprite2D* Image(int i) const { return images_[static_cast<size_t>(i)].sprite; }
  // The step since the last draw, at most 0.2 s.
  float Step() {
    const float now = static_cast<float>(ScorerGameTime());
    const float dt = std::min(now - previous_, kMaxLogoStep);
    previous_ = now;
    return dt;
  }

private:
  void Load(LogoImage& image, const char* file) {
    unsigned options = image.options | (highRes_ ? unsigned{SPR2D_HALF_SCALE} : 0u);
    // A lighting sheet is an atlas unless it is the plain white image.
    if (!strcasecmp(image.attribute, "FileLighting") && strcmp(file, "2D/white.tga") != 0) options |= SPR2D_ATLAS;
    hud_var::SpriteFile(image.sprite, true, &file, image.blendMode, options);
  }

  std::vector<LogoImage> images_;
  int highRes_ = 0;
  float previous_ = 0;
};

// A flash alternates between two countdowns in seconds: while on is above 0 it runs down and the
// flash shows, otherwise off runs down to the next one. The duration keeps the full length of on,
// so on / duration falls from 1 to 0 and selects the frame.
struct Flash {
  float on = 0, duration = 0, off = 0;
  int phase = 0, direction = 0;
};

struct Point {
  float x, y;
};

// These and the sparkle positions go to DrawFrame without the item's x and y added, so moving the
// item leaves them where they are.
constexpr Point kAnchors[5] = {{472, 88}, {193, 156}, {290, 94}, {158, 93}, {360, 156}};
constexpr Point kSparkles[19] = {{116, 104}, {104, 169}, {169, 106}, {166, 168}, {194, 109}, {199, 172}, {220, 165},
                                 {247, 169}, {273, 166}, {301, 106}, {306, 169}, {356, 108}, {372, 164}, {400, 167},
                                 {426, 165}, {458, 164}, {482, 110}, {514, 110}, {516, 166}};

// A lightning sequence beside a tube: frames first .. first + span - 1,
// run forwards or backwards, at one anchor.
struct Lightning {
  int tube, first, span, anchor;
  bool backwards;
};
// Tubes 2 and 5 have two sequences each, tubes 0 and 3 none. Where two tubes share a sequence,
// they run it in opposite directions. The tube numbers count from 0, like NeonState::tubes.
constexpr Lightning kLightnings[] = {{1, 25, 10, 3, false}, {2, 9, 7, 1, false},  {2, 25, 10, 3, true},
                                     {4, 17, 8, 2, false},  {5, 17, 8, 2, true},  {5, 37, 5, 4, false},
                                     {6, 37, 5, 4, true},   {7, 1, 8, 0, false},  {8, 1, 8, 0, true}};

// The animation of the neon logo, one for the program.
struct NeonState {
  bool initialised = false;
  // Seconds of flicker left for each letter; at 0 or below it is lit steadily.
  float letters[21] = {};
  // Seconds until a whole word starts to flicker.
  float words[3] = {};
  // Seconds until one random letter flickers briefly.
  float stray = 0;
  Flash tubes[9];
  Flash sparkles[19];
};
NeonState g_neon;

class TarnveldeMainMenuScorer : public LogoScorer {
public:
  TarnveldeMainMenuScorer() {
    Init({{"FileLogo", 3, SPR2D_ALPHA_REF},
          {"FileGlow", 2, SPR2D_ALPHA_REF},
          {"FileNeon", 2, SPR2D_ALPHA_REF | SPR2D_ATLAS},
          {"FileLighting", 2, SPR2D_ALPHA_REF}});
    // The state outlives the item, so a title screen built again goes on with the timers as they
    // were left.
    if (g_neon.initialised) return;
    g_neon.initialised = true;
    for (Flash& t : g_neon.tubes) t.off = 3.4f + 14.6f * R(), t.on = 0;
    for (Flash& s : g_neon.sparkles) {
      s.off = 12 * R(), s.on = 0, s.duration = 0.64f + 0.14f * R();
      s.phase = RandomMod(14), s.direction = Random15() & 1;
    }
    // Every letter starts out flickering, for 0.1 to 0.55 s, so the sign seems to be switched on.
    for (float& l : g_neon.letters) l = (Random15() & 1) ? 0.25f + 0.3f * R() : 0.1f + 0.25f * R();
    g_neon.words[0] = 15 + 45 * R(), g_neon.words[1] = 30 + 45 * R(), g_neon.words[2] = 45 * (1 + R());
    g_neon.stray = 8 + 12 * R();
  }

  // The order matters beyond layering: DrawLetters leaves the neon sheet's colour white, and
  // DrawTube takes its red, green and blue from there.
  void Draw(int player) override {
    const float dt = Step();
    CSprite2D *logo = Image(0), *glow = Image(1), *neon = Image(2), *lighting = Image(3);
    logo->PivotX = 0.5f, logo->PivotY = 0;
    HudOut().DrawFrame(logo, 0, x, y);
    glow->Color = 0xFFFFFFFF, glow->PivotX = 0.5f, glow->PivotY = 0;
    HudOut().DrawFrame(glow, 0, x, y);
    DrawLetters(neon, dt);
    const bool spotPressed = SpotPressed(player);
    for (int i = 0; i < 9; ++i) DrawTube(i, neon, lighting, dt, spotPressed);
    for (int j = 0; j < 19; ++j) DrawSparkle(j, lighting, dt);
  }

private:
  // Neon frames sit where they lie on a 512 x 256 image whose top centre is
  // the item's place.
  void DrawNeonFrame(CSprite2D* neon, int frame, unsigned colour) const {
    float rect[4];
    // The rectangle's first two values are fractions of the whole image: 0.25 and 0.5 place the
    // frame's top left corner at x - 128, y + 128. The pivot is 0 because that corner is what gets
    // computed.
    if (!HudFrameRect(neon, frame, rect)) return;
    neon->Color = colour;
    neon->PivotX = neon->PivotY = 0;
    HudOut().DrawFrame(neon, frame, x - 256 + 512 * rect[0], y + 256 * rect[1]);
  }

  void DrawLetters(CSprite2D* neon, float dt) const {
    for (int k = 0; k < 21; ++k) {
      float& timer = g_neon.letters[k];
      int alpha;
      if (timer > 0) {
        timer -= dt;
        // A new alpha is picked at every draw: one time in four 128 to 159, otherwise 32 to 95. A
        // steady letter still trembles between 220 and 254.
        alpha = RandomMod(4) == 0 ? 128 + RandomMod(32) : 32 + RandomMod(64);
      } else {
        alpha = 220 + RandomMod(35);
      }
      // The letters are frames 18 to 38 of the sheet; the tubes are frames 1 to 9.
      DrawNeonFrame(neon, 18 + k, WithAlpha(0xFFFFFF, alpha));
    }
    if (g_neon.stray > 0) {
      g_neon.stray -= dt;
    } else {
      g_neon.stray = 8 + 12 * R();
      // The letters have been drawn by now, so a timer set here or below shows from the next draw
      // on.
      g_neon.letters[RandomMod(21)] = 0.05f + 0.1f * R();
    }
    // Words of 8, 5 and 8 letters. The fourth entry is the end of the last word, so that w + 1 is
    // a valid index for every word.
    static const int kWordStart[4] = {0, 8, 13, 21};
    for (int w = 0; w < 3; ++w) {
      if (g_neon.words[w] > 0) {
        g_neon.words[w] -= dt;
        continue;
      }
      g_neon.words[w] = 60 * R();
      for (int k = kWordStart[w]; k < kWordStart[w + 1]; ++k) g_neon.letters[k] = 0.15f + 0.1f * R();
    }
  }

  // True while the player's cursor lies in a small square, edges included, and accept is pressed
  // more than halfway. DrawTube dims tube 0 for it.
  static bool SpotPressed(int player) {
    Scorer* scorer = GetScorer(player);
    const ScorerItem* cursor = scorer ? scorer->cursorItem : nullptr;
    return cursor && cursor->x >= 102 && cursor->x <= 108 && cursor->y >= 167 && cursor->y <= 173 &&
           GetActionSet(SET_MENU).Set[MENU_ACCEPT].current[player] > 0.5f;
  }

  void DrawTube(int i, CSprite2D* neon, CSprite2D* lighting, float dt, bool spotPressed) const {
    Flash& t = g_neon.tubes[i];
    int alpha;
    if (t.on > 0) {
      t.on -= dt;
      // The sparkles use the same sheet and leave it with a centred pivot and a lower alpha, so
      // both are set again here.
      lighting->Color = 0xFFFFFFFF, lighting->PivotX = lighting->PivotY = 0;
      alpha = (RandomMod(5) + 2) * 32;
      const float p = t.duration > 0 ? t.on / t.duration : 0;
      for (const Lightning& l : kLightnings) {
        if (l.tube != i) continue;
        // Since p falls, step counts down. For tube 1 (first 25, span 10), p = 0.95 gives step 9
        // and frame 34, and p = 0.05 gives frame 25; an entry with backwards set climbs from 25 to
        // 34 instead.
        const int step = static_cast<int>(l.span * p);
        const int frame = l.backwards ? l.first + l.span - 1 - step : l.first + step;
        // At p = 1 the step equals the span, and on the last draw on may already be below 0;
        // either can give a frame outside the sequence, which is not drawn.
        if (frame >= l.first && frame <= l.first + l.span - 1)
          HudOut().DrawFrame(lighting, frame, kAnchors[l.anchor].x, kAnchors[l.anchor].y);
      }
    } else {
      t.off -= dt;
      if (t.off <= 0) {
        // The next wait is chosen now but only runs once the flash is over, so 3.4 to 18 s lie
        // between two flashes.
        t.off = 3.4f + 14.6f * R();
        const float b = 0.2f + 0.08f * R();
        // The base length is 0.2 to 0.28 s; tube 1, for example, flashes for 0.38 to 0.53 s.
        t.duration = i == 1 ? b * 1.9f : i == 2 ? b * 1.4f : (i == 4 || i == 7 || i == 8) ? b * 1.6f : b;
        t.on = t.duration;
      }
      alpha = 200 + RandomMod(55);
    }
    // Overrides only the brightness; the tube's timers have already been stepped as usual.
    if (i == 0 && spotPressed) alpha = RandomMod(4) == 0 ? 92 + RandomMod(16) : 32 + RandomMod(32);
    DrawNeonFrame(neon, i + 1, WithAlpha(neon->Color, alpha));
  }

  static void DrawSparkle(int j, CSprite2D* lighting, float dt) {
    Flash& s = g_neon.sparkles[j];
    if (s.on > 0) {
      s.on -= dt;
      lighting->Color = WithAlpha(lighting->Color, (12 + RandomMod(4)) * 16);
      lighting->PivotX = lighting->PivotY = 0.5f;
      // The phase makes each sparkle start at another point of the cycle. With phase 10 and on at
      // 10/14 of the duration, n is 20 and wraps to 6: frame 71, or 73 in the other direction. The
      // frames used are 65 to 79.
      int n = s.phase + static_cast<int>(s.duration > 0 ? 14 * s.on / s.duration : 0);
      if (n > 14) n -= 14;
      if (n >= 0 && n <= 14)
        HudOut().DrawFrame(lighting, s.direction ? 79 - n : 65 + n, kSparkles[j].x, kSparkles[j].y);
      return;
    }
    s.off -= dt;
    if (s.off > 0) return;
    s.off = 1.4f + 10.6f * R();
    s.duration = 0.64f + 0.14f * R();
    s.on = s.duration;
    s.phase = RandomMod(14);
    s.direction = Random15() & 1;
  }
};

// The emblem's lighting flicker, one for the program.
Flash g_emblem;
// Shared by all sub-menus, so the flicker carries on when one emblem replaces another.
bool g_emblemInitialised = false;

// Irregular pauses: a quarter of them last 0.8 to 2.5 s, three in sixteen 0.1 to 0.4 s, and the
// rest 0.2 to 1.4 s.
float EmblemOffTime() {
  if (RandomMod(4) == 0) return 0.8f + 1.7f * R();
  if (RandomMod(4) == 0) return 0.1f + 0.3f * R();
  return 0.2f + 1.2f * R();
}
float EmblemDuration() { return (Random15() & 1) ? 0.34f + 0.16f * R() : 0.24f + 0.08f * R(); }

class TarnveldeSubMenuScorer : public LogoScorer {
public:
  TarnveldeSubMenuScorer() {
    x = 320, y = 240;
    constexpr unsigned kOwn = SPR2D_ALPHA_REF | SPR2D_OWN_MATERIAL;
    Init({{"FileLogo", 3, kOwn},
          {"FileGlow", 2, kOwn},
          {"FileLighting", 2, kOwn},
          {"FileRingMask", 2, kOwn | SPR2D_ZMASK},
          {"FileRingReflection", 2, kOwn | 0x2000 | 0x10},
          {"FileRingBorder", 3, kOwn}});
    if (g_emblemInitialised) return;
    g_emblemInitialised = true;
    g_emblem.off = EmblemOffTime(), g_emblem.on = 0, g_emblem.duration = EmblemDuration();
  }

  int GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) override {
    if (!strcasecmp(varName, "Scale")) return scorer_var::Number(scale_, set, number);
    return LogoScorer::GetSetVar(varName, set, txt, number, integer);
  }

  // The mask is drawn before the reflection it bounds, and the border after both. Changing this
  // order changes what shows inside the ring.
  void Draw(int) override {
    const float dt = Step(), s = scale_;
    CSprite2D *logo = Image(0), *glow = Image(1), *lighting = Image(2), *mask = Image(3), *reflection = Image(4),
              *border = Image(5);
    auto centred = [&](CSprite2D* sprite, unsigned colour, float py) {
      sprite->PivotX = sprite->PivotY = 0.5f;
      sprite->ScaleX = sprite->ScaleY = s;
      sprite->Color = colour;
      HudOut().DrawFrame(sprite, 0, x, py);
    };
    // The logo does not go through centred, which would overwrite its Color.
    logo->PivotX = logo->PivotY = 0.5f, logo->ScaleX = logo->ScaleY = s;
    HudOut().DrawFrame(logo, 0, x, y);
    centred(mask, 0xFFFFFFFF, y);
    DrawReflection(reflection, s);
    centred(border, 0xFFFFFFFF, y);
    centred(glow, WithAlpha(0xFFFFFF, 222 + RandomMod(24)), y);
    DrawFlicker(lighting, dt, s);
  }

private:
  void DrawReflection(CSprite2D* reflection, float s) const {
    const float t = static_cast<float>(ScorerGameTime());
    // The angle swings between one full turn either way, with a period of 2 pi / 0.15, about 42 s.
    // It comes straight from the game time, so it needs no stored state and the capped step does
    // not affect it.
    const float a = -2 * static_cast<float>(M_PI) * std::cos(0.15f * t);
    const float ca = std::cos(a), sa = std::sin(a);
    static const float kCorners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    static const float kTex[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    float quad[8];
    for (int k = 0; k < 4; ++k) {
      const float cx = kCorners[2 * k], cy = kCorners[2 * k + 1];
      // Turns each corner about the origin first, then enlarges the square to a side of 2.24 and
      // moves its centre to (2, 2); adding the offset earlier would swing the square around
      // instead of turning it in place.
      quad[2 * k] = 2 + 2.24f * (cx * ca - cy * sa);
      quad[2 * k + 1] = 2 + 2.24f * (cx * sa + cy * ca);
    }
    reflection->Color = 0x80FFFFFF;
    reflection->ScaleX = reflection->ScaleY = s;
    reflection->PivotX = reflection->PivotY = 0;
    // The pivot is 0, so the place is moved up and left by 128, scaled like the sprite.
    reflection->PosX = x - 128 * s, reflection->PosY = y - 128 * s;
    HudOut().DrawPrimitive(reflection, quad, kTex, nullptr, 4, 6);
    HudOut().ResetViewport();
  }

  void DrawFlicker(CSprite2D* lighting, float dt, float s) const {
    Flash& f = g_emblem;
    if (f.on > 0) {
      f.on -= dt;
      lighting->Color = WithAlpha(0xFFFFFF, 255 - 16 * RandomMod(3));
      // With phase 6 and half the duration left, n is 6 + 4 = 10, which wraps to 1: frame 2, or 8
      // in the other direction.
      int n = f.phase + static_cast<int>(f.duration > 0 ? 8 * f.on / f.duration : 0);
      if (n > 9) n %= 9;
      const int frame = f.direction ? 9 - n : n + 1;
      if (frame >= 1 && frame <= 9) {
        lighting->PivotX = lighting->PivotY = 0.5f, lighting->ScaleX = lighting->ScaleY = s;
        HudOut().DrawFrame(lighting, frame, x, y + 11 * s);
      }
      return;
    }
    f.off -= dt;
    if (f.off > 0) return;
    // As with the tubes, the new pause is drawn at the start of the flash and begins to run when
    // the flash ends.
    f.off = EmblemOffTime();
    f.duration = EmblemDuration();
    f.on = f.duration;
    f.direction = Random15() & 1;
    f.phase = RandomMod(9);
  }

  float scale_ = 1;
};

} // namespace

namespace {
const ScorerKind g_tarnveldeMainMenuKind("TarnveldeMainMenu", MakeScorerItem<TarnveldeMainMenuScorer>);
const ScorerKind g_tarnveldeSubMenuKind("TarnveldeSubMenu", MakeScorerItem<TarnveldeSubMenuScorer>);
} // namespace
