// The reading of element dummy names and of the user sections of element
// model nodes, which come from map and model files.
#include "game/engine3d/util/ArchINI.h"
#include "game/world/FX/Elements/ElementParts.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ElementNames, KindsBuoysAndControllerNumbers) {
  // The kind is the text between the DM_Element_ prefix and a following underscore or the end of
  // the name. An empty kind, as in DM_Element__3, or another prefix, as in DM_Elem_Fan_1, is
  // refused.
  const struct {
    const char* dummy;
    const char* kind;  // null: no kind
  } kKinds[] = {{"DM_Element_FXLighting_1", "FXLighting"}, {"DM_Element_ABFakeLimit", "ABFakeLimit"},
                {"DM_Element_", nullptr}, {"DM_Element__3", nullptr}, {"DM_Elem_Fan_1", nullptr}};
  for (const auto& c : kKinds) {
    char kind[16] = "";
    EXPECT_EQ(ElementKindOf(c.dummy, kind, sizeof kind), c.kind != nullptr) << c.dummy;
    if (c.kind) {
      EXPECT_STREQ(kind, c.kind);
    }
  }
  // Three bytes hold two letters and the terminator, while Fan needs four bytes, so the call must
  // fail rather than hand back a shortened kind.
  char small[3];
  EXPECT_FALSE(ElementKindOf("DM_Element_Fan_1", small, sizeof small)) << "a kind that does not fit";

  // The digit before the underscore is the kind and the two after it are read apart: 1_27 gives
  // kind 1, column 2, number 7.
  int kind = -1, column = -1, number = -1;
  ASSERT_TRUE(ParseBuoyName("OrbitBoya1_27", &kind, &column, &number));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(number, 7);
  for (const char* bad : {"OrbitBoya1_2", "OrbitBoya1", "_27", "OrbitBoya1_"}) {
    EXPECT_FALSE(ParseBuoyName(bad, &kind, &column, &number)) << bad;
  }

  // The index is a signed int, so -1 is accepted. Trailing text, no digits at all, and
  // 99999999999, which is more than an int holds, are refused.
  const struct {
    const char* dummy;
    bool ok;
    int index;
  } kControllers[] = {{"DM_Element_MentalController_0", true, 0}, {"DM_Element_MentalController_8", true, 8},
                      {"DM_Element_MentalController_12", true, 12}, {"DM_Element_MentalController_-1", true, -1},
                      {"DM_Element_MentalController_3x", false, 0}, {"DM_Element_MentalController_", false, 0},
                      {"DM_Element_MentalController_99999999999", false, 0}};
  for (const auto& c : kControllers) {
    // No case expects -5, so an index left unwritten by a successful call shows up.
    int index = -5;
    EXPECT_EQ(ParseControllerIndex(c.dummy, &index), c.ok) << c.dummy;
    if (c.ok) {
      EXPECT_EQ(index, c.index) << c.dummy;
    }
  }
}

TEST(ElementSections, BadNumbersGiveTheDefaultsAndAreLogged) {
  LogCapture log;
  CArchINI ini;
  for (const char* line : {"[Lighting]", "SizeMin = 12.5", "SizeMax = nan", "SizeVar = 80x", "LifeTimeMin = inf",
                           "Glow = 0", "AnmLoopReset = 1.5", "GlowColor = 10 20 30 40", "PointColor = 10 20 300 4",
                           "VelMin = 1 2 3", "VelMax = 1 2", "[Other]", "SizeMax = 7"})
    ini.AddLine(line, -1);
  const ElementSection s(&ini, "Lighting", "Arc.m3d");
  EXPECT_FLOAT_EQ(s.Float("SizeMin", 165), 12.5f);
  // The default 195 also shows that the SizeMax = 7 under [Other] does not leak into this section.
  EXPECT_FLOAT_EQ(s.Float("SizeMax", 195), 195);
  EXPECT_FLOAT_EQ(s.Float("SizeVar", 80), 80);
  EXPECT_FLOAT_EQ(s.Float("LifeTimeMin", 0.08f), 0.08f);
  EXPECT_FLOAT_EQ(s.Float("Missing", 3), 3);
  EXPECT_EQ(s.Int("Glow", 1), 0);
  // Cutting 1.5 down to an int would give 1, so the 0 proves that the default was taken.
  EXPECT_EQ(s.Int("AnmLoopReset", 0), 0);
  EXPECT_EQ(s.Color("GlowColor", 0), 0x280A141Eu) << "r g b a: a is the top byte";
  // One component above 255 spoils the whole colour; the three good ones are not kept.
  EXPECT_EQ(s.Color("PointColor", 0x20C0C0FF), 0x20C0C0FFu);
  const Vector3 v = s.Vec("VelMin", Vector3{0, 0, 0});
  EXPECT_FLOAT_EQ(v.z, 3);
  EXPECT_FLOAT_EQ(s.Vec("VelMax", Vector3{9, 9, 9}).x, 9);
  const std::string all = log.All();
  for (const char* key : {"SizeMax", "SizeVar", "LifeTimeMin", "AnmLoopReset", "PointColor", "VelMax"})
    EXPECT_NE(all.find(std::string("Arc.m3d: [Lighting] ") + key), std::string::npos) << key;
  // SizeMin was readable and must leave no line in the log.
  EXPECT_EQ(all.find("SizeMin"), std::string::npos);
  const ElementSection none(nullptr, "Lighting", "");
  EXPECT_FLOAT_EQ(none.Float("SizeMin", 165), 165) << "a node without properties";
}

} // namespace
