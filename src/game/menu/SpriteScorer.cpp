/*
 * Shows an image or one frame of a sheet and exposes its settings as variables looked up by name
 * without regard to case. The order of the settings matters, because setting "File" replaces the
 * sprite. HighRes, BlendingMode, IsMultiSprite and Discardable are read during that load and must
 * come before it. Scale, pivot, colour and unit live in the sprite itself, so values set earlier
 * go with the old one. Names not handled here fall through to the base item.
 */
#include "game/menu/SpriteScorer.h"

#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/Log.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerKinds.h"
#include "game/menu/SpriteDrawing.h"

#include <cmath>
#include <strings.h>

namespace {

constexpr unsigned kDiscardableFlag = 0x40000;
constexpr unsigned kHighResFlag = 0x10000;
constexpr unsigned kAtlasFlag = 64;

bool InRange(const char* varName, int value, int low, int high) {
  if (value >= low && value <= high) return true;
  LogError("%s %d lies outside %d to %d\n", varName, value, low, high);
  return false;
}

} // namespace

SpriteScorer::SpriteScorer() : sprite(new CSprite2D("2D/white.tga", 32)) {
  sprite->Color = 0xFFFFFFFF;
  x = 320;
  y = 240;
}

SpriteScorer::~SpriteScorer() { delete sprite; }

float SpriteScorer::ScorerTime(int player) {
  const Scorer* scorer = GetScorer(player);
  return scorer ? scorer->time : 0;
}

void SpriteScorer::LoadSprite(unsigned flags, const char* imageFile) {
  // The old sprite dies here, so a pointer obtained earlier from Sprite() must not be used after a
  // load.
  delete sprite;
  sprite = new CSprite2D(imageFile, nullptr, blendMode, flags | (discardable ? kDiscardableFlag : 0));
  sprite->Color = 0xFFFFFFFF;
}

void SpriteScorer::DrawPosition(float& px, float& py) const {
  px = x;
  py = y;
  // The draw point moves by the pivot's share of the item's size: pivot 0.5 with w 64 shifts it 32
  // to the right.
  if (fixPosition) {
    px += sprite->PivotX * w;
    py += sprite->PivotY * h;
  }
}

void SpriteScorer::Draw(int player) {
  float px, py;
  DrawPosition(px, py);
  // The bob follows the scorer's clock, one swing taking 2 pi / 10, about 0.63 seconds; a jumpFX
  // of 5 moves the image from 5 above its place to 5 below.
  if (jumpFX != 0) py -= std::sin(10 * ScorerTime(player)) * jumpFX;
  if (isMultiSprite)
    DrawSheetFrame(sprite, spriteIndex, px, py, rotate, mirror);
  else
    sprite->Draw(px, py);
}

int SpriteScorer::GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) {
  using namespace scorer_var;
  if (!strcasecmp(varName, "FixPosition")) {
    // A byte switch: only the value's low byte is kept.
    if (set && integer) {
      fixPosition = *integer & 0xFF;
      return VAR_INT;
    }
    return Int(fixPosition, set, integer);
  }
  if (!strcasecmp(varName, "JumpFX")) return Number(jumpFX, set, number);
  if (!strcasecmp(varName, "ScaleX")) return Number(sprite->ScaleX, set, number);
  if (!strcasecmp(varName, "ScaleY")) return Number(sprite->ScaleY, set, number);
  if (!strcasecmp(varName, "PivotX")) return Number(sprite->PivotX, set, number);
  if (!strcasecmp(varName, "PivotY")) return Number(sprite->PivotY, set, number);
  if (!strcasecmp(varName, "IsMultiSprite")) {
    if (!integer) return VAR_NONE;
    if (!set) {
      *integer = isMultiSprite ? 1 : 0;
    } else {
      SetMultiSprite((*integer & 0xFF) != 0);
    }
    return VAR_INT;
  }
  if (!strcasecmp(varName, "SpriteIndex")) {
    // The upper limit is the frame count found when a sheet was loaded, so "File" has to be set
    // before an index above 1 is accepted. A refused value leaves the old index in place.
    if (set && integer && !InRange(varName, *integer, 1, numSubSprites)) return VAR_NONE;
    return Int(spriteIndex, set, integer);
  }
  if (!strcasecmp(varName, "HighRes")) {
    if (set && integer && !InRange(varName, *integer, 0, 1)) return VAR_NONE;
    return Int(highRes, set, integer);
  }
  if (!strcasecmp(varName, "BlendingMode")) {
    if (set && integer && !InRange(varName, *integer, 0, BLENDMODE_NUM_MODES - 1)) return VAR_NONE;
    return Int(blendMode, set, integer);
  }
  if (!strcasecmp(varName, "File")) {
    if (!text) return VAR_NONE;
    if (!set) {
      *text = file.Str();
      return VAR_TEXT;
    }
    const char* name = *text ? *text : "";
    const unsigned flags = 32 | (highRes ? kHighResFlag : 0);
    if (isMultiSprite) {
      LoadSprite(flags | kAtlasFlag, name);
      // An image loaded without sheet data counts as a single frame. The current index is not
      // adjusted; a frame the new sheet lacks simply draws nothing.
      numSubSprites = sprite->MultiSprite ? sprite->GetFrameCount() : 1;
    } else {
      LoadSprite(flags, name);
    }
    file.Assign(name);
    return VAR_TEXT;
  }
  // The branches below dereference the integer pointer without a check, so text and number
  // requests leave for the base class here.
  if (!integer) return ScorerItem::GetSetVar(varName, set, text, number, integer);
  if (const int shift = ColourShift(varName, ""); shift >= 0) {
    // ColourByte works on a local copy that is written back afterwards; on a read this stores the
    // same colour again.
    unsigned colour = sprite->Color;
    const int answer = ColourByte(colour, shift, set, integer);
    sprite->Color = colour;
    return answer;
  }
  if (!strcasecmp(varName, "Unit")) {
    int unit = sprite->UnitScale;
    const int answer = Int(unit, set, integer);
    // The sprite keeps the unit in one byte, so 300 ends up as 44.
    sprite->UnitScale = static_cast<unsigned char>(unit);
    return answer;
  }
  if (!strcasecmp(varName, "Mirror")) {
    // The sprite layer knows four turns and four mirrors only.
    if (set && !InRange(varName, *integer & 0xFF, 0, 3)) return VAR_NONE;
    if (set)
      mirror = *integer & 0xFF;
    else
      *integer = mirror;
    return VAR_INT;
  }
  if (!strcasecmp(varName, "Rotate")) {
    // The sprite layer knows four turns and four mirrors only.
    if (set && !InRange(varName, *integer & 0xFF, 0, 3)) return VAR_NONE;
    if (set)
      rotate = *integer & 0xFF;
    else
      *integer = rotate;
    return VAR_INT;
  }
  if (!strcasecmp(varName, "Discardable")) {
    if (!set) {
      *integer = discardable ? 1 : 0;
    } else {
      // Negative values count as off, and the switch takes effect at the next load, not on the
      // sprite already held.
      discardable = *integer > 0;
    }
    return VAR_INT;
  }
  return ScorerItem::GetSetVar(varName, set, text, number, integer);
}

namespace {
const ScorerKind g_spriteKind("Sprite", MakeScorerItem<SpriteScorer>);
} // namespace
