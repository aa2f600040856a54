// Attribute access of the menu and HUD items, as scripts reach it: items of
// every kind made on a scorer, then a run of reads and writes of known and
// random attribute names with texts, numbers and ints of every size, each
// answer checked against the types offered.

#include "FuzzByteReader.h"
#include "FuzzTarget.h"

#include "game/menu/CharHud/HeadMonitorRequest.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/Scorers.h"
#include "game/world/SpeechText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Drives one scorer with a script decoded from the input bytes. The speech text and head request
// are set first, then one to four items are made, and the rest of the bytes become attribute calls
// on items looked up by name. One op byte steers each call, choosing read or write, table or raw
// values, and which of the three value types are offered. The checks abort the process, so an odd
// answer ends the run at the call that gave it.
const char* const kKinds[] = {"Hint",   "Label",    "Msg",       "Timer",  "Talk",       "Chat",
                              "WindFx", "Bar",      "Cannon",    "Monitor", "Target",    "Waypoint",
                              "Radar",  "Sprite",   "Text",      "NetStats", "Weapon",   "Status",
                              "CopMeter", "Button", "SpecialAction", "HangarShip", "Circuit", "Tab",
                              "Slider", "Head",     "Mission",   "Credits", "TextTyping", "TarnveldeMainMenu",
                              "TarnveldeSubMenu"};

// Names the kinds answer (the callbacks stay out: binding them needs the
// interpreter).
const char* const kNames[] = {
    "Hint", "MaxHintLineWidth", "Name", "DelMe", "X", "Y", "W", "H", "FocusPivotX", "FocusPivotY", "Left", "Right",
    "Up", "Down", "MultiPress", "Visible", "Text", "Red", "Green", "Blue", "Alpha", "Font", "CentralText",
    "GetExtens", "Align", "Effect", "TabSprite", "TabBlendingMode", "TabSpriteIndex", "TabRed", "TabAlpha", "Time",
    "Life", "FadeIn", "FadeOut", "Text0", "Text7", "Text8", "FixPosition", "JumpFX", "ScaleX", "ScaleY", "PivotX",
    "PivotY", "IsMultiSprite", "SpriteIndex", "HighRes", "BlendingMode", "File", "Unit", "Mirror", "Rotate",
    "Discardable", "ScaleSmoothWidth", "ScaleSmoothHeight", "ScaleSmoothTime", "XAlignRight", "XAlignLeft",
    "XAlignCenter", "Highlight", "Glow", "HighlightOffset", "Marker", "MarkerOffset", "IsNameValuePair",
    "MaxLineSize", "ForceWidth", "ForceHeight", "TextAlign", "TextColorAlpha", "FocusSpriteIndex",
    "RenderAlphaChannel", "BorderSpriteIndex", "BorderColorRed", "Complex", "HighLightColorBlue", "MinX", "MaxX",
    "HighLightBlendingMode", "SizeX", "SizeY", "Sprite", "SpriteFlag", "LifeFont", "MoneyTextRed", "BoostStatus",
    "BoostRemaining", "IconAc", "IconIndex", "Map2dScale", "OutAlphaFactor", "RadarSprite", "MaskSprite", "AimAc",
    "AimIndex", "CrossHairIndex", "TargetRectIndex", "WaypointDotIndex", "WeaponIconAc", "WeaponIconIndex",
    "UpgradeIconAc", "UpgradeIconIndex", "AmmoIconAc", "AmmoIconIndex", "AmmoFont", "NextIndex", "TabVisible",
    "MaxInput", "EditHint", "CenterEdit", "IsNumeric", "TypingSpeed", "TypingTime", "CursorAtInit", "CursorAtEnd",
    "TypingSound", "TimerType", "MaxValue", "Value", "AutoUpdateStopValue", "AutoUpdateSpeedFactor",
    "MainBarIndex", "BlackBarIndex", "IsAutoUpdatable", "Blink", "BackIndex", "BackRed", "MainAlpha", "BlackBlue",
    "BackSpriteIndex", "SliderSpriteIndex", "MinValue", "ValueStep", "MarginSize", "MaxValueForced", "TabInit",
    "TabEnd", "TabMax", "SizeTabQuad", "Type", "Filled", "FileLogo", "FileGlow", "FileNeon", "FileLighting",
    "FileRingMask", "FileRingReflection", "FileRingBorder", "Scale", "FileCircuit", "FileFlare", "AlphaCircuit",
    "AlphaFlare", "GridSpriteIndex", "GridColorRed", "TargetName", "CamDist", "CamFov", "CharAction", "EnergyBarIndex",
    "BatteryBarIndex", "IconIndexSprite0", "GlowIconIndex", "IconSprite1", "IconSprite2", "CannonSprite",
    "CannonIndex", "TextFont", "InactiveColorRed", "GlowColorAlpha", "Percent", "Target", "LightIndex", "BarIndex",
    "HeadModel", "HeadAnimIndex", "VW", "VH", "PanelSprite", "ObjetiveSprite", "NoiseSprite", "StaticSprite",
    "ObjetiveIndex", "CanPossessIndex", "Noise", "TargetView", "WeaponIconScale", "BigFont", "SmallFont",
    "ForceMap", "BlinkTime", "SolidTime", "Status0", "Status2", "LastStatus", "StatusClear", "PrimaryIndex"};

// The entries mix plain words, file paths, an empty string, and texts with colons, spaces and line
// breaks. Raw bytes from the input would seldom spell these whole.
const char* const kTexts[] = {"TimeToFinish", "timespecialuse", "2D/Widgets/Slider.alpha.tga", "", "Left", "Center", "Right", "Outline", "Horatio", "NoFont", "2D/white.tga",
                              "Name: value", "a: b\nc: d", "one two three four five six seven", "x:y:z", "\n\n"};

} // namespace

// The bytes are consumed strictly in sequence, so adding, dropping or moving a read changes what
// every later byte of a saved input means.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  UseHeadlessEnvironment();
  FuzzWorkFolder folder;
  // The scorers are set up before one is fetched, and the pointer is last used before DoneScorers.
  InitScorers();
  Scorer* scorer = GetScorer(0);
  ByteReader in(data, size);
  // The speech text as scripts set it: any length, any time.
  const std::string speech = in.Text(256);
  SetScorerSpeechText(speech.c_str(), static_cast<float>(in.Value<double>()), in.Byte(), in.Byte(), in.Byte());
  // The monitors' head request as scripts set it: texts of any length.
  const std::string head = in.Text(300), message = in.Text(300);
  // Both strings, like the speech text, are locals of the whole function, so their pointers stay
  // valid through the teardown.
  SetScorerHeadMonitor(head.c_str(), message.c_str(), in.Value<int32_t>());
  // Gives 1 to 4: a byte of 7 makes 1 + 3 = 4 items, named "0" to "3". The 1 also keeps the "%
  // items" below from dividing by zero.
  const int items = 1 + in.Byte() % 4;
  for (int i = 0; i < items; ++i) scorer->AddItem(std::to_string(i).c_str(), Pick(kKinds, in.Byte()), true);
  while (!in.Done()) {
    // Looked up afresh on every pass, so no item pointer is carried across a call that may remove
    // items.
    ScorerItem* item = scorer->FindItem(std::to_string(in.Byte() % items).c_str());
    // Bit 0 writes, bits 1 to 3 take raw text, double and int, bits 4 to 6 offer text, number and
    // int, and bit 7 takes a raw name. So 0x51 (64 + 16 + 1) writes a listed name, offering a
    // table text and a small int but no number.
    const uint8_t op = in.Byte();
    const std::string name = (op & 0x80) ? in.Text(64) : Pick(kNames, in.Byte());
    const bool set = (op & 1) != 0;
    std::string textValue = (op & 2) ? in.Text(64) : Pick(kTexts, in.Byte());
    const char* text = textValue.c_str();
    // The short form gives half steps from -64 to 63.5; a byte of 0xFF becomes -0.5.
    double number = (op & 4) ? in.Value<double>() : in.Value<int8_t>() * 0.5;
    int integer = (op & 8) ? in.Value<int32_t>() : in.Value<int8_t>();
    const bool offerText = (op & 16) != 0, offerNumber = (op & 32) != 0, offerInt = (op & 64) != 0;
    // The operands are already read here, so a failed lookup uses up the same bytes as a
    // successful one. The purge runs only when both low op bits are set.
    if (!item) {
      if ((op & 3) == 3) scorer->PurgeDeleted();
      continue;
    }
    // A type not offered is passed as null. The range test after the call takes VAR_INT as the
    // highest answer, so a new code above it would abort.
    const int answer = item->GetSetVar(name.c_str(), set, offerText ? &text : nullptr,
                                       offerNumber ? &number : nullptr, offerInt ? &integer : nullptr);
    // An answer names a type that was offered; a text read back is readable.
    if ((answer == VAR_TEXT && !offerText) || (answer == VAR_NUMBER && !offerNumber) ||
        (answer == VAR_INT && !offerInt) || answer < 0 || answer > VAR_INT)
      std::abort();
    // Measuring the text walks it to its terminator; more than 1,048,576 characters counts as
    // unreadable.
    if (answer == VAR_TEXT && !set && (!text || std::strlen(text) > 1u << 20)) std::abort();
  }
  scorer->Clear();
  scorer->PurgeDeleted();
  DoneScorers();
  // The speech text was set apart from the scorer's items, and one process runs many inputs, so it
  // is dismissed before the next.
  DismissSpeechText();
  return 0;
}
