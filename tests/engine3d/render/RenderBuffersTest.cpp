#include "RenderFixture.h"

#include "game/engine3d/render/RenderBuffers.h"

namespace {

class RenderBuffersTest : public RenderTest {};

// Pre-transformed vertices of the engine's screen format.
using PoolVertex = VerticeTLTEX1;
constexpr DWORD kPoolFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// Two triangles covering the pixel rectangle [l, r) x [t, b), as a quad of four vertices.
void Quad(PoolVertex* v, float l, float t, float r, float b, D3DCOLOR c) {
  v[0] = {l - 0.5f, t - 0.5f, 0.5f, 1, c, 0, {0, 0}};
  v[1] = {r - 0.5f, t - 0.5f, 0.5f, 1, c, 0, {0, 0}};
  v[2] = {l - 0.5f, b - 0.5f, 0.5f, 1, c, 0, {0, 0}};
  v[3] = {r - 0.5f, b - 0.5f, 0.5f, 1, c, 0, {0, 0}};
}

TEST_F(RenderBuffersTest, PoolsAppendUpToTheirSizeAndRefuseMore) {
  LogLines log;
  BufferVB empty;
  EXPECT_TRUE(empty.Create(0, sizeof(PoolVertex), kPoolFvf));
  EXPECT_EQ(empty.pVertVB, nullptr);
  EXPECT_EQ(empty.FVF, kPoolFvf);
  EXPECT_EQ(empty.Add(1, &empty), -1); // no buffer to append to

  BufferVB tooBig;
  EXPECT_FALSE(tooBig.Create(kPoolLimit, sizeof(PoolVertex), kPoolFvf));
  EXPECT_EQ(tooBig.pVertVB, nullptr);
  BufferIB tooManyTriangles;
  EXPECT_FALSE(tooManyTriangles.Create(kPoolLimit));

  BufferVB vb;
  ASSERT_TRUE(vb.Create(8, sizeof(PoolVertex), kPoolFvf));
  PoolVertex quads[8];
  Quad(quads, 0, 0, 32, 48, 0xFFFF0000);
  Quad(quads + 4, 32, 0, 64, 48, 0xFF00FF00);
  EXPECT_EQ(vb.Add(4, quads), 4);
  EXPECT_EQ(vb.Add(4, quads + 4), 8); // exactly full
  EXPECT_EQ(vb.Add(1, quads), -1);    // one more is refused, nothing written
  EXPECT_EQ(vb.Used, 8);

  BufferIB ib;
  ASSERT_TRUE(ib.Create(4));
  const WORD indices[6] = {0, 1, 2, 2, 1, 3};
  EXPECT_EQ(ib.Add(2, indices), 2);
  EXPECT_EQ(ib.Add(2, indices), 4);
  EXPECT_EQ(ib.Add(1, indices), -1);
  EXPECT_GE(LogLines::Count("refused"), 3);
  EXPECT_GE(LogLines::Count("exceed the pool limit"), 2);

  // Both batches drawn as ranges of the pools: the second with base vertex 4.
  ListaVert list;
  list.SetFormat(VERT_TLTEX1);
  list.Alloc(4, false);
  BeginScene(0xFF000000);
  ASSERT_EQ(MatLog(RenderNeutralMaterial(), 0), 0);
  EXPECT_EQ(RenderIndexedVBRange(vb.pVertVB, ib.pVertIB, list, 2, 0, 0), 0);
  EXPECT_EQ(RenderIndexedVBRange(vb.pVertVB, ib.pVertIB, list, 2, 4, 2), 0);
  EXPECT_EQ(Rgb(8, 24), 0xFF0000u);
  EXPECT_EQ(Rgb(56, 24), 0x00FF00u);
  EndScene();
  vb.Release();
  ib.Release();
}

TEST_F(RenderBuffersTest, OwnBuffersUserMemoryAndLines) {
  ListaVert list;
  list.SetFormat(VERT_TLTEX1);
  list.Alloc(4, false);
  PoolVertex* quad = list.VertTLTEX1(0);
  Quad(quad, 0, 0, 64, 48, 0xFF0000FF);
  const WORD indices[6] = {0, 1, 2, 2, 1, 3};
  Direct3DVertexBuffer8* vb = nullptr;
  Direct3DIndexBuffer8* ib = nullptr;
  ASSERT_EQ(Render_crear_VB(&vb, &list, false), 0);
  ASSERT_EQ(Render_crear_IB(&ib, indices, 2, false), 0);
  BeginScene();
  ASSERT_EQ(MatLog(RenderNeutralMaterial(), 0), 0);
  EXPECT_EQ(RenderIndexedVB(vb, ib, list, 2), 0);
  EXPECT_EQ(Rgb(32, 24), 0x0000FFu);
  // A draw the device refuses is reported to the caller.
  EXPECT_EQ(RenderIndexedVB(vb, nullptr, list, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(RenderIndexedVBRange(vb, ib, list, 0, 0, 0), D3DERR_INVALIDCALL);
  const unsigned triangles = gRenderCounters.triangles;
  Quad(quad, 0, 0, 64, 48, 0xFFFFFF00);
  EXPECT_EQ(RenderIndexedUP(list, indices, 2, true), 0);
  EXPECT_EQ(gRenderCounters.triangles, triangles + 2);
  EXPECT_EQ(Rgb(32, 24), 0xFFFF00u);
  EndScene();
  vb->Release();
  ib->Release();

  // A white line with quarter colours is sent as 0xFF3F3F3F, which the stage
  // brings back up fourfold.
  gRenderSettings.diffuseMod4x = true;
  BeginScene();
  Matrix4 ortho = kIdentityMatrix;
  ortho.m[0][0] = 2.0f / kWidth;
  ortho.m[1][1] = 2.0f / kHeight;
  RenderSetView(kIdentityMatrix);
  RenderSetProjection(ortho);
  RenderSetWorldIdentity();
  EXPECT_EQ(RenderLine3D({-32, 0.25f, 0.5f}, {32, 0.25f, 0.5f}, 0xFFFFFFFF), 0);
  bool found = false;
  for (int y = 20; y < 28; ++y) found = found || Rgb(32, y) == 0xFCFCFC;
  EXPECT_TRUE(found);
  EndScene();
}

TEST_F(RenderBuffersTest, DrawsWithoutADeviceFailQuietly) {
  RenderFinD3D();
  ListaVert list;
  EXPECT_EQ(RenderIndexedUP(list, nullptr, 0, false), E_FAIL);
  EXPECT_EQ(RenderLine3D({0, 0, 0}, {1, 1, 1}, 0), E_FAIL);
  EXPECT_EQ(MatLog(RenderNeutralMaterial(), 0), E_FAIL);
  EXPECT_EQ(RenderApplyWorld(), E_FAIL);
  RenderIniD3D();
}

} // namespace
