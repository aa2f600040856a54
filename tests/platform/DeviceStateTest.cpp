/*
 * Checks device-wide behaviour through the public interface: loss and reset, gamma, render
 * targets, surface copies, pixel shaders, enumeration and refused calls. Most tests set states,
 * draw or clear, then read pixels back and compare them with colours worked out in advance. Tests
 * that redirect rendering first fetch the back buffer and depth surface, and bind them again
 * before they sample or copy the target. Every Get call that returns an interface adds a
 * reference, which the test has to give back.
 */
#include "DeviceFixture.h"

#include <cstring>

namespace {

// Follows the recovery sequence an application goes through: the device reports itself lost,
// Present fails, the status then asks for a reset, and Reset brings it back. The reset also
// changes the size, to show that the back buffer and viewport are rebuilt from the new parameters.
TEST_F(DeviceTest, LostDeviceIsRecoveredByReset) {
  dev_->SimulateDeviceLoss();
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  D3DPRESENT_PARAMETERS params = params_;
  params.BackBufferWidth = 32;
  params.BackBufferHeight = 16;
  ASSERT_EQ(dev_->Reset(&params), D3D_OK);
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3D_OK);
  Direct3DSurface8* back = nullptr;
  ASSERT_EQ(dev_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  D3DSURFACE_DESC desc;
  back->GetDesc(&desc);
  back->Release();
  EXPECT_EQ(desc.Width, 32u);
  EXPECT_EQ(desc.Height, 16u);
  D3DVIEWPORT8 vp;
  dev_->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 32u);
  DWORD lighting = 0;
  dev_->GetRenderState(D3DRS_LIGHTING, &lighting);
  EXPECT_EQ(lighting, 1u);  // states start over
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0);
  // (31, 15) is the last pixel of a 32 x 16 buffer, so the clear must have reached the far corner
  // of the new size.
  EXPECT_EQ(Rgb(31, 15), 0x123456u);
}

TEST_F(DeviceTest, GammaRampReachesTheScreenButNotTheReadBack) {
  D3DGAMMARAMP ramp;
  // Multiplying by 257 widens 8 bits to 16 (255 * 257 = 65535), and the 2 doubles the brightness.
  // From entry 128 on the product passes 65535, and without the clamp it would wrap round in the
  // WORD.
  for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = WORD(std::min(65535, i * 2 * 257));
  dev_->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF402010, 1.0f, 0);
  EXPECT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // The back buffer keeps the colour as it was cleared; the ramp applies on the way to the screen.
  EXPECT_EQ(Rgb(0, 0), 0x402010u);
  Direct3DSurface8* front = nullptr;
  ASSERT_EQ(dev_->CreateImageSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, &front), D3D_OK);
  // The front buffer is the picture as shown, with the ramp applied. For red, entry 0x40 holds 64
  // * 514 = 0x8080, whose high byte is 0x80, twice the 0x40 that was drawn.
  ASSERT_EQ(dev_->GetFrontBuffer(front), D3D_OK);
  D3DLOCKED_RECT locked;
  front->LockRect(&locked, nullptr, D3DLOCK_READONLY);
  uint32_t shown;
  std::memcpy(&shown, locked.pBits, 4);
  front->UnlockRect();
  front->Release();
  EXPECT_EQ(shown & 0xFFFFFF, 0x804020u);
}

// One texture goes through three uses in turn: it is drawn into, copied to memory and sampled. The
// left half is red and the right half green, so a shifted or mirrored result would fail.
TEST_F(DeviceTest, RenderTargetTextureIsDrawnReadAndSampled) {
  Direct3DTexture8* target = nullptr;
  ASSERT_EQ(dev_->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target), D3D_OK);
  Direct3DSurface8 *surface = nullptr, *back = nullptr, *depth = nullptr;
  // The level and the two current surfaces each come with a reference of their own. `back` and
  // `depth` are kept so that the original targets can be bound again later.
  target->GetSurfaceLevel(0, &surface);
  dev_->GetRenderTarget(&back);
  dev_->GetDepthStencilSurface(&depth);
  ASSERT_EQ(dev_->SetRenderTarget(surface, depth), D3D_OK);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  // The stage passes the diffuse colour through, so the rectangle is red without a texture.
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  dev_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  DrawScreenRect(dev_, 0, 0, 8, 8, 0xFFFF0000);
  // Read back through an image surface, as the engine's self-tests do.
  Direct3DSurface8* image = nullptr;
  ASSERT_EQ(dev_->CreateImageSurface(16, 8, D3DFMT_A8R8G8B8, &image), D3D_OK);
  ASSERT_EQ(dev_->CopyRects(surface, nullptr, 0, image, nullptr), D3D_OK);
  D3DLOCKED_RECT locked;
  image->LockRect(&locked, nullptr, D3DLOCK_READONLY);
  uint32_t left, right;
  // Both reads are on row 4: texel 4 lies in the red half and texel 12 in the green one. Rows are
  // stepped by the pitch, which may be larger than 16 * 4 bytes.
  std::memcpy(&left, static_cast<BYTE*>(locked.pBits) + 4 * locked.Pitch + 4 * 4, 4);
  std::memcpy(&right, static_cast<BYTE*>(locked.pBits) + 4 * locked.Pitch + 12 * 4, 4);
  image->UnlockRect();
  EXPECT_EQ(left, 0xFFFF0000u);
  EXPECT_EQ(right, 0xFF00FF00u);
  // Back to the back buffer, the target is a texture like any other.
  ASSERT_EQ(dev_->SetRenderTarget(back, depth), D3D_OK);
  // The depth surface also served the texture's draws, so it is reset to the far value before it
  // is used with the back buffer.
  dev_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev_->SetTexture(0, target);
  // The rectangle has the size of the texture, so texels map one to one onto pixels: column 2 is
  // red and column 13 green.
  DrawScreenRect(dev_, 0, 0, 16, 8, 0xFFFFFFFF);
  EXPECT_EQ(Rgb(2, 2), 0xFF0000u);
  EXPECT_EQ(Rgb(13, 2), 0x00FF00u);
  dev_->SetTexture(0, nullptr);
  for (auto* s : {image, surface, back, depth}) s->Release();
  // A count of 0 shows that neither the released level nor the earlier bindings left an
  // application reference on the texture.
  EXPECT_EQ(target->Release(), 0u);
}

TEST_F(DeviceTest, ADrawSamplingTheTextureItDrawsIntoReadsItAsItWasBeforeTheDraw) {
  // Stripes of 8 texels red, 8 black, on a texture of many of the
  // rasteriser's tiles; each draw moves them 3 texels to the right, reading
  // the texture it draws into (point-sampled).
  constexpr UINT kW = 512, kH = 256;
  Direct3DTexture8* target = nullptr;
  ASSERT_EQ(dev_->CreateTexture(kW, kH, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target), D3D_OK);
  Direct3DSurface8 *surface = nullptr, *back = nullptr, *depth = nullptr;
  target->GetSurfaceLevel(0, &surface);
  dev_->GetRenderTarget(&back);
  dev_->GetDepthStencilSurface(&depth);
  // No depth surface is bound here, and depth testing is turned off to match. `depth` is fetched
  // only to restore the pair at the end.
  ASSERT_EQ(dev_->SetRenderTarget(surface, nullptr), D3D_OK);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  dev_->SetRenderState(D3DRS_ZENABLE, 0);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  dev_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  // Red covers columns 0 to 7 of every 16, and the clear leaves the others black.
  for (UINT x = 0; x < kW; x += 16) DrawScreenRect(dev_, float(x), 0, float(x + 8), kH, 0xFFFF0000);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  dev_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  dev_->SetTexture(0, target);
  // Moving u back by 3 texels makes pixel x read texel x - 3. With the corners at -0.5 the samples
  // fall on texel centres, so point sampling has no ties to settle.
  const float u = -3.0f / kW;
  const ScreenVertex shifted[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, u, 0},
                                   {kW - 0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, u + 1, 0},
                                   {-0.5f, kH - 0.5f, 0.5f, 1, 0xFFFFFFFF, u, 1},
                                   {kW - 0.5f, kH - 0.5f, 0.5f, 1, 0xFFFFFFFF, u + 1, 1}};
  dev_->SetVertexShader(kScreenFvf);
  // Pixels whose stripe is not the one `moves` steps of 3 texels put there.
  auto misplaced = [&](int moves) {
    int wrong = 0;
    for (int y = 0; y < int(kH); y += 9)
      for (int x = 3 * moves; x < int(kW); ++x)
        wrong += ((dev_->ReadPixel(x, y) & 0xFFFFFF) == 0xFF0000u) != ((x - 3 * moves) % 16 < 8);
    return wrong;
  };
  // The second draw must see the first one's output. Reading the original stripes again would
  // leave them 3 texels along instead of 6.
  for (int moves = 1; moves <= 2; ++moves) {
    ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, shifted, sizeof(ScreenVertex)), D3D_OK);
    EXPECT_EQ(misplaced(moves), 0) << moves;
  }
  dev_->SetTexture(0, nullptr);
  ASSERT_EQ(dev_->SetRenderTarget(back, depth), D3D_OK);
  for (auto* s : {surface, back, depth}) s->Release();
  EXPECT_EQ(target->Release(), 0u);
}

TEST_F(DeviceTest, CopyRectsMovesOnlyItsRectangles) {
  // Out of the back buffer: the green square's corner, to (2, 3) of an image.
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  dev_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  DrawScreenRect(dev_, 8, 8, 12, 12, 0xFF00FF00);
  Direct3DSurface8 *back = nullptr, *image = nullptr;
  dev_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
  ASSERT_EQ(dev_->CreateImageSurface(8, 8, D3DFMT_X8R8G8B8, &image), D3D_OK);
  D3DLOCKED_RECT locked;
  image->LockRect(&locked, nullptr, 0);
  // Fills whole rows, padding included, with a value that neither the clear nor the square uses,
  // so untouched pixels can be recognised.
  std::memset(locked.pBits, 0x11, size_t(locked.Pitch) * 8);
  image->UnlockRect();
  // The 4 x 4 source straddles the square's corner at (8, 8). Placed at (2, 3) it fills x 2 to 5
  // and y 3 to 6: the first pixel comes from (6, 6), which is blue, and the last from (9, 9),
  // which is green.
  const RECT corner = {6, 6, 10, 10};
  const POINT at = {2, 3};
  ASSERT_EQ(dev_->CopyRects(back, &corner, 1, image, &at), D3D_OK);
  // Locks anew for each read and stores the result in the shared `locked`, so it must not be
  // called while another lock's pointer is still needed. The mask drops the X byte, which carries
  // no colour.
  auto pixel = [&](int x, int y) {
    uint32_t v;
    image->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    std::memcpy(&v, static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    image->UnlockRect();
    return v & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(2, 3), 0x0000FFu);
  EXPECT_EQ(pixel(5, 6), 0x00FF00u);
  // These two pixels sit just left and right of the copied area and must still hold the fill.
  EXPECT_EQ(pixel(1, 3), 0x111111u);
  EXPECT_EQ(pixel(6, 3), 0x111111u);
  // The right edge at 70 lies beyond the back buffer. The copy is refused as a whole, not clipped.
  const RECT outside = {60, 0, 70, 4};
  EXPECT_EQ(dev_->CopyRects(back, &outside, 1, image, nullptr), D3DERR_INVALIDCALL);
  // Into a render-target texture and back out, in a 16-bit format.
  Direct3DTexture8 *target = nullptr, *memory = nullptr;
  ASSERT_EQ(dev_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, &target), D3D_OK);
  ASSERT_EQ(dev_->CreateTexture(4, 4, 1, 0, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &memory), D3D_OK);
  Direct3DSurface8 *targetLevel = nullptr, *memoryLevel = nullptr, *depth = nullptr;
  target->GetSurfaceLevel(0, &targetLevel);
  memory->GetSurfaceLevel(0, &memoryLevel);
  dev_->GetDepthStencilSurface(&depth);
  dev_->SetRenderTarget(targetLevel, nullptr);
  // Gives the target a known black, so texels the copy should miss can be told from those it
  // writes.
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev_->SetRenderTarget(back, depth);
  memory->LockRect(0, &locked, nullptr, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) reinterpret_cast<WORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = 0xF800;
  memory->UnlockRect(0);
  const RECT two = {0, 0, 2, 2};
  const POINT lowerRight = {2, 2};
  // Only the lower right quarter of the target turns red. The full copy back then overwrites the
  // all-red memory texture, so a 0 at (1, 1) proves both that the first copy kept to its rectangle
  // and that the second one reached memory.
  ASSERT_EQ(dev_->CopyRects(memoryLevel, &two, 1, targetLevel, &lowerRight), D3D_OK);
  ASSERT_EQ(dev_->CopyRects(targetLevel, nullptr, 0, memoryLevel, nullptr), D3D_OK);
  memory->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
  // Reads through the current lock, so it is valid only until the UnlockRect below.
  auto texel = [&](int x, int y) { return reinterpret_cast<WORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x]; };
  EXPECT_EQ(texel(3, 3), 0xF800);
  EXPECT_EQ(texel(2, 2), 0xF800);
  EXPECT_EQ(texel(1, 1), 0);
  memory->UnlockRect(0);
  for (auto* s : {image, back, targetLevel, memoryLevel, depth}) s->Release();
  target->Release();
  memory->Release();
}

TEST_F(DeviceTest, PixelShaderTextReplacesTheStages) {
  DWORD handle = 0;
  EXPECT_EQ(dev_->CreatePixelShader("vec4 PixelShaderMain() { return uPSConst[0] * vDiffuse; }", &handle), D3D_OK);
  EXPECT_NE(handle, 0u);
  // Starts at a non-zero value so that the check below can see the failed call set the handle to
  // 0.
  DWORD broken = 7;
  EXPECT_EQ(dev_->CreatePixelShader("vec4 PixelShaderMain() { return undefinedName; }", &broken), D3DERR_INVALIDCALL);
  EXPECT_EQ(broken, 0u);
  EXPECT_STRNE(LastPixelShaderLog(), "");
  // Multiplied by the white vertex colour, the constant is the expected pixel itself: red 255, and
  // green 127.5, which may round either way, hence the tolerance of 1.
  float c0[4] = {1, 0.5f, 0, 1};
  dev_->SetPixelShaderConstant(0, c0, 1);
  dev_->SetPixelShader(handle);
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  DrawScreenRect(dev_, 0, 0, 4, 4, 0xFFFFFFFF);
  uint32_t c = Rgb(1, 1);
  EXPECT_EQ(c >> 16, 255u);
  EXPECT_NEAR(int((c >> 8) & 255), 128, 1);
  // The shader is unbound before it is deleted; afterwards its handle must no longer be accepted.
  dev_->SetPixelShader(0);
  EXPECT_EQ(dev_->DeletePixelShader(handle), D3D_OK);
  EXPECT_EQ(dev_->SetPixelShader(handle), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, EnumerationOffersOneAdapterWithSortedModes) {
  EXPECT_EQ(d3d_->GetAdapterCount(), 1u);
  D3DADAPTER_IDENTIFIER8 id;
  ASSERT_EQ(d3d_->GetAdapterIdentifier(0, 0, &id), D3D_OK);
  EXPECT_STRNE(id.Description, "");
  UINT count = d3d_->GetAdapterModeCount(0);
  ASSERT_GT(count, 0u);
  bool has640 = false;
  D3DDISPLAYMODE previous = {};
  for (UINT i = 0; i < count; ++i) {
    D3DDISPLAYMODE m;
    ASSERT_EQ(d3d_->EnumAdapterModes(0, i, &m), D3D_OK);
    has640 |= m.Width == 640 && m.Height == 480 && m.Format == D3DFMT_X8R8G8B8;
    if (i > 0) {
      // Modes go up by width, then height, and at equal size the higher format value comes first,
      // so R5G6B5 (23) precedes X8R8G8B8 (22). The comparisons are strict, so a mode listed twice
      // fails as well.
      bool ordered = previous.Width < m.Width || (previous.Width == m.Width && previous.Height < m.Height) ||
                     (previous.Width == m.Width && previous.Height == m.Height && previous.Format > m.Format);
      EXPECT_TRUE(ordered) << i;
    }
    previous = m;
  }
  EXPECT_TRUE(has640);
  D3DCAPS8 caps;
  ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_GE(caps.PixelShaderVersion, D3DPS_VERSION(1, 1));
  EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D24S8), D3D_OK);
  for (D3DFORMAT few : {D3DFMT_D15S1, D3DFMT_D24X4S4}) // offered, so that their stencil bits can be tried
    EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, few), D3D_OK);
  // A colour format must not be accepted as a depth buffer.
  EXPECT_NE(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5), D3D_OK);
  EXPECT_EQ(d3d_->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, 0), D3D_OK);
  EXPECT_NE(d3d_->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 0), D3D_OK);
}

TEST_F(DeviceTest, WrongCallsAreRefusedWithoutHarm) {
  Direct3DTexture8* tex = nullptr;
  // A zero width is refused, and so is a compressed format as a render target. Since both calls
  // should fail, `tex` has nothing to release.
  EXPECT_EQ(dev_->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DPOOL_DEFAULT, &tex),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
  // Scenes must pair up: an end without a begin and a second begin are both refused. The refused
  // begin leaves the open scene intact, so the last EndScene succeeds.
  EXPECT_EQ(dev_->EndScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->BeginScene(), D3D_OK);
  EXPECT_EQ(dev_->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->EndScene(), D3D_OK);
  // One pixel wider than the back buffer, the smallest excess that has to be refused.
  D3DVIEWPORT8 tooBig = {0, 0, kWidth + 1, kHeight, 0, 1};
  EXPECT_EQ(dev_->SetViewport(&tooBig), D3DERR_INVALIDCALL);
  // Stages run from 0 to 7, so 8 is the first index out of range.
  EXPECT_EQ(dev_->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_DISABLE), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);  // no stream
}

} // namespace
