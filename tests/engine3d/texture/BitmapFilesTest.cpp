// The engine's bitmap and its BMP, TGA and TEX readers and writers.

#include "game/engine3d/texture/Bmp.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// A bitmap from rows of pixels.
void Fill(CBMP& bmp, int w, int h, const std::vector<uint32_t>& pixels) {
  // The pixels go in row by row from the top, and the loop follows the vector, so it must hold no
  // more than w * h entries. A failing ASSERT leaves only this helper, not the test.
  ASSERT_TRUE(bmp.Create(w, h));
  for (size_t i = 0; i < pixels.size(); ++i) bmp.img[i] = pixels[i];
}

// The three colour bytes are equal, so the packet cases below depend on run lengths alone and not
// on channel order.
const uint32_t P5 = bmp_rgba(5, 5, 5, 0), P7 = bmp_rgba(7, 7, 7, 0);

} // namespace

TEST(BitmapFiles, TgaWriterHeaderAndRunLengthPackets) {
  ScopedTempDir dir;
  // The top bit of a packet's first byte marks a run and the low seven bits hold the count minus
  // one: 0x82 is a run of three, 0x02 is three raw pixels. In the second case the leading pair
  // becomes a run (0x81), while the closing pair goes out raw (0x01).
  struct Case {
    std::vector<uint32_t> row;
    std::string packets;
  } cases[] = {
      {{P5, P5, P5}, Bytes({0x82, 5, 5, 5})},
      {{P5, P5, P7, P7}, Bytes({0x81, 5, 5, 5, 0x01, 7, 7, 7, 7, 7, 7})},
      {{P5, P7, P5}, Bytes({0x02, 5, 5, 5, 7, 7, 7, 5, 5, 5})},
      // Raw pixels stop where three equal ones begin.
      {{P7, P5, P5, P5}, Bytes({0x00, 7, 7, 7, 0x82, 5, 5, 5})},
  };
  for (const Case& c : cases) {
    CBMP bmp;
    Fill(bmp, int(c.row.size()), 1, c.row);
    // Each case writes the same file name, so from the second one on the save succeeds only with
    // the overwrite option.
    ASSERT_EQ(escr_TGA("row.tga", &bmp, IMG_OVERWRITE), 0);
    // Type 10 is run-length coded true colour, followed by the width in bytes 12 and 13, height 1
    // and 24 bits. The last byte, 0x20, says that the top row comes first.
    const std::string header = Bytes({0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, int(c.row.size()), 0, 1, 0, 24, 0x20});
    EXPECT_EQ(ReadWholeFile("row.tga"), header + c.packets) << c.row.size();
  }
}

TEST(BitmapFiles, FixedFileSizes) {
  ScopedTempDir dir;
  CBMP bmp;
  Fill(bmp, 2, 1, {bmp_rgba(1, 2, 3, 4), bmp_rgba(5, 6, 7, 8)});
  ASSERT_EQ(escr_TEX("a.tex", &bmp), 0);
  // The mark, version, width and height take 16 bytes and 16 zero bytes follow. The pixels come
  // uncompressed as red, green, blue, alpha.
  EXPECT_EQ(ReadWholeFile("a.tex"), Bytes({'T', 'E', 'X', 0x1A, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
  CBMP three;
  Fill(three, 3, 2, std::vector<uint32_t>(6, bmp_rgba(9, 8, 7, 0)));
  ASSERT_EQ(escr_BMP_24("a.bmp", &three), 0);
  const std::string file = ReadWholeFile("a.bmp");
  // A row of 3 pixels is 9 bytes, padded to 12, so two rows and the 54 header bytes make 78.
  ASSERT_EQ(file.size(), 78u);
  EXPECT_EQ(file[10], 54);
  // Blue is stored first, so the colour (9, 8, 7) reads 7, 8, 9 in the file.
  EXPECT_EQ(file.substr(54, 9), Bytes({7, 8, 9, 7, 8, 9, 7, 8, 9}));
}

TEST(BitmapFiles, ReadAndWriteAgainGiveTheSameBytes) {
  ScopedTempDir dir;
  CBMP source;
  std::vector<uint32_t> pixels;
  // Four equal pixels in every nine, with changing ones between, give the TGA writer both runs and
  // raw packets. The width of 37 makes a 24-bit BMP row 111 bytes long, so it also needs a padding
  // byte.
  for (int i = 0; i < 37 * 5; ++i)
    pixels.push_back(i % 9 < 4 ? bmp_rgba(200, 10, 30, 255) : bmp_rgba(i * 7, i * 3, i, (i * 11) & 255));
  Fill(source, 37, 5, pixels);
  struct Case {
    const char* name;
    unsigned options;
    bool keepsAlpha;
  } cases[] = {{"r.bmp", 0, false}, {"r.tga", 0, false}, {"r32.tga", TGA_WITH_ALPHA, true}, {"r.tex", 0, true}};
  for (const Case& c : cases) {
    // The folder is new, so this save needs no overwrite option; the second save to the same name
    // does.
    ASSERT_EQ(source.Save(c.name, c.options), 0) << c.name;
    const std::string first = ReadWholeFile(c.name);
    CBMP read;
    ASSERT_EQ(read.Load(c.name), 0) << c.name;
    ASSERT_EQ(read.ancho, 37);
    ASSERT_EQ(read.alto, 5);
    // The top byte of a pixel is alpha. The 24-bit formats do not store it, so it is left out of
    // the comparison for them.
    const uint32_t mask = c.keepsAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    for (int i = 0; i < 37 * 5; ++i) ASSERT_EQ(read.img[i] & mask, pixels[i] & mask) << c.name << " " << i;
    ASSERT_EQ(read.Save(c.name, c.options | IMG_OVERWRITE), 0);
    // Equal bytes after a second save show that reading lost nothing the format holds.
    EXPECT_EQ(ReadWholeFile(c.name), first) << c.name;
  }
}

TEST(BitmapFiles, ReadsEightBitBmpAndBottomFirstTga) {
  ScopedTempDir dir;
  // 2 x 2, 8 bits, 2 palette entries, rows bottom first padded to 4.
  std::string bmp = Bytes({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0});
  bmp += Bytes({40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0}) + std::string(16, '\0') + Bytes({2, 0, 0, 0, 0, 0, 0, 0});
  // Palette entries are blue, green, red and a fourth byte, which the reader puts into alpha: 30,
  // 20, 10, 99 becomes (10, 20, 30, 99).
  bmp += Bytes({30, 20, 10, 99, 3, 2, 1, 77});
  // The bottom row (indices 1, 0) comes first, then the top row (0, 1), each with two padding
  // bytes. The first pixel of the bitmap therefore has index 0 and the next two have index 1.
  bmp += Bytes({1, 0, 0, 0, 0, 1, 0, 0});
  WriteWholeFile("p.bmp", bmp);
  CBMP read;
  ASSERT_EQ(leer_BMP_24("p.bmp", &read), 0);
  EXPECT_EQ(read.img[0], bmp_rgba(10, 20, 30, 99)); // top row comes last in the file
  EXPECT_EQ(read.img[1], bmp_rgba(1, 2, 3, 77));
  EXPECT_EQ(read.img[2], bmp_rgba(1, 2, 3, 77));
  ASSERT_EQ(leer_BMP_24("p.bmp", &read, BMP_INDEX_AS_ALPHA), 0);
  // With this option alpha holds the palette index, 1 for the top right pixel, in place of the
  // entry's fourth byte 77.
  EXPECT_EQ(read.img[1] >> 24, 1u);

  // Type 2 is uncompressed, and the 0 before the pixels means bottom row first. The bytes 1, 2, 3
  // are thus the lower pixel, blue first, and end up in img[1].
  const std::string tga = Bytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 24, 0, 1, 2, 3, 4, 5, 6});
  WriteWholeFile("b.tga", tga);
  ASSERT_EQ(leer_TGA("b.tga", &read), 0);
  EXPECT_EQ(read.img[0], bmp_rgba(6, 5, 4, 0));
  EXPECT_EQ(read.img[1], bmp_rgba(3, 2, 1, 0));
}

TEST(BitmapFiles, DamagedFilesAreRefusedWithTheFormatMessage) {
  ScopedTempDir dir;
  // Announces 2 x 2 pixels, four in all. The run 0x84 below claims five, and the raw packet 0x03
  // claims four but brings only two.
  const std::string tgaHeader = Bytes({0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0x20});
  // Each file breaks one rule of its format. For example, pixels.bmp announces 100 x 100 pixels
  // with next to no data behind them, and huge.tex gives 65536 for both sides, whose product no
  // longer fits in 32 bits.
  struct Case {
    const char* name;
    std::string bytes;
    const char* reader;
  } cases[] = {
      {"short.bmp", "BM", "leer_BMP_24"},
      {"rle4.bmp", Bytes({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0,
                          24, 0, 2, 0, 0, 0}) + std::string(20, '\0'),
       "leer_BMP_24"},
      {"palette.bmp", Bytes({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0,
                             8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0}),
       "leer_BMP_24"},
      {"pixels.bmp", Bytes({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0, 1,
                            0, 24, 0, 0, 0, 0, 0}) + std::string(24, '\0'),
       "leer_BMP_24"},
      {"map.tga", Bytes({0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 1, 2, 3}), "leer_TGA"},
      {"run.tga", tgaHeader + Bytes({0x84, 1, 2, 3}), "leer_TGA"},
      {"cut.tga", tgaHeader + Bytes({0x03, 1, 2, 3, 4, 5, 6}), "leer_TGA"},
      {"version.tex", Bytes({'T', 'E', 'X', 0x1A, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}) + std::string(20, '\0'),
       "leer_TEX"},
      {"huge.tex", Bytes({'T', 'E', 'X', 0x1A, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}) + std::string(20, '\0'),
       "leer_TEX"},
  };
  for (const Case& c : cases) {
    WriteWholeFile(c.name, c.bytes);
    // A new capture for each case, so that a message from an earlier file cannot satisfy the
    // check.
    LogCapture log;
    CBMP bmp;
    // A successful call need not reset errno, so an old value could pass for the one expected
    // here.
    errno = 0;
    EXPECT_EQ(bmp.Load(c.name), -1) << c.name;
    EXPECT_EQ(errno, 50) << c.name;
    EXPECT_EQ(bmp.img, nullptr) << c.name;
    // The accented letter is the single byte 0xE1. The escape ends there because the letter after
    // it is no hex digit.
    EXPECT_TRUE(log.Contains(std::string(c.reader) + "(): Formato no v\xE1lido: '" + c.name + "'")) << c.name;
  }
  // A PNG goes to the BMP reader, which refuses it; a missing file is quiet.
  WriteWholeFile("x.png", "\x89PNG\r\n\x1a\n0000000000000000000000000000000000000000000000000000");
  LogCapture log;
  CBMP bmp;
  EXPECT_EQ(bmp.Load("x.png"), -1);
  EXPECT_TRUE(log.Contains("leer_BMP_24(): Formato no v\xE1lido: 'x.png'"));
  EXPECT_EQ(bmp.Load("missing.tga"), -1);
}

TEST(BitmapFiles, WritersKeepExistingFilesUnlessAskedToOverwrite) {
  ScopedTempDir dir;
  CBMP bmp;
  Fill(bmp, 1, 1, {bmp_rgba(1, 2, 3, 4)});
  for (const char* name : {"w.bmp", "w.tga", "w.tex"}) {
    WriteWholeFile(name, "old");
    errno = 0;
    EXPECT_EQ(bmp.Save(name), -1) << name;
    EXPECT_EQ(errno, 17) << name;
    // The refusal has to come before the file is opened for writing, or the old content would be
    // gone.
    EXPECT_EQ(ReadWholeFile(name), "old");
    EXPECT_EQ(bmp.Save(name, IMG_OVERWRITE), 0) << name;
  }
}

TEST(BitmapOperations, BoxResamplingAveragesCoveredPixels) {
  CBMP src;
  std::vector<uint32_t> pixels;
  for (int i = 0; i < 16; ++i) pixels.push_back(bmp_rgba(i * 10, 255 - i, i, 100 + i));
  Fill(src, 4, 4, pixels);
  CBMP one;
  ASSERT_TRUE(one.Create(1, 1));
  one.CopyChannels(&src, 15);
  // Red sums to 1200, and 1200 / 16 = 75. The other means are 247.5, 7.5 and 107.5, and the
  // fraction is dropped.
  EXPECT_EQ(one.img[0], bmp_rgba(75, 247, 7, 107)); // integer means of all 16
  CBMP half;
  ASSERT_TRUE(half.Create(2, 2));
  half.CopyChannels(&src, 15);
  // The lower right quarter covers source pixels 10, 11, 14 and 15, so blue is 50 / 4 = 12 and
  // alpha 450 / 4 = 112.
  EXPECT_EQ(half.img[3], bmp_rgba((100 + 110 + 140 + 150) >> 2, (245 + 244 + 241 + 240) >> 2, 12, 112));
  // Only the masked channel changes; an empty bitmap takes the source's size.
  half.CopyChannels(&one, 8);
  // Mask 8 is alpha: it takes the 107 of the single source pixel, stretched over the whole bitmap,
  // and the other channels keep their means.
  EXPECT_EQ(half.img[3], bmp_rgba(125, 242, 12, 107));
  CBMP empty;
  empty.CopyChannels(&src, 15);
  EXPECT_EQ(empty.ancho, 4);
  EXPECT_EQ(empty.img[5], pixels[5]);
}

TEST(BitmapOperations, SharpenBlendAndMix) {
  CBMP flat;
  Fill(flat, 4, 4, std::vector<uint32_t>(16, bmp_rgba(77, 130, 3, 250)));
  flat.Sharpen();
  // The weights add up to 48 - 4 * 3 - 4 = 32, the divisor, so an even area keeps its colour.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(flat.img[i], bmp_rgba(77, 130, 3, 250));
  CBMP spot;
  std::vector<uint32_t> pixels(9, bmp_rgba(10, 10, 10, 10));
  pixels[4] = bmp_rgba(100, 100, 100, 100);
  Fill(spot, 3, 3, pixels);
  spot.Sharpen();
  // The centre counts 48 times, the four direct neighbours (sum 40) -3 times and the four corners
  // (sum 40) -1 times; 16 rounds. That is 4656 >> 5 = 145.
  EXPECT_EQ(spot.img[4] & 255, uint32_t((48 * 100 - 3 * 40 - 40 + 16) >> 5));
  // The corner keeps its value although the bright centre touches it.
  EXPECT_EQ(spot.img[0], bmp_rgba(10, 10, 10, 10));

  CBMP dst, src;
  Fill(dst, 2, 1, {bmp_rgba(200, 0, 100, 0), bmp_rgba(1, 1, 1, 1)});
  Fill(src, 1, 1, {bmp_rgba(200, 10, 50, 0)});
  dst.Blend(0, 0, &src, 0, 0, 5, 5, 256, 256); // clipped to one pixel, sums clamped
  // A factor of 256 counts a bitmap in full: 200 + 200 stops at 255, 0 + 10 is 10 and 100 + 50 is
  // 150.
  EXPECT_EQ(dst.img[0], bmp_rgba(255, 10, 150, 0));
  EXPECT_EQ(dst.img[1], bmp_rgba(1, 1, 1, 1));

  CBMP grey;
  Fill(grey, 1, 1, {bmp_rgba(30, 60, 90, 0)});
  grey.MixChannels(7, 8);
  // Mask 7 reads red, green and blue, mask 8 writes alpha: (30 + 60 + 90) / 3 = 60.
  EXPECT_EQ(grey.img[0], bmp_rgba(30, 60, 90, 60));
}
