/*
 * Draws small shapes through the device and compares a few pixels with values worked out by hand.
 * The scene fixture hands each test an open scene with a black target, depth 1, stencil 0,
 * lighting off and a 90-degree perspective, so a test sets just the states it is about. Shapes in
 * view space go through that projection and are mostly probed at the centre pixel, while screen
 * rectangles skip it and are probed by pixel position. States carry over between draws within a
 * test, so the order of the calls matters.
 */
#include "DeviceFixture.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

struct ColorVertex {
  float x, y, z;
  D3DCOLOR diffuse;
};

class DeviceDrawTest : public DeviceSceneTest {
 protected:
  // A square at depth z covering the view's centre, clockwise as seen.
  void DrawSquare(float z, float half, D3DCOLOR color, bool clockwise = true) {
    // At depth z the view reaches z units up and down, so half = 1 at z = 5 covers about 4.8
    // pixels each side of the centre.
    ColorVertex v[4] = {{-half, half, z, color}, {half, half, z, color}, {-half, -half, z, color},
                        {half, -half, z, color}};
    // Swapping the middle two strip vertices reverses the winding but covers the same square.
    if (!clockwise) std::swap(v[1], v[2]);
    dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColorVertex)), D3D_OK);
  }
};

TEST_F(DeviceDrawTest, DepthTestKeepsTheNearerSurfaceWhateverTheOrder) {
  DrawSquare(5, 1, 0xFF00FF00);
  DrawSquare(10, 2, 0xFFFF0000);  // farther, drawn later: hidden in the middle
  EXPECT_EQ(Centre(), 0x00FF00u);
  DrawSquare(8, 0.5f, 0xFF0000FF);
  EXPECT_EQ(Centre(), 0x00FF00u);
  // With the depth comparison out of play, the farther red square overwrites the green one.
  dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  DrawSquare(10, 2, 0xFFFF0000);
  EXPECT_EQ(Centre(), 0xFF0000u);
}

TEST_F(DeviceDrawTest, UpInTheViewIsTheTopOfTheImage) {
  // Projects to about (8, 0), (56, 0) and (8, 19), wholly in the upper half; an image flipped
  // vertically would light the second probe instead of the first.
  ColorVertex tri[3] = {{-5, 5, 5, 0xFFFFFFFF}, {5, 5, 5, 0xFFFFFFFF}, {-5, 1, 5, 0xFFFFFFFF}};
  dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(ColorVertex));
  EXPECT_EQ(Rgb(kWidth / 2 - 2, 8), 0xFFFFFFu);
  EXPECT_EQ(Rgb(kWidth / 2 - 2, kHeight - 8), 0u);
}

TEST_F(DeviceDrawTest, CullModesRemoveTheFacesTheyName) {
  struct Case {
    DWORD cull;
    bool clockwise;
    bool drawn;
  } cases[] = {{D3DCULL_CCW, true, true},  {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},
               {D3DCULL_CW, false, true},  {D3DCULL_NONE, false, true}};
  for (const Case& c : cases) {
    // Without this clear, the white square of the first case would still show in the second, where
    // nothing may be drawn.
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    dev_->SetRenderState(D3DRS_CULLMODE, c.cull);
    DrawSquare(5, 1, 0xFFFFFFFF, c.clockwise);
    EXPECT_EQ(Centre(), c.drawn ? 0xFFFFFFu : 0u) << c.cull << " " << c.clockwise;
  }
}

TEST_F(DeviceDrawTest, TextureTexelsLandTopRowFirst) {
  Direct3DTexture8* tex = nullptr;
  ASSERT_EQ(dev_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(tex->LockRect(0, &locked, nullptr, 0), D3D_OK);
  uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  // Copied row by row, 8 bytes for two texels, because Pitch may be larger than that.
  for (int y = 0; y < 2; ++y) std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, texels + 2 * y, 8);
  tex->UnlockRect(0);
  dev_->SetTexture(0, tex);
  // Two texels over two pixels: the half-pixel shift in DrawScreenRect puts pixel 10 at u = 0.25,
  // the centre of the first texel.
  DrawScreenRect(dev_, 10, 10, 12, 12, 0xFFFFFFFF);
  EXPECT_EQ(Rgb(10, 10), 0xFF0000u);
  EXPECT_EQ(Rgb(11, 10), 0x00FF00u);
  EXPECT_EQ(Rgb(10, 11), 0x0000FFu);
  EXPECT_EQ(Rgb(11, 11), 0xFFFFFFu);
  // Modulated by the vertex colour.
  DrawScreenRect(dev_, 10, 10, 12, 12, 0xFF808080);
  EXPECT_EQ(Rgb(11, 11), 0x808080u);
  // Unbound first, so that the device holds no reference and the release below can reach zero.
  dev_->SetTexture(0, nullptr);
  EXPECT_EQ(tex->Release(), 0u);
}

TEST_F(DeviceDrawTest, BlendingAndAlphaTestFollowTheirStates) {
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  dev_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  DrawScreenRect(dev_, 0, 0, 4, 4, 0x80FF0000);
  uint32_t mixed = Rgb(1, 1);
  // Alpha 0x80 is 128/255, so red gives 255 * 0.502 = 128 and the blue behind it keeps 255 * 0.498
  // = 127.
  EXPECT_NEAR(int(mixed >> 16), 128, 2);
  EXPECT_NEAR(int(mixed & 255), 127, 2);
  dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  // Both factors are one, so the zero alpha has no effect and green is simply added to blue.
  DrawScreenRect(dev_, 8, 0, 12, 4, 0x0000FF00);
  EXPECT_EQ(Rgb(9, 1), 0x00FF00u | 0xFFu);
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  // Alpha test: reference 0x80, greater-or-equal passes.
  dev_->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  dev_->SetRenderState(D3DRS_ALPHAREF, 0x80);
  dev_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  // 0x7F is one below the reference and is rejected, leaving the blue clear; 0x80 below just
  // passes.
  DrawScreenRect(dev_, 16, 0, 20, 4, 0x7FFFFFFF);
  EXPECT_EQ(Rgb(17, 1), 0x0000FFu);
  DrawScreenRect(dev_, 16, 0, 20, 4, 0x80FFFFFF);
  EXPECT_EQ(Rgb(17, 1), 0xFFFFFFu);
  // Writing the blue channel only leaves red alone.
  dev_->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
  dev_->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_BLUE);
  DrawScreenRect(dev_, 24, 0, 28, 4, 0xFFFF0000);
  // The blue of the source, 0, replaces the cleared 0xFF while its red is masked out, so black
  // shows both that blue was written and that red was not.
  EXPECT_EQ(Rgb(25, 1), 0u);
}

TEST_F(DeviceDrawTest, StencilMasksLaterDrawing) {
  dev_->SetRenderState(D3DRS_STENCILENABLE, 1);
  dev_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
  dev_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
  // The next two rectangles only count coverage in the stencil: 2 in their overlap [4, 8) x [4,
  // 8), 1 elsewhere inside them. They share depth 0.5, and the increment needs the depth test to
  // pass on equal values.
  dev_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  DrawScreenRect(dev_, 0, 0, 8, 8, 0xFFFFFFFF);
  DrawScreenRect(dev_, 4, 4, 12, 12, 0xFFFFFFFF);
  dev_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  dev_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
  dev_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
  dev_->SetRenderState(D3DRS_STENCILREF, 2);
  DrawScreenRect(dev_, 0, 0, 16, 16, 0xFFFF0000);
  EXPECT_EQ(Rgb(5, 5), 0xFF0000u);  // covered twice
  EXPECT_EQ(Rgb(1, 1), 0u);
  EXPECT_EQ(Rgb(10, 10), 0u);
}

TEST_F(DeviceDrawTest, LinearFogBlendsTowardsTheFogColourWithDistance) {
  dev_->SetRenderState(D3DRS_FOGENABLE, 1);
  dev_->SetRenderState(D3DRS_FOGCOLOR, 0x00FFFFFF);
  dev_->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  float start = 0, end = 20;
  // Render states are DWORDs, so the float's bit pattern is passed; a numeric conversion would
  // store the integer instead.
  dev_->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(start));
  dev_->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(end));
  DrawSquare(10, 3, 0xFF000000);
  uint32_t half = Centre();
  // The fog factor at depth 10 is (20 - 10) / (20 - 0) = 0.5, halfway from black to white.
  EXPECT_NEAR(int(half & 255), 128, 3);
  dev_->SetRenderState(D3DRS_FOGENABLE, 0);
  DrawSquare(5, 1, 0xFF000000);
  EXPECT_EQ(Centre(), 0u);
}

TEST_F(DeviceDrawTest, DirectionalLightShadesByTheNormal) {
  struct LitVertex {
    float x, y, z, nx, ny, nz;
  };
  LitVertex v[4] = {{-1, 1, 5, 0, 0, -1}, {1, 1, 5, 0, 0, -1}, {-1, -1, 5, 0, 0, -1}, {1, -1, 5, 0, 0, -1}};
  D3DMATERIAL8 mat = {};
  // Diffuse is red only and ambient blue only, so each channel of the result shows one lighting
  // term.
  mat.Diffuse = {1, 0, 0, 1};
  mat.Ambient = {0, 0, 1, 1};
  dev_->SetMaterial(&mat);
  D3DLIGHT8 light = {};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  light.Direction = {0, 0, 1};  // shines along the view, onto the square's face
  dev_->SetLight(0, &light);
  dev_->LightEnable(0, 1);
  dev_->SetRenderState(D3DRS_LIGHTING, 1);
  dev_->SetRenderState(D3DRS_AMBIENT, 0xFF808080);
  dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL);
  dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex));
  uint32_t lit = Centre();
  // The normal points straight at the light, giving the full 255 in red; blue is the ambient 0x80
  // times 1.
  EXPECT_EQ(lit >> 16, 255u);
  EXPECT_NEAR(int(lit & 255), 128, 2);
  // Facing away: only the ambient part stays.
  light.Direction = {0, 0, -1};
  dev_->SetLight(0, &light);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex));
  // The cosine is now -1 and clamps to zero, so no red remains.
  EXPECT_EQ(Centre() >> 16, 0u);
}

TEST_F(DeviceDrawTest, BuffersDrawWithBaseVertexAndDiscardLocks) {
  Direct3DVertexBuffer8* vb = nullptr;
  Direct3DIndexBuffer8* ib = nullptr;
  ASSERT_EQ(dev_->CreateVertexBuffer(8 * sizeof(ScreenVertex), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kScreenFvf,
                                     D3DPOOL_DEFAULT, &vb),
            D3D_OK);
  ASSERT_EQ(dev_->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib), D3D_OK);
  ScreenVertex* v = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<BYTE**>(&v), D3DLOCK_DISCARD), D3D_OK);
  for (int q = 0; q < 2; ++q) {
    // Quad 0 is red on pixels x 0..3 and quad 1 green on x 10..13, both on rows 0..3, with the
    // same half-pixel shift as DrawScreenRect.
    float l = q * 10.0f - 0.5f, r = l + 4;
    D3DCOLOR c = q ? 0xFF00FF00 : 0xFFFF0000;
    v[q * 4 + 0] = {l, -0.5f, 0.5f, 1, c, 0, 0};
    v[q * 4 + 1] = {r, -0.5f, 0.5f, 1, c, 0, 0};
    v[q * 4 + 2] = {l, 3.5f, 0.5f, 1, c, 0, 0};
    v[q * 4 + 3] = {r, 3.5f, 0.5f, 1, c, 0, 0};
  }
  vb->Unlock();
  WORD* idx = nullptr;
  ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<BYTE**>(&idx), 0), D3D_OK);
  WORD quad[6] = {0, 1, 2, 2, 1, 3};
  std::memcpy(idx, quad, sizeof quad);
  ib->Unlock();
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  dev_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  dev_->SetVertexShader(kScreenFvf);
  dev_->SetStreamSource(0, vb, sizeof(ScreenVertex));
  // The base of 4 is added to each index, so 0..3 fetch vertices 4..7. Were it ignored, the red
  // quad would appear at (1, 1).
  dev_->SetIndices(ib, 4);  // the second quad
  ASSERT_EQ(dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
  EXPECT_EQ(Rgb(11, 1), 0x00FF00u);
  EXPECT_EQ(Rgb(1, 1), 0u);
  // A range beyond the buffer is refused.
  BYTE* p = nullptr;
  // The offset is exactly the buffer's size, so even four bytes lie past its end.
  EXPECT_EQ(vb->Lock(8 * sizeof(ScreenVertex), 4, &p, 0), D3DERR_INVALIDCALL);
  // The bindings are dropped before the releases, which expect no reference to remain.
  dev_->SetStreamSource(0, nullptr, 0);
  dev_->SetIndices(nullptr, 0);
  EXPECT_EQ(vb->Release(), 0u);
  EXPECT_EQ(ib->Release(), 0u);
}

} // namespace
