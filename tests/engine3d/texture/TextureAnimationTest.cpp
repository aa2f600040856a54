// Animated textures with their frame counter, and the texture effects.

#include "RenderFixture.h"

#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/texture/FrameCounter.h"
#include "game/engine3d/texture/NewsPanelTarget.h"
#include "game/engine3d/texture/TexFX.h"
#include "game/filesys/Packs.h"

namespace {

// Moves the engine's game clock and frame number on.
void Advance(int ms) {
  // Both clocks move together, and the frame number must move as well: a counter advances once per
  // rendered frame, so without the increment GetFrame would repeat its old answer.
  EngineTime.scaledTimeMs += ms;
  EngineTime.timeMs += float(ms);
  ++gRenderFramework.frameNumber;
}

TEST(FrameCounter, StopsOrLoopsAfterTheLastFrame) {
  EngineTime.scaledTimeMs = 0;
  CFrameCounter stop;
  stop.fps = 25;
  stop.nFrames = 10;
  stop.Start();
  // 100 ms at 25 fps is 2.5 frames, so four steps make 10 and run past the last frame, 9. With no
  // loop frame set, the counter stays there and stops running.
  for (int i = 0; i < 4; ++i) {
    Advance(100);
    stop.GetFrame();
  }
  EXPECT_EQ(stop.GetFrame(), 9);
  EXPECT_FALSE(stop.running);
  Advance(100);
  EXPECT_EQ(stop.GetFrame(), 9);

  CFrameCounter loop(stop);
  // -1 means no loop. The copy is taken from a stopped counter, so it needs Start, which also
  // takes it back to frame 0.
  EXPECT_EQ(loop.loopFrame, -1);
  loop.loopFrame = 3;
  loop.Start();
  std::vector<int> frames;
  for (int i = 0; i < 12; ++i) {
    Advance(40); // one frame per step at 25 fps
    frames.push_back(loop.GetFrame());
  }
  // The first step gives frame 1, so entry 8 holds frame 9. The next step would be frame 10, past
  // the end, and goes to loopFrame 3 instead.
  EXPECT_EQ(std::vector<int>(frames.begin() + 8, frames.end()), (std::vector<int>{9, 3, 4, 5}));
  EXPECT_EQ(loop.GetFrame(), 5); // once per rendered frame

  // Rates that pass the whole loop in one step, and loop frames beyond the
  // sequence, still show one of its frames.
  struct Fast {
    float fps;
    int loopFrame;
  };
  // 1000 fps passes 100 frames per step while the loop from 2 to 9 is only 8 long, so going back
  // once is not enough. 2147483647 is the largest int, where adding to the loop frame would
  // overflow. A loop at 9 is a single frame long.
  for (const Fast& f : {Fast{1000, 2}, Fast{25, 2147483647}, Fast{300, 9}}) {
    CFrameCounter fast;
    fast.fps = f.fps;
    fast.nFrames = 10;
    fast.loopFrame = f.loopFrame;
    fast.Start();
    for (int i = 0; i < 50; ++i) {
      Advance(100);
      const int frame = fast.GetFrame();
      EXPECT_TRUE(frame >= 0 && frame < 10) << frame << " at " << f.fps << " fps, loop " << f.loopFrame;
    }
  }

  CFrameCounter pause;
  pause.fps = 10;
  pause.nFrames = 100;
  pause.Start();
  Advance(2000);
  // Uncapped, 2000 ms at 10 fps would be 20 frames; 0.1 s gives 1.
  EXPECT_EQ(pause.GetFrame(), 1); // a long pause counts 0.1 s
}

class TextureAnimationTest : public RenderTest {
protected:
  // The timing files are read through the file layer.
  void SetUp() override {
    OpenPackFile("Data", "", 0);
    RenderTest::SetUp();
  }
  // Reverse order of SetUp: the packs stay open until the render fixture is done.
  void TearDown() override {
    RenderTest::TearDown();
    ClosePacks();
  }
  CMaterial* MapMaterial(const char* file, unsigned char fx = TEXFX_NONE) {
    CMaterial* m = NewMaterial(file);
    // The effect kind must be set before LoadTextures, as the tests expect FXTextura right after
    // loading.
    m->SetMapFile(MAPA_TEXTURA, file)->fxKind = fx;
    m->LoadTextures(dev_);
    return m;
  }
  // Returns the middle row of the drawn picture without its alpha, so two frames can be compared
  // as a whole and a sideways shift shows.
  std::vector<uint32_t> Draw(CMaterial* m) {
    BeginScene();
    DrawMaterialRect(m);
    EndScene();
    std::vector<uint32_t> row;
    for (UINT x = 0; x < kWidth; ++x) row.push_back(dev_->ReadPixel(x, kHeight / 2) & 0xFFFFFF);
    return row;
  }
};

TEST_F(TextureAnimationTest, NumberedSequenceAdvancesWithTheCounter) {
  CMaterial* m = MapMaterial("bmp/anim/flame.tga");
  CMapaMat* map = m->obt_mapa(MAPA_TEXTURA);
  ASSERT_TRUE(map->animated);
  ASSERT_EQ(map->nTextAni, 8);
  ASSERT_NE(map->AnimMat, nullptr);
  EXPECT_FLOAT_EQ(map->AnimMat->fps, 12.0f); // from flame.txa
  EXPECT_EQ(map->AnimMat->loopFrame, 0);
  std::vector<uint32_t> first = Draw(m);
  // Kept as the texture of frame 0, to recognise it after the loop.
  Direct3DTexture8* bound = map->BindTexture();
  // 90 ms at 12 fps is 1.08 frames.
  Advance(90); // 12 fps: one frame on
  EXPECT_EQ(map->AnimMat->GetFrame(), 1);
  EXPECT_NE(map->BindTexture(), bound);
  EXPECT_NE(Draw(m), first);
  // Seven steps of 84 ms add 1.008 frames each: 1.08 + 7.056 = 8.136, just past the eight frames,
  // so the counter wraps to loopFrame 0.
  for (int i = 0; i < 7; ++i) {
    Advance(84);
    map->AnimMat->GetFrame();
  }
  EXPECT_EQ(map->AnimMat->GetFrame(), 0); // looped back
  EXPECT_EQ(map->BindTexture(), bound);
}

TEST_F(TextureAnimationTest, DottedSequenceStopsOnItsLastFrame) {
  CMaterial* m = MapMaterial("bmp/anim/pulse.000.tga");
  CMapaMat* map = m->obt_mapa(MAPA_TEXTURA);
  ASSERT_EQ(map->nTextAni, 4);
  // The name already carries its number. The three digits become %03d, from which the names of the
  // other frames are made.
  EXPECT_STREQ(map->rutaAni.Get(), "bmp/anim/pulse.%03d.tga");
  for (int i = 0; i < 20; ++i) {
    Advance(100);
    map->AnimMat->GetFrame();
  }
  // 2 s of game time have passed, and the counter holds on the last of its four frames, 3.
  EXPECT_EQ(map->AnimMat->GetFrame(), 3);
  EXPECT_FALSE(map->AnimMat->running);
}

TEST_F(TextureAnimationTest, ScrollAndLavaChangeThePixelsOverTime) {
  for (unsigned char fx : {TEXFX_SCROLL, TEXFX_LAVA}) {
    CMaterial* m = MapMaterial(fx == TEXFX_SCROLL ? "bmp/fx/scroll.tga" : "bmp/fx/lava.tga", fx);
    ASSERT_NE(m->obt_mapa(MAPA_TEXTURA)->FXTextura, nullptr);
    std::vector<uint32_t> before = Draw(m);
    Advance(10); // within 50 ms: unchanged
    EXPECT_EQ(Draw(m), before) << int(fx);
    // Together with the 10 ms above, 60 ms have passed since the first drawing, more than the 50
    // ms an effect step takes.
    Advance(50);
    std::vector<uint32_t> after = Draw(m);
    EXPECT_NE(after, before) << int(fx);
  }
}

TEST_F(TextureAnimationTest, EffectsNeedAnImageTheyCanUse) {
  // Scroll blends the picture one pixel to the right each step.
  CMaterial* m = MapMaterial("bmp/fx/scroll.tga", TEXFX_SCROLL);
  CMapaMat* map = m->obt_mapa(MAPA_TEXTURA);
  CBMP image;
  ASSERT_EQ(image.Load("bmp/fx/scroll.tga"), 0);
  Direct3DTexture8* texture = map->GetTexture(true);
  // Each pass moves the clock beyond 50 ms and binds once, which makes one effect step per pass.
  for (int step = 0; step < 2; ++step) {
    Advance(60);
    map->BindTexture();
  }
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  const uint16_t* row = static_cast<const uint16_t*>(locked.pBits);
  // After steps 0 and 1 the pixel at column 16 mixes columns 16 and 15 of the source.
  auto red = [&](int c) { return int(image.img[c] & 255); };
  // Step 0 mixes column 16 with itself, step 1 halves that and adds half of column 15. With reds
  // 200 and 100: (100 + 100) >> 1 = 100, plus 50 is 150, and >> 3 gives 18 in the 5 bits of a
  // 16-bit texel. The test allows 1 for rounding.
  const int expected = ((((red(16) >> 1) + (red(16) >> 1)) >> 1) + (red(15) >> 1)) >> 3;
  EXPECT_NEAR(row[16] >> 11, expected, 1);
  texture->UnlockRect(0);

  // Other formats are left alone; a wrong size gets no effect.
  Direct3DTexture8* a4 = nullptr;
  ASSERT_EQ(dev_->CreateTexture(8, 8, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &a4), D3D_OK);
  CMapaMat other;
  other.SetTexture(a4, true);
  a4->Release();
  // The 8 x 8 rectangle fits the texture, so the refusal comes from the 4-bit channel format.
  EXPECT_FALSE(other.UpdateTextureRect(0, 0, &image, 0, 0, 8, 8));
  CMaterial* small = MapMaterial("bmp/rgb_grey.tga", TEXFX_LAVA);
  EXPECT_EQ(small->obt_mapa(MAPA_TEXTURA)->FXTextura, nullptr);
  EXPECT_EQ(texfx_kind("water(FXScroll).tga"), TEXFX_SCROLL);
  // Tags are matched without regard to case. With two tags in one name lava comes before the news
  // panel, and a bare "(fx)" names no effect.
  EXPECT_EQ(texfx_kind("x(fxlava)(+fx:NewsPanel)"), TEXFX_LAVA);
  EXPECT_EQ(texfx_kind("panel(+fx:newspanel)"), TEXFX_NEWSPANEL);
  EXPECT_EQ(texfx_kind("(fx)"), TEXFX_NONE);
}

TEST_F(TextureAnimationTest, NewsPanelShowsTheRenderTarget) {
  Direct3DTexture8* target = SolidTexture(0xFF00FF00);
  SetNewsPanelTarget(target);
  CMaterial* m = MapMaterial("bmp/rgb_grey.tga", TEXFX_NEWSPANEL);
  // The map binds the render target itself, not a copy and not the grey picture it was loaded
  // with.
  EXPECT_EQ(m->obt_mapa(MAPA_TEXTURA)->BindTexture(), target);
  EXPECT_EQ(Draw(m)[kWidth / 2], 0x00FF00u);
  // The target is shared state outside the material, so it is cleared before the next test.
  SetNewsPanelTarget(nullptr);
}

} // namespace
