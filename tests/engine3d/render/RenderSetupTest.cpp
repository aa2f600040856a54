/*
 * Runs the renderer's setup code on a real device and reads the results back as device states,
 * transforms, pixels and log lines. Settings and caps that matter at initialization are changed
 * first, then RenderFinD3D and RenderIniD3D run as a pair, while per-frame settings take effect at
 * the next BeginScene. The frustum tests need the view, the projection and the visibility planes
 * set from the same matrices before they ask anything. The drawing tests finish by comparing
 * single pixels of the 64 x 48 target.
 */
#include "RenderFixture.h"

#include "game/engine3d/render/RenderGamma.h"

#include <cmath>

namespace {

class RenderSetupTest : public RenderTest {};

TEST_F(RenderSetupTest, CapabilityBlockIsLoggedOncePerDevice) {
  LogLines log;
  RenderFinD3D();
  RenderIniD3D(); // the same device again: no block
  EXPECT_EQ(LogLines::Count("MaxAnisotropy: "), 0);
  EXPECT_EQ(LogLines::Count("Render device initialized"), 1);
  RenderFinD3D();
  // A changed surfaceDescReads is what makes the next initialization treat the device as a new
  // one, so the capability block is logged again.
  FillFramework(gRenderFramework.surfaceDescReads + 1); // a re-created device
  RenderIniD3D();
  EXPECT_EQ(LogLines::Count("MaxAnisotropy: 16"), 1);
  EXPECT_EQ(LogLines::Count("ZBuf: 64x48 D24S8"), 1);
  EXPECT_EQ(LogLines::Count("Mode: 64x48 X8R8G8B8"), 1);
  EXPECT_EQ(LogLines::Count("PixelShaderVersion: 1.1"), 1);
  EXPECT_EQ(LogLines::Count("VendorId: "), 1);
  BeginScene();
  EndScene();
  // Still one line after a whole frame, so drawing doesn't log the block again.
  EXPECT_EQ(LogLines::Count("MaxAnisotropy: "), 1);
  EXPECT_EQ(std::string(gvR_LastDevice.Str()), std::string(RenderGetDeviceName()));
  EXPECT_NE(std::string(RenderGetDeviceName()).find("  3.03.00.0000"), std::string::npos);
}

TEST_F(RenderSetupTest, SceneBeginSetsTheStageDefaults) {
  ScopedGVar<GVarInt, int> aniso(gvR_Anisotropy, 8), filter(gvR_TexFilter, 2);
  // The device allows less than the setting asks for, so the smaller number has to win: 8
  // requested, 4 supported, 4 set.
  gRenderFramework.caps.MaxAnisotropy = 4;
  RenderFinD3D();
  RenderIniD3D();
  BeginScene();
  EXPECT_EQ(obt_ancho_render(), kWidth);
  EXPECT_EQ(obt_alto_render(), kHeight);
  // The first and the last of the eight texture stages. The coordinate index is the stage's own
  // number, so 7 is expected on stage 7.
  for (DWORD s : {0u, 7u}) {
    EXPECT_EQ(StageState(s, D3DTSS_MINFILTER), static_cast<DWORD>(D3DTEXF_ANISOTROPIC));
    EXPECT_EQ(StageState(s, D3DTSS_MAXANISOTROPY), 4u);
    EXPECT_EQ(StageState(s, D3DTSS_TEXCOORDINDEX), s);
    EXPECT_EQ(StageState(s, D3DTSS_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_WRAP));
  }
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), 0u);
  EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
  {
    ScopedGVar<GVarInt, int> twoSided(gvR_CullMode, 1);
    // With this cull mode a request for CCW turns culling off, while CW and NONE pass through as
    // asked.
    const std::pair<DWORD, DWORD> requests[] = {
        {D3DCULL_CCW, D3DCULL_NONE}, {D3DCULL_CW, D3DCULL_CW}, {D3DCULL_NONE, D3DCULL_NONE}};
    for (auto [asked, set] : requests) {
      RenderSetCullMode(asked);
      EXPECT_EQ(RenderState(D3DRS_CULLMODE), set);
    }
  }
  EndScene();
  // The scene's viewport is emptied at the end, so its width is nonzero only while a scene is
  // open.
  EXPECT_EQ(vp8.Width, 0u);
}

TEST_F(RenderSetupTest, WorldMatrixReachesTheDeviceOnlyWhenStale) {
  Matrix4 moved = kIdentityMatrix;
  moved.m[3][0] = 5.0f;
  D3DMATRIX got{};
  RenderSetWorld(moved, true);
  dev_->GetTransform(D3DTS_WORLD, &got);
  EXPECT_NE(got.m[3][0], 5.0f); // deferred
  // The deferred matrix is sent here, and the cache then counts the device as up to date.
  RenderApplyWorld();
  dev_->GetTransform(D3DTS_WORLD, &got);
  EXPECT_EQ(got.m[3][0], 5.0f);
  // Someone sets the device behind the cache: only an invalidation brings the
  // pending matrix back.
  dev_->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(&kIdentityMatrix));
  RenderApplyWorld();
  dev_->GetTransform(D3DTS_WORLD, &got);
  EXPECT_EQ(got.m[3][0], 0.0f);
  RenderInvalidateWorld();
  RenderApplyWorld();
  dev_->GetTransform(D3DTS_WORLD, &got);
  EXPECT_EQ(got.m[3][0], 5.0f);
  // Identity goes to the device at once but doesn't replace the matrix set earlier, which the next
  // RenderApplyWorld sends again.
  RenderSetWorldIdentity();
  dev_->GetTransform(D3DTS_WORLD, &got);
  EXPECT_EQ(got.m[3][0], 0.0f);
  RenderApplyWorld();
  dev_->GetTransform(D3DTS_WORLD, &got);
  EXPECT_EQ(got.m[3][0], 5.0f);
}

TEST_F(RenderSetupTest, GammaRampIsSetOnlyWhenTheSettingsChange) {
  GVarFloat* gamma = static_cast<GVarFloat*>(FindGVar("VideoGammaRGB"));
  ASSERT_NE(gamma, nullptr);
  D3DGAMMARAMP ramp;
  dev_->GetGammaRamp(&ramp);
  // Taken before the setting changes, as the value the ramp must return to at the end.
  const WORD neutral9 = ramp.red[9];
  {
    ScopedGVar<GVarFloat, float> bright(*gamma, 2.0f);
    BeginScene();
    EndScene();
    dev_->GetGammaRamp(&ramp);
    EXPECT_EQ(ramp.red[0], 11565);
    EXPECT_EQ(ramp.red[9], 12336);
    // Unchanged settings leave the device's ramp alone.
    D3DGAMMARAMP marked = ramp;
    // This mark differs from what the settings would produce, so it survives only if the next
    // frame doesn't write the ramp.
    marked.green[5] = 1;
    dev_->SetGammaRamp(0, &marked);
    BeginScene();
    EndScene();
    dev_->GetGammaRamp(&ramp);
    EXPECT_EQ(ramp.green[5], 1);
  }
  // The scoped setting has been put back by now. That is a change too, so this frame writes the
  // neutral ramp over the marked one.
  BeginScene();
  EndScene();
  dev_->GetGammaRamp(&ramp);
  EXPECT_EQ(ramp.red[9], neutral9);
}

// A camera at the origin looking down +Z with a 90-degree view, near 1, far 100.
class FrustumTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    proj_ = PerspectiveProjection(1.0f, 1.0f, 1.0f, 100.0f);
    RenderSetView(kIdentityMatrix);
    RenderSetProjection(proj_);
    // The planes are worked out from the matrices passed here, so they must be the same ones the
    // renderer was just given.
    UpdateVisibilityPlanes(kIdentityMatrix, proj_);
  }
  Matrix4 proj_;
};

TEST_F(FrustumTest, SpheresPointsAndSegments) {
  const Vector3 centres[] = {{0, 0, 50}, {0, 0, 200}, {0, 0, -5}, {-80, 0, 50}, {80, 0, 50}, {0, 80, 50},
                             {0, -80, 50}, {0, 0, 101}};
  const float radii[] = {1, 1, 1, 1, 1, 1, 1, 2};
  int out[8];
  RenderSpheresOutside(centres, radii, 8, out);
  // 0 means not outside; other answers name the plane: 1 far, 2 near, 3 left, 4 right, 5 top, 6
  // bottom. The last sphere is centred beyond the far plane at 100, but its radius of 2 reaches
  // back inside.
  const int expected[] = {0, 1, 2, 3, 4, 5, 6, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], expected[i]) << i;

  EXPECT_EQ(RenderPointOutside({0, 0, 200}, 0), 1);
  EXPECT_EQ(RenderPointOutside({0, 0, 200}, 1), 0); // the far plane skipped
  // Both ends outside different planes, crossing the view: visible.
  EXPECT_EQ(RenderSegmentOutside({-100, 0, 50}, {100, 0, 50}), 0);
  // Both ends beyond the same plane.
  EXPECT_EQ(RenderSegmentOutside({-100, 0, 50}, {-100, 5, 60}), 3);
  // Passing beside a corner of the frustum: outside without a shared plane.
  EXPECT_EQ(RenderSegmentOutside({-75, 30, 50}, {-35, 70, 50}), 10);
  // At depth 50 the view ends at x = -50 and y = 50. The segment has y = 55 where it crosses x =
  // -50, so it misses the corner.
  EXPECT_FALSE(RenderIsSegmentVisible({-75, 30, 50}, {-35, 70, 50}));

  const Vector3 box[2] = {{-1, -1, -1}, {1, 1, 1}};
  Matrix4 at = kIdentityMatrix;
  at.m[3][2] = 50.0f;
  EXPECT_TRUE(RenderIsBoxVisible(at, box, "crate"));
  at.m[3][2] = -50.0f;
  EXPECT_FALSE(RenderIsBoxVisible(at, box, "crate"));
  LogLines log;
  // A box without size still counts as visible. The bad radius is only reported in the log, with
  // the model's name.
  const Vector3 flat[2] = {{0, 0, 0}, {0, 0, 0}};
  at.m[3][2] = 50.0f;
  EXPECT_TRUE(RenderIsBoxVisible(at, flat, "flat"));
  EXPECT_EQ(LogLines::Count("ERROR: Invalid radius: 0.000000  Model: flat"), 1);
}

TEST_F(FrustumTest, ProjectionToTheScreenAndViewportRectangles) {
  BeginScene();
  float xy[2];
  ASSERT_EQ(RenderProjectToScreen({0, 0, 50}, xy), 0);
  EXPECT_FLOAT_EQ(xy[0], kWidth / 2.0f);
  EXPECT_FLOAT_EQ(xy[1], kHeight / 2.0f);
  // x / z is 0.5, halfway from the centre to the right edge, hence 0.75 of the width. Screen y
  // grows downwards, so the same offset upwards gives 0.25 of the height.
  ASSERT_EQ(RenderProjectToScreen({25, 25, 50}, xy), 0);
  EXPECT_FLOAT_EQ(xy[0], kWidth * 0.75f);
  EXPECT_FLOAT_EQ(xy[1], kHeight * 0.25f);
  EXPECT_EQ(RenderProjectToScreen({0, 0, 0.5f}, xy), -1); // in front of the near plane
  EXPECT_EQ(RenderProjectToScreen({60, 0, 50}, xy), -1);
  EndScene();

  const D3DVIEWPORT8 v{0, 0, 100, 50, 0, 1};
  struct Case {
    float f[4];
    bool ok;
    RECT r;
  };
  // An empty result answers false and sets right and bottom to left and top. In the third case
  // bottom is therefore 25, not the 50 that 1.0 * 50 would give.
  const Case cases[] = {
      {{0.25f, 0.5f, 0.75f, 1.0f}, true, {25, 25, 75, 50}},
      {{0.006f, 0, 0.5f, 0.5f}, true, {0, 0, 50, 25}}, // 0.6 pixels: left edge clamped to 0
      {{0.5f, 0.5f, 0.5f, 1.0f}, false, {50, 25, 50, 25}},
      {{1.2f, 0, 1.5f, 1}, false, {100, 0, 100, 0}}, // empty after clamping
  };
  for (const Case& c : cases) {
    RECT r{};
    EXPECT_EQ(RenderViewportRect(r, v, c.f), c.ok);
    EXPECT_EQ(r.left, c.r.left);
    EXPECT_EQ(r.top, c.r.top);
    EXPECT_EQ(r.right, c.r.right);
    EXPECT_EQ(r.bottom, c.r.bottom);
  }
}

TEST_F(RenderSetupTest, ClearAndScreenRectangleOutsideAScene) {
  const float left[4] = {0, 0, 0.5f, 1};
  RenderClear(nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
  // The rectangle is given in fractions of the target: the left half is pixels 0 to 31, so x = 8
  // turns green and x = 56 keeps the blue of the full clear.
  RenderClear(left, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  EXPECT_EQ(Rgb(8, 24), 0x00FF00u);
  EXPECT_EQ(Rgb(56, 24), 0x0000FFu);
  // Shaded from red at the left edge to blue at the right, no texture.
  dev_->BeginScene();
  RenderDrawScreenRect(nullptr, 0xFFFF0000, 0xFF0000FF, nullptr);
  dev_->EndScene();
  EXPECT_TRUE(Near(Rgb(0, 24), 0xFF0000, 6));
  EXPECT_TRUE(Near(Rgb(63, 24), 0x0000FF, 6));
  EXPECT_TRUE(Near(Rgb(32, 24), 0x7F007F, 6));
}

} // namespace

namespace {

TEST_F(RenderSetupTest, NarrowedViewportKeepsDrawingInsideItUntilRestored) {
  CMaterial* m = NewMaterial("paint");
  BeginScene(0xFF000000);
  const float rightHalf[4] = {0.5f, 0, 1, 1};
  RenderSetViewportRect(rightHalf, true);
  D3DVIEWPORT8 v{};
  dev_->GetViewport(&v);
  EXPECT_EQ(v.X, kWidth / 2);
  EXPECT_EQ(v.Width, kWidth / 2);
  EXPECT_EQ(vp8.Width, kWidth); // the scene's viewport itself is kept
  D3DMATRIX p{};
  dev_->GetTransform(D3DTS_PROJECTION, &p);
  // The viewport is half as wide, so the x scale is doubled to keep things the same size in
  // pixels.
  EXPECT_FLOAT_EQ(p.m[0][0], RenderGetProjection().m[0][0] * 2.0f);
  DrawMaterialRect(m, 0xFFFF0000);
  RenderSetViewportRect(nullptr, false);
  dev_->GetTransform(D3DTS_PROJECTION, &p);
  EXPECT_FLOAT_EQ(p.m[0][0], RenderGetProjection().m[0][0]);
  EXPECT_EQ(Rgb(8, 24), 0x000000u);
  EXPECT_NE(Rgb(56, 24), 0x000000u);
  // Drawn again after the restore, to show that the left half can be reached once more.
  DrawMaterialRect(m, 0xFF00FF00);
  EXPECT_EQ(Rgb(8, 24), 0x00FF00u);
}

} // namespace
