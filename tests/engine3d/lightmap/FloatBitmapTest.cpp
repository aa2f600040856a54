// Float bitmaps and their TXF files: layout, the name rule, the operations
// the lightmap compiler relies on, and damaged files refused with a message.
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "game/engine3d/lightmap/BmpFlt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

namespace {

void Fill(CBmpFlt& b, int w, int h) {
  ASSERT_TRUE(b.Create(w, h));
  for (int i = 0; i < w * h; ++i) b.img[i] = {float(i), float(i) + 0.25f, -float(i), 1.0f};
}

int32_t IntAt(const std::string& bytes, size_t at) {
  int32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

std::string WithInt(std::string bytes, size_t at, int32_t v) {
  std::memcpy(&bytes[at], &v, 4);
  return bytes;
}

} // namespace

TEST(FloatBitmap, TxfFileLayoutAndRoundTrip) {
  ScopedTempDir dir;
  CBmpFlt b;
  Fill(b, 2, 1);
  const char extra[8] = {'h', 'o', 's', 't', 0, 1, 2, 3};
  ASSERT_EQ(b.Save("a.txf", 0, extra, sizeof extra), 0);
  const std::string bytes = ReadWholeFile(dir.File("a.txf"));
  ASSERT_EQ(bytes.size(), 72u);
  EXPECT_EQ(bytes.substr(0, 4), "TXF\x1A");
  EXPECT_EQ(IntAt(bytes, 4), 1);
  EXPECT_EQ(IntAt(bytes, 8), 2);
  EXPECT_EQ(IntAt(bytes, 12), 1);
  EXPECT_EQ(IntAt(bytes, 16), 8);
  EXPECT_EQ(bytes.substr(20, 12), std::string(12, '\0'));
  EXPECT_EQ(bytes.substr(64), std::string(extra, 8));
  // Not overwritten without the option; the file stays as it was.
  EXPECT_EQ(b.Save("a.txf", 0, nullptr, 0), -1);
  EXPECT_EQ(ReadWholeFile(dir.File("a.txf")), bytes);

  CBmpFlt read;
  char got[8] = {};
  ASSERT_EQ(read.Load("A.TXF", got, sizeof got), 0);
  ASSERT_EQ(read.ancho, 2);
  ASSERT_EQ(read.alto, 1);
  EXPECT_EQ(std::memcmp(read.img, b.img, 2 * sizeof(TexelF)), 0);
  EXPECT_EQ(std::memcmp(got, extra, 8), 0);
  // Only ".txf" names: anything else is refused at once and empties the bitmap.
  for (const char* name : {"a.tga", "a.txf.bak", "txf", ""}) {
    EXPECT_EQ(read.Load(name, nullptr, 0), -1) << name;
    EXPECT_TRUE(read.Empty()) << name;
    EXPECT_EQ(b.Save(name, TXF_OVERWRITE, nullptr, 0), -1) << name;
  }
  EXPECT_EQ(read.Load(".txf", nullptr, 0), -1); // no such file: -1 without a message
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().filename(), "a.txf"); // no temporary file left
}

TEST(FloatBitmap, DamagedTxfFilesAreRefusedWithAMessage) {
  ScopedTempDir dir;
  CBmpFlt b;
  Fill(b, 3, 2);
  const char extra[4] = {1, 2, 3, 4};
  ASSERT_EQ(b.Save("good.txf", 0, extra, 4), 0);
  const std::string good = ReadWholeFile(dir.File("good.txf"));
  struct Case {
    const char* what;
    std::string bytes;
    int extraSize;
  };
  const Case cases[] = {
      {"magic", WithInt(good, 0, 0x1A465855), 4},
      {"version", WithInt(good, 4, 2), 4},
      {"width 0", WithInt(good, 8, 0), 4},
      {"negative height", WithInt(good, 12, -2), 4},
      {"texels past the end", WithInt(good, 12, 3), 4},
      {"over 2^28 texels", WithInt(WithInt(good, 8, 1 << 15), 12, 1 << 14), 4},
      {"texels whose bytes overflow", WithInt(WithInt(good, 8, 0x7FFFFFFF), 12, 0x7FFFFFFF), 4},
      {"extra count unlike the caller's", good, 8},
      {"extra bytes past the end", good.substr(0, good.size() - 2), 4},
      {"short header", good.substr(0, 20), 4},
      {"empty (a claimed file)", "", 4},
  };
  for (const Case& c : cases) {
    LogCapture log;
    WriteWholeFile(dir.File("bad.txf"), c.bytes);
    CBmpFlt read;
    char got[8];
    EXPECT_EQ(LoadTXF("bad.txf", &read, got, c.extraSize), -1) << c.what;
    EXPECT_TRUE(log.Contains("LoadTXF: Read error: 'bad.txf'")) << c.what;
    EXPECT_TRUE(read.Empty()) << c.what;
  }
  // Without an extra buffer the caller's bytes are simply left unread.
  CBmpFlt read;
  EXPECT_EQ(LoadTXF("good.txf", &read, nullptr, 0), 0);
}

TEST(FloatBitmap, GammaScaleBlendAndCopy) {
  CBmpFlt b;
  ASSERT_TRUE(b.Create(1, 1));
  b.Fill({-0.5f, 0.25f, 4.0f, 1.0f});
  b.ApplyGamma(1.0f, 1.0f); // gamma 1 changes nothing, negatives included
  EXPECT_EQ(b.img[0].r, -0.5f);
  b.ApplyGamma(2.0f, 1.0f);
  EXPECT_EQ(b.img[0].r, 0.0f);
  EXPECT_FLOAT_EQ(b.img[0].g, 0.5f);
  EXPECT_FLOAT_EQ(b.img[0].b, 2.0f);
  b.Scale(0.5f);
  EXPECT_FLOAT_EQ(b.img[0].b, 1.0f);

  CBmpFlt src, dst;
  Fill(src, 4, 3);
  ASSERT_TRUE(dst.Create(3, 3));
  dst.Fill({9, 9, 9, 9});
  // From (2, 1) of the source into (1, 1): clipped to 2 x 2 by the source.
  dst.Blend(1, 1, &src, 2, 1, 5, 5, 256, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      const bool inside = x >= 1 && y >= 1;
      const TexelF want = inside ? *src.Texel(x + 1, y) : TexelF{9, 9, 9, 9};
      EXPECT_EQ(std::memcmp(dst.Texel(x, y), &want, sizeof want), 0) << x << "," << y;
    }
  // source - destination, as the second lightmap is made.
  dst.Blend(0, 0, &src, 0, 0, 3, 3, 256, -256);
  EXPECT_FLOAT_EQ(dst.Texel(0, 0)->r, 0.0f - 9.0f);
  CBmpFlt copy;
  copy.CopyChannels(&src, 15);
  EXPECT_EQ(std::memcmp(copy.img, src.img, 12 * sizeof(TexelF)), 0);
}
