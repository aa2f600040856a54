// The radiosity stage's inputs: the hemisphere normals table and the area
// lights named by material tags.
#include "RenderFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "game/engine3d/lightmap/AreaLights.h"
#include "game/engine3d/lightmap/RadNormals.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/LeeDatos.h"
#include "game/filesys/Packs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Loose files of a temporary game root.
class RadiosityInputs : public ::testing::Test {
protected:
  // The folders are made first because the tests write straight into bmp and maps.
  void SetUp() override {
    std::filesystem::create_directories(dir_.File("bmp"));
    std::filesystem::create_directories(dir_.File("maps"));
    OpenPackFile("Data", "", 0);
  }
  void TearDown() override {
    // The loader holds its table between calls, so without this the next test would be given this
    // test's normals instead of reading its own file or finding none.
    free_rad_normals();
    ClosePacks();
  }
  ScopedTempDir dir_;
};

// Parses from memory, so each broken table can be tried without writing a file. The result is the
// parser's own verdict, and `out` shows what it left behind.
bool ParseNormals(const std::string& text, std::vector<Vector3>& out) {
  LeeDatos in;
  in.PushBytes("normales.rad", text.data(), static_cast<int>(text.size()), false);
  return parse_rad_normals(in, out);
}

} // namespace

TEST_F(RadiosityInputs, NormalsAreUnitVectorsReadOnce) {
  // Entry 1 is written 0 2 0 and must come back as 0 1 0. The text also mixes in a comment line, a
  // trailing comment, a blank line and a missing space after a colon.
  WriteWholeFile(dir_.File("bmp/normales.rad"),
                 "# hemisphere\nrad_normales: 4\n0: 1 0 0\n1:0 2 0 # trailing\n\n2: 0 0 0\n3: 0 0 2\n");
  int count = 0;
  const Vector3* table = load_rad_normals(&count);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(table[1].y, 1.0f);
  EXPECT_EQ(table[2].x, 0.0f); // the zero vector stays as it is
  EXPECT_EQ(table[3].z, 1.0f);
  // With the file gone a second read would find nothing, so the same pointer and count can only
  // come from the held table.
  std::filesystem::remove(dir_.File("bmp/normales.rad"));
  int again = 0;
  EXPECT_EQ(load_rad_normals(&again), table); // held, not read again
  EXPECT_EQ(again, 4);
}

TEST_F(RadiosityInputs, BrokenNormalsAreLoggedAndLeaveNoTable) {
  const char* const broken[] = {
      "rad_normales: 2\n1: 0 0 1\n0: 0 1 0\n", // out of order
      "rad_normales: 2\n0: 0 1\n1: 0 0 1\n",   // a short line
      "rad_normales: 3\n0: 0 1 0\n1: 0 0 1\n", // fewer lines than the count
      "rad_normales: 0\n",
      "rad_normales: 99999999\n0: 0 1 0\n",
      "normales: 1\n0: 0 1 0\n",
  };
  for (const char* text : broken) {
    // Each text gets its own capture, so an error logged for an earlier one cannot satisfy the
    // check for this one.
    LogCapture log;
    std::vector<Vector3> out;
    EXPECT_FALSE(ParseNormals(text, out)) << text;
    EXPECT_TRUE(out.empty()) << text;
    EXPECT_TRUE(log.Contains("ERROR")) << text;
  }
  LogCapture log;
  // Starting at -1 shows that the loader itself writes 0 when it fails.
  int count = -1;
  EXPECT_EQ(load_rad_normals(&count), nullptr); // no file
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(log.Contains("normals table not found"));
}

TEST_F(RadiosityInputs, MaterialTagsNameTheirAreaLight) {
  WriteWholeFile(dir_.File("luces.rad"), "[Lamp01]\nrgbi = 1 2 3 9\n[Far]\nfalloff = 3\n");
  CAreaLights lights;
  lights.Load(nullptr);
  struct Case {
    const char* material;
    const char* section; // null: none found
  };
  // Tags are tried from left to right and one that names no section is passed over, as
  // transp:oneone is. Both Far and Lamp01 exist, so the last case gives Far because its tag stands
  // first, although Lamp01 comes first in the file.
  const Case cases[] = {
      {"Lamp(+area_light:Lamp01)", "Lamp01"},
      {"Lamp (+Lamp01)", "Lamp01"},
      {"Lamp(+AREA_LIGHT: Lamp01 )", "Lamp01"},
      {"Glass(+transp:oneone)(+Lamp01)", "Lamp01"},
      {"Lamp(+ area_light:Lamp01)", nullptr}, // looks for "area_light:Lamp01"
      {"Lamp(Lamp01)", nullptr},
      {"Lamp01", nullptr},
      {"Lamp(+", nullptr},
      {"(+Far)(+Lamp01)", "Far"},
  };
  for (const Case& c : cases) {
    CMaterial m;
    m.Nombre.Set(c.material);
    AreaLightData data;
    EXPECT_EQ(lights.Find(&m, &data), c.section != nullptr) << c.material;
    if (c.section) {
      EXPECT_EQ(data.name, c.section) << c.material;
    }
  }
}

TEST_F(RadiosityInputs, SectionsComeFromTheFirstFileThatHoldsThem) {
  // Both is defined twice with different colours, so the colour found tells which file was used.
  // Own, Bad and Shared each stand in one file, which shows that all three are read.
  WriteWholeFile(dir_.File("maps/m.rad"), "[Own]\nrgbi = 10 20 30 2.5\naten = 5 50\nfalloff = 2\n[Both]\nrgbi = 1 1 1 1\n");
  WriteWholeFile(dir_.File("maps/luces.rad"), "[Both]\nrgbi = 2 2 2 2\n[Bad]\nfalloff = 0\n");
  WriteWholeFile(dir_.File("luces.rad"), "[Shared]\n");
  CAreaLights lights;
  lights.Load("maps/m.m3d");
  auto find = [&](const char* name, AreaLightData& data) {
    CMaterial m;
    m.Nombre.Set((std::string("x(+area_light:") + name + ")").c_str());
    // A diffuse colour unlike any rgbi above makes it visible when a section without that key
    // falls back to the material.
    m.params.diffuse = {200, 100, 50, 255};
    m.params.atrib |= MAT_AREA_LIGHT;
    return lights.GetForMaterial(&m, &data);
  };
  AreaLightData own, both, shared, bad;
  ASSERT_TRUE(find("Own", own));
  EXPECT_EQ(own.colour[0], 10);
  // The fourth number of rgbi goes to the intensity, here 2.5, and not into the colour's fourth
  // part.
  EXPECT_EQ(own.colour[3], 0);
  EXPECT_FLOAT_EQ(own.intensity, 2.5f);
  EXPECT_FLOAT_EQ(own.attenStart, 5.0f);
  EXPECT_FLOAT_EQ(own.attenEnd, 50.0f);
  EXPECT_FLOAT_EQ(own.Falloff, 2.0f);
  ASSERT_TRUE(find("Both", both));
  EXPECT_EQ(both.colour[0], 1); // the map's own file wins
  // A section without keys: the material's diffuse colour and the defaults.
  ASSERT_TRUE(find("Shared", shared));
  EXPECT_EQ(shared.colour[0], 200);
  EXPECT_EQ(shared.colour[2], 50);
  EXPECT_FLOAT_EQ(shared.intensity, 1.0f);
  EXPECT_FLOAT_EQ(shared.attenEnd, 1.8446e19f);
  // This capture lasts to the end of the test, so it also holds the warnings for Missing and for
  // the old kind of tag.
  LogCapture log;
  ASSERT_TRUE(find("Bad", bad));
  EXPECT_FLOAT_EQ(bad.Falloff, 1.0f); // a falloff not above 0 keeps 1
  EXPECT_TRUE(log.Contains("falloff"));
  AreaLightData none;
  EXPECT_FALSE(find("Missing", none));
  EXPECT_TRUE(log.Contains("WARN: Area light data not found: x(+area_light:Missing)"));
  // Without a map only the working folder's file is read.
  CAreaLights onlyShared;
  onlyShared.Load(nullptr);
  CMaterial m;
  // Own stands in maps/m.rad, which is read only when a map is named.
  m.Nombre.Set("(+Own)");
  EXPECT_FALSE(onlyShared.Find(&m, nullptr));
  m.Nombre.Set("(+Shared)");
  EXPECT_TRUE(onlyShared.Find(&m, nullptr));
  // This material has neither the area_light: prefix nor MAT_AREA_LIGHT. It is still accepted, but
  // with a warning. The data pointer may be null when only the answer matters.
  EXPECT_TRUE(onlyShared.GetForMaterial(&m, nullptr));
  EXPECT_TRUE(log.Contains("WARN: Old area light definition found: (+Shared)"));
}
