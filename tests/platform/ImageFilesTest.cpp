/*
 * Builds small DDS, TGA and PNG files in memory and checks how they are decoded, from single
 * pixels and DXT blocks up to a texture with its mip levels. The builders return whole files as
 * bytes; the tests hand them to DecodeImageFile or to the D3DX loader, and Pixel turns a decoded
 * image of whatever format into ARGB values to compare. Cut, oversized and unknown files go the
 * same way, to show that no wrong pixels come out of them.
 */
#include "DeviceFixture.h"
#include "platform/device/D3DX.h"
#include "platform/device/ImageFiles.h"
#include "platform/device/SurfaceFormats.h"

#include <algorithm>
#include <cstring>
#include <png.h>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Stores the low byte first, whatever the machine's own byte order. `b` must already hold at least
// `at` + 4 bytes.
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (8 * i));
}

// A DDS file: header, then the given level data.
Bytes MakeDds(UINT width, UINT height, UINT mips, uint32_t fourCC, uint32_t bits, uint32_t alphaMask,
              const Bytes& payload) {
  // The payload starts at 128, after 4 bytes of magic and 124 of header. Its length is not
  // compared with the sizes given, so a test can also build a header that claims more than the
  // file holds.
  Bytes b(128 + payload.size(), 0);
  std::memcpy(b.data(), "DDS ", 4);
  Put32(b, 4, 124);
  Put32(b, 8, 0x1007 | (mips > 1 ? 0x20000 : 0));
  Put32(b, 12, height);
  Put32(b, 16, width);
  Put32(b, 28, mips);
  Put32(b, 76, 32);
  // A nonzero fourCC makes `bits` and `alphaMask` unused. Otherwise the masks describe pixels
  // whose bytes lie in the order blue, green, red, alpha.
  if (fourCC) {
    Put32(b, 80, 0x4);
    Put32(b, 84, fourCC);
  } else {
    Put32(b, 80, 0x40 | (alphaMask ? 0x1 : 0));
    Put32(b, 88, bits);
    Put32(b, 92, 0xFF0000);
    Put32(b, 96, 0xFF00);
    Put32(b, 100, 0xFF);
    Put32(b, 104, alphaMask);
  }
  std::copy(payload.begin(), payload.end(), b.begin() + 128);
  return b;
}

// A 2 x 2 TGA, 24 bits, stored bottom row first, run-length encoded.
Bytes MakeRleTga() {
  // In the packets the top bit marks a run and the low seven bits hold the count less one: 0x81 is
  // a run of two pixels, 0x01 announces two raw ones. Each pixel is stored blue, green, red.
  Bytes b(18, 0);
  b[2] = 10;
  b[12] = 2;
  b[14] = 2;
  b[16] = 24;
  // bottom row: two blue pixels (a run); top row: red then green (raw).
  Bytes data = {0x81, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00};
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes MakePng() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 1;
  image.format = PNG_FORMAT_BGRA;
  uint32_t pixels[2] = {0x80FF0000, 0xFF00FF00};
  png_alloc_size_t size = 0;
  // With no buffer the call only reports how much room is needed. The second call writes the file
  // and sets `size` to the bytes used, to which the vector is then cut.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr);
  Bytes b(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, b.data(), &size, 0, pixels, 0, nullptr));
  b.resize(size);
  return b;
}

uint32_t Pixel(const DecodedImage& image, UINT x, UINT y) {
  // Converts all of level 0 to read a single pixel, so that compressed formats work as well. `x`
  // and `y` must lie inside the image. On a little-endian machine the four BGRA bytes read as
  // 0xAARRGGBB.
  Bytes bgra(size_t(image.width) * image.height * 4);
  ConvertToBGRA8(image.format, image.levels[0].data(), SurfacePitch(image.format, image.width), image.width,
                 image.height, bgra.data());
  uint32_t c;
  std::memcpy(&c, &bgra[(size_t(y) * image.width + x) * 4], 4);
  return c;
}

TEST(SurfaceFormats, PixelsBecomeArgb) {
  struct Case {
    D3DFORMAT format;
    Bytes pixel;
    uint32_t argb;
  } cases[] = {
      {D3DFMT_R5G6B5, {0x00, 0xF8}, 0xFFFF0000},    {D3DFMT_X1R5G5B5, {0x00, 0x7C}, 0xFFFF0000},
      {D3DFMT_A1R5G5B5, {0x1F, 0x00}, 0x000000FF},  {D3DFMT_A4R4G4B4, {0xF0, 0xF0}, 0xFF00FF00},
      {D3DFMT_L8, {0x80}, 0xFF808080},              {D3DFMT_A8L8, {0x10, 0x40}, 0x40101010},
      {D3DFMT_A8, {0x7F}, 0x7F000000},              {D3DFMT_X8R8G8B8, {1, 2, 3, 0}, 0xFF030201},
  };
  // Formats without alpha must come out opaque, and A8 as black with its alpha. For example, the
  // bytes F0 F0 in A4R4G4B4 are alpha F, red 0, green F, blue 0, hence 0xFF00FF00. With one pixel
  // per image, the pitch is just the pixel's size.
  for (const Case& c : cases) {
    uint32_t out = 0;
    ConvertToBGRA8(c.format, c.pixel.data(), int(c.pixel.size()), 1, 1, reinterpret_cast<BYTE*>(&out));
    EXPECT_EQ(out, c.argb) << c.format;
  }
}

TEST(SurfaceFormats, DxtBlocksDecode) {
  // Colours red (0xF800) and blue (0x001F), indices 0, 1, 2, 3 along the first row.
  BYTE dxt1[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
  uint32_t px[16];
  // 0xE4 is 11 10 01 00 in binary and is read from the low bits up, giving the indices 0 to 3.
  // Index 2 is two thirds red and one third blue: 170 and 85, or 0xAA and 0x55.
  DecodeDxtBlock(D3DFMT_DXT1, dxt1, px);
  EXPECT_EQ(px[0], 0xFFFF0000u);
  EXPECT_EQ(px[1], 0xFF0000FFu);
  EXPECT_EQ(px[2], 0xFFAA0055u);
  EXPECT_EQ(px[3], 0xFF5500AAu);
  EXPECT_EQ(px[4], 0xFFFF0000u);
  // With the colours swapped the block has three colours and transparent black.
  BYTE threeColor[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};
  // The order of the two colours chooses the mode: the first is now the smaller number, so index 2
  // is the midpoint, 255 / 2 cut to 127, and index 3 is transparent.
  DecodeDxtBlock(D3DFMT_DXT1, threeColor, px);
  EXPECT_EQ(px[2], 0xFF7F007Fu);
  EXPECT_EQ(px[3], 0x00000000u);
  // DXT5: alpha 255 and 0 interpolated in eight steps; index 1 everywhere gives 0.
  BYTE dxt5[16] = {255, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
  DecodeDxtBlock(D3DFMT_DXT5, dxt5, px);
  EXPECT_EQ(px[0], 0x00FF0000u);
  BYTE dxt3[16] = {0x0F, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
  // DXT3 stores four bits of alpha per pixel, low half first: 0x0F makes pixel 0 opaque and pixel
  // 1 transparent.
  DecodeDxtBlock(D3DFMT_DXT3, dxt3, px);
  EXPECT_EQ(px[0], 0xFFFF0000u);
  EXPECT_EQ(px[1], 0x00FF0000u);
}

TEST(ImageFiles, ReadersGiveFormatSizeAndTopRowFirst) {
  DecodedImage image;
  std::string error;
  Bytes argb = {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 255, 255, 255, 255, 0, 9, 9, 9, 9};  // 2x2 + 1x1
  // The file is a temporary that is gone after this statement, so its length is written out, 128 +
  // 20, and the decoded levels must not point into it.
  ASSERT_TRUE(DecodeImageFile(MakeDds(2, 2, 2, 0, 32, 0xFF000000, argb).data(), 148, image, error)) << error;
  EXPECT_EQ(image.format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(image.levels.size(), 2u);
  EXPECT_EQ(Pixel(image, 1, 0), 0x8000FF00u);

  Bytes dxt = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
  Bytes dds = MakeDds(4, 4, 1, D3DFMT_DXT1, 0, 0, dxt);
  ASSERT_TRUE(DecodeImageFile(dds.data(), dds.size(), image, error)) << error;
  EXPECT_EQ(image.format, D3DFMT_DXT1);
  EXPECT_EQ(Pixel(image, 3, 3), 0xFFFF0000u);

  Bytes tga = MakeRleTga();
  ASSERT_TRUE(DecodeImageFile(tga.data(), tga.size(), image, error)) << error;
  EXPECT_EQ(image.format, D3DFMT_X8R8G8B8);
  // The file stores the blue row first, so red and green at y 0 show that the rows were turned
  // over.
  EXPECT_EQ(Pixel(image, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(image, 1, 0), 0xFF00FF00u);
  EXPECT_EQ(Pixel(image, 1, 1), 0xFF0000FFu);

  Bytes png = MakePng();
  ASSERT_TRUE(DecodeImageFile(png.data(), png.size(), image, error)) << error;
  EXPECT_EQ(image.format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(Pixel(image, 0, 0), 0x80FF0000u);
}

TEST(ImageFiles, DamagedFilesAreRefused) {
  // Eight bytes are exactly one 4 x 4 DXT1 block, so the uncut file is complete.
  Bytes dxt(8, 0);
  Bytes files[] = {MakeDds(4, 4, 1, D3DFMT_DXT1, 0, 0, dxt), MakeRleTga(), MakePng()};
  for (const Bytes& file : files) {
    DecodedImage whole;
    std::string error;
    ASSERT_TRUE(DecodeImageFile(file.data(), file.size(), whole, error));
    // Every cut of the file is refused, unless only a trailer past the pixels
    // is missing (a PNG's end chunk): then the pixels are all there.
    for (size_t cut = 0; cut < file.size(); ++cut) {
      Bytes part(file.begin(), file.begin() + cut);
      DecodedImage image;
      if (DecodeImageFile(part.data(), part.size(), image, error)) {
        // An accepted cut must match the whole image in every level; a partly filled image fails
        // here.
        EXPECT_EQ(image.levels, whole.levels) << cut;
      }
    }
  }
  DecodedImage image;
  std::string error;
  // 100000 x 4 pixels would need 25000 blocks, 200000 bytes, where only 8 follow.
  Bytes huge = MakeDds(100000, 4, 1, D3DFMT_DXT1, 0, 0, dxt);
  EXPECT_FALSE(DecodeImageFile(huge.data(), huge.size(), image, error));
  Bytes hugeTga(18, 0);
  hugeTga[2] = 10;
  // 65535 x 65535 pixels of 4 bytes come to about 17 billion bytes, more than 32 bits can count,
  // and no pixel data follows.
  hugeTga[12] = hugeTga[13] = hugeTga[14] = hugeTga[15] = 0xFF;
  hugeTga[16] = 32;
  EXPECT_FALSE(DecodeImageFile(hugeTga.data(), hugeTga.size(), image, error));
  // The payload has the size of a whole block, so that the format is what gets refused; the
  // message confirms it.
  Bytes fourCC = MakeDds(4, 4, 1, 0x31495441 /* "ATI1" */, 0, 0, dxt);
  EXPECT_FALSE(DecodeImageFile(fourCC.data(), fourCC.size(), image, error));
  EXPECT_EQ(error, "unsupported DDS pixel format");
}

TEST_F(DeviceTest, TexturesLoadFromFilesWithTheirMipChain) {
  Bytes tga = MakeRleTga();
  Direct3DTexture8* tex = nullptr;
  D3DXIMAGE_INFO info;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev_, tga.data(), UINT(tga.size()), D3DX_DEFAULT, D3DX_DEFAULT,
                                                D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                D3DX_FILTER_NONE, 0, &info, nullptr, &tex),
            D3D_OK);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
  EXPECT_EQ(tex->GetLevelCount(), 2u);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(tex->LockRect(1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  uint32_t average;
  std::memcpy(&average, locked.pBits, 4);
  tex->UnlockRect(1);
  // 255 / 4 = 63.75 rounds to 0x40, and 510 / 4 = 127.5 to 0x80.
  EXPECT_EQ(average, 0xFF404080u);  // red + green + 2 blue, a quarter each
  tex->Release();

  // A colour key makes its colour transparent; one mip level as asked.
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev_, tga.data(), UINT(tga.size()), 0, 0, 1, 0, D3DFMT_UNKNOWN,
                                                D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0xFF0000FF,
                                                nullptr, nullptr, &tex),
            D3D_OK);
  D3DSURFACE_DESC desc;
  tex->GetLevelDesc(0, &desc);
  // The file has no alpha, but the key needs some, so the format left open becomes one with an
  // alpha channel.
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(tex->GetLevelCount(), 1u);
  tex->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
  uint32_t bottom;
  std::memcpy(&bottom, static_cast<BYTE*>(locked.pBits) + locked.Pitch, 4);
  tex->UnlockRect(0);
  EXPECT_EQ(bottom, 0u);
  tex->Release();

  Bytes junk = {1, 2, 3};
  // A non-null start value shows that the failing call itself clears the pointer.
  tex = reinterpret_cast<Direct3DTexture8*>(1);
  EXPECT_EQ(D3DXCreateTextureFromFileInMemory(dev_, junk.data(), UINT(junk.size()), &tex), D3DERR_INVALIDCALL);
  EXPECT_EQ(tex, nullptr);
}

} // namespace
