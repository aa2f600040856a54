// The weapon panel of the player's ship: plate, active weapon icon with a
// cross-fade, ammunition count or level bar, upgrade-time bar, launch-bay
// slots and, after every weapon change, a fading strip of the owned weapons.
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerKinds.h"
#include "game/menu/SpriteDrawing.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cstdio>
#include <strings.h>

// Each frame Draw reads the ship's weapon manager and paints the panel in layers: plate and gauges
// first, then the strip, then the active icon. The panel's parts sit at offsets from x and y,
// while the strip has fixed screen positions. RebuildStrip fills g_strip when a change is pending,
// and DrawStrip reads it while stripTimer_ runs. DrawActiveIcon moves shownWeapon_ on to the new
// weapon, so Draw has to test for a change before calling it. The frame numbers, offsets, sheets
// and font come in by name through GetSetVar.
GVarFloat gvWeaponChangeShowTime("WeaponChangeShowTime", 0, 1.0f, "Seconds the weapon strip shows after a change");
// The fade is the last part of the show time, not an addition to it: with the defaults the strip
// stands at full strength for 0.9 s and fades during the final 0.1 s.
GVarFloat gvWeaponChangeFadeTime("WeaponChangeFadeTime", 0, 0.1f, "Seconds the weapon strip fades out");

namespace {

constexpr int kWeapons = 7, kUpgrades = 13, kAmmoTypes = 5;

// The strip of owned weapons, shared by every weapon panel.
struct WeaponStrip {
  // The place of the weapon in the strip, counted from the left; it has meaning only where state
  // is not 0.
  int position[kWeapons] = {};
  int state[kWeapons] = {}; // 0 not owned, 1 owned with ammunition, 2 without
  int owned = 0;
} g_strip;

// The sheet pointers are used without a null test, so each starts as a plain white sprite until
// GetSetVar names a file.
CSprite2D* WhiteSheet() {
  CSprite2D* sprite = new CSprite2D("2D/white.tga", 32);
  sprite->Color = kHudWhite;
  return sprite;
}

// One weapon panel. It owns its three sheets and deletes them; the font comes from GetFontByName
// and is not deleted here.
class WeaponScorer : public ScorerItem {
public:
  WeaponScorer() : main_(WhiteSheet()), weapons_(WhiteSheet()), tab_(WhiteSheet()) { x = 320, y = 240; }
  ~WeaponScorer() override {
    delete main_;
    delete weapons_;
    delete tab_;
  }
  void Draw(int player) override;
  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override;

private:
  void DrawAmmo(Car& ship, int w, int type, float t);
  void RebuildStrip(Car& ship);
  void DrawStrip(Car& ship, int player, int req, float dt);
  void DrawActiveIcon(int w, int up, float dt);
  // The icon frame of a weapon at an upgrade level, and its sheet.
  int IconFrame(int weapon, int upgrade) const {
    // An upgraded weapon takes its icon by upgrade level alone, so in this table all weapons share
    // the frame of a given level.
    return upgrade > 0 ? HudFrameAt(upgradeFrames_, kUpgrades, upgrade) : HudFrameAt(weaponFrames_, kWeapons, weapon);
  }
  void Frame(CSprite2D* sprite, int frame, unsigned colour, float px, float py) {
    sprite->Color = colour;
    HudOut().DrawFrame(sprite, frame, px, py);
  }
  void Icon(int weapon, int upgrade, unsigned colour, float px, float py) {
    // Weapon 6 has its icon on the main sheet and keeps the same one at every upgrade level; the
    // others come from weapons_. A frame of 0 stands for no icon in both cases.
    if (weapon == 6) {
      const int frame = HudFrameAt(weaponFrames_, kWeapons, 6);
      if (frame > 0) Frame(main_, frame, colour, px, py);
      return;
    }
    const int frame = IconFrame(weapon, upgrade);
    if (frame > 0) Frame(weapons_, frame, colour, px, py);
  }

  CSprite2D* main_;
  CSprite2D* weapons_;
  CFont* ammoFont_ = GetFontByName("Horatio");
  unsigned ammoTextColour_ = kHudWhite;
  int backFrame_ = 0;
  float backOffX_ = 0, backOffY_ = 0;
  float weaponIconOffX_ = 0, weaponIconOffY_ = 0, weaponIconShadowOffX_ = 0, weaponIconShadowOffY_ = 0;
  int weaponFrames_[kWeapons] = {};
  int weaponAc_ = 0;
  int upgradeFrames_[kUpgrades] = {};
  int upgradeAc_ = 0;
  float upgradeBarOffX_ = 0, upgradeBarOffY_ = 0;
  int upgradeBarFrame_ = 0;
  unsigned upgradeBarColour_ = kHudWhite;
  float ammoBackOffX_ = 0, ammoBackOffY_ = 0;
  int ammoBackFrame_ = 0;
  float ammoIconOffX_ = 0, ammoIconOffY_ = 0;
  int ammoFrames_[kAmmoTypes] = {};
  int ammoAc_ = 0;
  float ammoBarOffX_ = 0, ammoBarOffY_ = 0;
  int ammoBarFrame_ = 0;
  float ammoTextOffX_ = 0, ammoTextOffY_ = 0;
  unsigned ammoBarColour_ = kHudWhite;
  float fontBackOffX_ = 0, fontBackOffY_ = 0;
  int fontBackFrame_ = 0;
  float slotsOffX_ = 0, slotsOffY_ = 0;
  int slotsFrame0_ = 0, slotsFrame1_ = 0;
  // Seconds left of the cross-fade, from 0.2 down; the factor 5 in DrawActiveIcon turns it into a
  // share from 1 to 0.
  float crossFade_ = 0;
  // The weapon and upgrade level the icon last settled on. The value -100 marks a panel that has
  // not been drawn yet.
  int shownWeapon_ = -100, shownUpgrade_ = -100;
  // Seconds the strip still shows; 0 hides it.
  float stripTimer_ = 0;
  // Tints both the plate behind the ammunition icon and the one behind the count. GetSetVar has no
  // name for it.
  unsigned plateColour_ = 0x5CFFCC00;
  unsigned countBackColour_ = kHudWhite;
  CSprite2D* tab_;
  int tabFrame_ = 0;
  int tabBlendMode_ = 0;
};

void WeaponScorer::Draw(int player) {
  const HudViewer view = FindHudViewer(player);
  Car* ship = view.Ship();
  if (!view.cam || !ship) return;
  cWeaponManager& weapons = ship->Weapons();
  const int w = weapons.GetAcWeap();
  const WeaponDesc* desc = g_World->Weapons().Weap(w);
  const int type = desc ? desc->iAmmo : 0;
  const int up = weapons.GetUpgrade(w);
  const int req = ship->Control().GetAcWeap();
  const float t = HudTime(player), dt = HudStep(player);
  // The first frame adopts the current weapon as already shown; otherwise the panel would start
  // with the strip open as if a change had just happened.
  if (shownWeapon_ == -100) shownWeapon_ = w, shownUpgrade_ = up;

  Frame(main_, backFrame_, kHudWhite, x + backOffX_, y + backOffY_);
  if (up != 0) {
    main_->Color = upgradeBarColour_;
    float full[4];
    HudFrameRect(main_, upgradeBarFrame_, full);
    const float empty[4] = {0.99f, 0.99f, 0.99f, 0.99f};
    // The factor 0.005 maps an upgrade time of 200 to a full bar; 50 gives 0.25.
    HudOut().DrawGauge(main_, x + upgradeBarOffX_, y + upgradeBarOffY_, weapons.GetUpgradeTime(w) * 0.005f, 5, 0, full,
                       empty, 0, 0);
  }
  if (ammoBackFrame_ != 0) Frame(main_, ammoBackFrame_, plateColour_, x + ammoBackOffX_, y + ammoBackOffY_);
  DrawAmmo(*ship, w, type, t);

  main_->Color = kHudWhite;
  int bays = 0;
  for (int b = 0; b < 4; ++b) bays += weapons.TestWeaponFlag(w, b) ? 1 : 0;
  // Four flags make four quarters. A partly filled gauge is drawn 0.05 short, so 1, 2 and 3 bays
  // give 0.20, 0.45 and 0.70, while none and all four stay exactly 0 and 1.
  float k = bays / 4.0f;
  if (k > 0 && k < 1) k -= 0.05f;
  float full[4], empty[4];
  HudFrameRect(main_, slotsFrame1_, full);
  HudFrameRect(main_, slotsFrame0_, empty);
  HudOut().DrawGauge(main_, x + slotsOffX_, y + slotsOffY_, k, 0, 0, full, empty, 0, 0);

  // While a living ship's requested weapon is not yet the active one, the timer is refilled every
  // frame, so the strip stays up and its fade starts only after the switch. The second test also
  // catches a weapon that changed without such a wait. A show time of 0 sets the timer to 0 and no
  // strip is drawn.
  if ((ship->Life > 0 && gvWeaponChangeShowTime.value > 0 && w != req) || w != shownWeapon_) {
    stripTimer_ = gvWeaponChangeShowTime.value;
    RebuildStrip(*ship);
  }
  if (stripTimer_ > 0) DrawStrip(*ship, player, req, dt);
  // This comes last because it may set shownWeapon_ to w, which would hide the change from the
  // test above.
  DrawActiveIcon(w, up, dt);
}

// Type 3 is drawn as a level bar with a colour that shifts, the other types as an icon with a
// number. A type outside the table is refused first, because it indexes ammoFrames_.
void WeaponScorer::DrawAmmo(Car& ship, int w, int type, float t) {
  cWeaponManager& weapons = ship.Weapons();
  if (type < 0 || type >= kAmmoTypes) return;
  if (type == 3) {
    const AmmoDesc* ammo = g_World->Weapons().Ammo(3);
    // A capacity of 0 shows an empty level rather than dividing by it.
    const float max = ammo ? ammo->Max : 0;
    // r is the missing share of the capacity. With a maximum of 100 and 25 left, r is 0.75, green
    // is 60 and blue 42; at r = 0 the tint is a pale yellow and at r = 1 pure red.
    const float r = max > 0 ? (max - weapons.GetWeaponAmmo(w)) / max : 1;
    const unsigned g = static_cast<unsigned>(241 * (1 - r)), b = static_cast<unsigned>(171 * (1 - r));
    if (ammoFrames_[3] != 0)
      Frame(main_, ammoFrames_[3], 0xFFFF0000u | g << 8 | b, x + ammoIconOffX_ + 4.5f, y + ammoIconOffY_ + 1);
    main_->Color = 0xC0FF0000u | g << 8 | b;
    float full[4];
    HudFrameRect(main_, ammoBarFrame_, full);
    const float empty[4] = {0, 0, 0, 0};
    HudOut().DrawGauge(main_, x + ammoBarOffX_, y + ammoBarOffY_, r, 5, 0, full, empty, 0, 0);
    // The sheet is shared with the rest of the panel, so the tint is taken off again.
    main_->Color = kHudWhite;
    return;
  }
  if (ammoFrames_[type] != 0) Frame(main_, ammoFrames_[type], kHudWhite, x + ammoIconOffX_, y + ammoIconOffY_);
  if (fontBackFrame_ != 0) {
    main_->Color = plateColour_;
    HudOut().DrawFrameEx(main_, fontBackFrame_, x + fontBackOffX_, y + fontBackOffY_, 0, 1);
    // Clears the mirroring used for the count's plate, so it does not carry over to later draws
    // from the same sheet.
    main_->Mirror = 0;
  }
  // Scripts may set any amount: the count shown stays an int.
  const float ammo = weapons.GetWeaponAmmo(w);
  // The limits are applied before the cast, since converting a float beyond the int range is
  // undefined. Fractions are cut off: 0.5 counts as 0 and so blinks below.
  const int n = ammo >= 99999.0f ? 99999 : ammo > 0 ? static_cast<int>(ammo) : 0;
  // A count of 0 blinks: it is printed only in odd tenths of a second, so at t = 3.14 (31) it
  // shows and at 3.25 (32) it does not.
  if (n > 0 || static_cast<int>(t * 10) % 2 != 0) {
    main_->Color = countBackColour_;
    HudOut().DrawStrip(main_, 32, x + ammoTextOffX_ - 4, y + ammoTextOffY_ + 1, 50, 1);
    char count[16];
    snprintf(count, sizeof count, "%d", n);
    HudOut().Print(ammoFont_, x + ammoTextOffX_, y + ammoTextOffY_, 0, ammoTextColour_, false, count);
  }
}

// Walks the chain of iNext links from weapon 6, so the strip follows the order of the weapon
// descriptions and not the weapon numbers. Weapons the chain does not reach keep state 0 from the
// reset and are left out.
void WeaponScorer::RebuildStrip(Car& ship) {
  cWeaponManager& weapons = ship.Weapons();
  g_strip = WeaponStrip();
  int i = 6;
  // The step limit ends the walk even if the links form a ring; a missing description ends it
  // earlier.
  for (int step = 0; step < kWeapons; ++step) {
    if (i >= 0 && i < kWeapons) {
      // The position is taken before owned grows, so owned weapons are numbered 0, 1, 2 without
      // gaps and the unowned ones use up no place.
      g_strip.position[i] = g_strip.owned;
      if (weapons.GetWeaponFlags(i) == 0) {
        g_strip.state[i] = 0;
      } else {
        ++g_strip.owned;
        g_strip.state[i] = weapons.HasAmmoFor(i) ? 1 : 2;
      }
    }
    const WeaponDesc* desc = g_World->Weapons().Weap(i);
    if (!desc) break;
    i = desc->iNext;
  }
}

void WeaponScorer::DrawStrip(Car& ship, int player, int req, float dt) {
  stripTimer_ = std::max(stripTimer_ - dt, 0.0f);
  const float fadeTime = gvWeaponChangeFadeTime.value;
  // Full strength until the remaining time drops to the fade time, then proportional to it. With
  // 0.05 s left of a 0.1 s fade, fade is 0.5 and a is 96. A fade time of 0 skips the division and
  // keeps the strip solid to its end.
  const float fade = stripTimer_ > fadeTime || !(fadeTime > 0) ? 1 : stripTimer_ / fadeTime;
  const unsigned a = static_cast<unsigned>(fade * 192);
  // Centres the row on x = 320, with 38 units to a cell and 19 for half a cell. Three weapons give
  // x0 = 282 and centres at 282, 320 and 358; two give 301 and 339.
  const int x0 = 339 - (38 * g_strip.owned) / 2;
  const float sy = gvSplitScreen.value ? (player == 0 ? 180 : 420) : 300;
  for (int i = 0; i < kWeapons; ++i) {
    if (g_strip.state[i] <= 0) continue;
    const float sx = static_cast<float>(g_strip.position[i] * 38 + x0);
    const unsigned colour = a << 24 | (g_strip.state[i] == 1 ? 0xFFFFFFu : 0x404040u);
    // The box marks the requested weapon, so the choice is visible before the ship has switched.
    // Only the alpha of the tab's colour is replaced; its RGB is the one set through GetSetVar.
    if (i == req) {
      tab_->Color = (tab_->Color & 0xFFFFFF) | a << 24;
      HudOut().DrawBox(tab_, tabFrame_, sx - 19, sy - 19, 38, 38);
    }
    CSprite2D* sheet = i == 6 ? main_ : weapons_;
    const int frame = i == 6 ? weaponFrames_[6] : IconFrame(i, ship.Weapons().GetUpgrade(i));
    if (frame > 0) {
      sheet->ScaleX = sheet->ScaleY = 0.75f;
      sheet->PivotX = sheet->PivotY = 0.5f; // the frame's centre
      Frame(sheet, frame, colour, sx, sy);
    }
    // The same sheets draw the panel at full size from the frame's corner, so scale and pivot must
    // be put back.
    sheet->ScaleX = sheet->ScaleY = 1;
    sheet->PivotX = sheet->PivotY = 0;
  }
}

// While the active pair differs from the shown one and time is left, both icons are drawn with
// opposite alpha; once the time is used up, the new pair becomes the shown one and the timer is
// set to 0.2 again. With crossFade_ at 0.15, the old icon has alpha 191 and the new one 63.
void WeaponScorer::DrawActiveIcon(int w, int up, float dt) {
  int oldAlpha = 0, newAlpha = 255;
  if (w != shownWeapon_ || up != shownUpgrade_) {
    if (crossFade_ > 0) {
      oldAlpha = static_cast<int>(255 * crossFade_ * 5);
      newAlpha = static_cast<int>(255 * (1 - crossFade_ * 5));
      crossFade_ -= dt;
    } else {
      shownWeapon_ = w, shownUpgrade_ = up, crossFade_ = 0.2f;
    }
  }
  const float ix = x + weaponIconOffX_, iy = y + weaponIconOffY_;
  // The shadow is the icon's own frame in dark blue, at half the icon's alpha and 3 units down and
  // right. It has to be drawn before the icons to lie beneath them.
  if (w != 2 && w != 4 && w != 6) {
    const int frame = IconFrame(w, up);
    if (frame > 0) Frame(weapons_, frame, static_cast<unsigned>(newAlpha / 2) << 24 | 0x080D40u, ix + 3, iy + 3);
  }
  if (oldAlpha > 0) Icon(shownWeapon_, shownUpgrade_, static_cast<unsigned>(oldAlpha) << 24 | 0xFFFFFF, ix, iy);
  Icon(w, up, static_cast<unsigned>(newAlpha & 0xFF) << 24 | 0xFFFFFF, ix, iy);
}

// Tries the name against the sheets, the font, the frame tables and the plain values in turn. A
// negative answer means not matched, so each later group is asked only if the earlier ones did not
// know the name.
int WeaponScorer::GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) {
  using namespace hud_var;
  if (!strcasecmp(varName, "Sprite")) return SpriteFile(main_, set, text, 3, 0x10060);
  if (!strcasecmp(varName, "Weapons3DSprite")) return SpriteFile(weapons_, set, text, 3, 0x10060);
  // The sheet is given the blend mode stored at this moment. TabBlendingMode below changes only
  // the stored number, so it takes effect here when it is set before TabSprite.
  if (!strcasecmp(varName, "TabSprite")) return SpriteFile(tab_, set, text, tabBlendMode_, 0x10060);
  if (!strcasecmp(varName, "AmmoFont")) return FontName(ammoFont_, set, text);
  if (!strcasecmp(varName, "TabBlendingMode")) return BlendMode(tabBlendMode_, set, integer);
  int answer = FrameTable(varName, "WeaponIcon", weaponFrames_, kWeapons, weaponAc_, set, integer);
  if (answer < 0) answer = FrameTable(varName, "UpgradeIcon", upgradeFrames_, kUpgrades, upgradeAc_, set, integer);
  if (answer < 0) answer = FrameTable(varName, "AmmoIcon", ammoFrames_, kAmmoTypes, ammoAc_, set, integer);
  if (answer < 0) {
    // The tab's colour lives in the sprite, so Match works on a local copy that is written back
    // afterwards; on a read the copy is unchanged.
    unsigned tabColour = tab_->Color;
    answer = Match(varName, set, number, integer, {}, {}, {{"Tab", &tabColour}});
    tab_->Color = tabColour;
  }
  if (answer < 0)
    answer = Match(varName, set, number, integer,
                   {{"BackOffX", &backOffX_},
                    {"BackOffY", &backOffY_},
                    {"WeaponIconOffX", &weaponIconOffX_},
                    {"WeaponIconOffY", &weaponIconOffY_},
                    {"WeaponIconShadowOffX", &weaponIconShadowOffX_},
                    {"WeaponIconShadowOffY", &weaponIconShadowOffY_},
                    {"FontBackOffX", &fontBackOffX_},
                    {"FontBackOffY", &fontBackOffY_},
                    {"AmmoBackOffX", &ammoBackOffX_},
                    {"AmmoBackOffY", &ammoBackOffY_},
                    {"AmmoIconOffX", &ammoIconOffX_},
                    {"AmmoIconOffY", &ammoIconOffY_},
                    {"AmmoBarOffX", &ammoBarOffX_},
                    {"AmmoBarOffY", &ammoBarOffY_},
                    {"AmmoTextOffX", &ammoTextOffX_},
                    {"AmmoTextOffY", &ammoTextOffY_},
                    {"UpgradeBarOffX", &upgradeBarOffX_},
                    {"UpgradeBarOffY", &upgradeBarOffY_},
                    {"SlotsOffX", &slotsOffX_},
                    {"SlotsOffY", &slotsOffY_}},
                   {{"BackIndex", &backFrame_},
                    {"FontBackIndex", &fontBackFrame_},
                    {"AmmoBackIndex", &ammoBackFrame_},
                    {"AmmoBarIndex", &ammoBarFrame_},
                    {"UpgradeBarIndex", &upgradeBarFrame_},
                    {"SlotsIndex0", &slotsFrame0_},
                    {"SlotsIndex1", &slotsFrame1_},
                    {"TabSpriteIndex", &tabFrame_}},
                   {{"AmmoBar", &ammoBarColour_}, {"AmmoText", &ammoTextColour_}, {"UpgradeBar", &upgradeBarColour_}});
  // Names unknown to this panel go to the base class.
  return answer >= 0 ? answer : ScorerItem::GetSetVar(varName, set, text, number, integer);
}

} // namespace

namespace {
const ScorerKind g_weaponKind("Weapon", MakeScorerItem<WeaponScorer>);
} // namespace
