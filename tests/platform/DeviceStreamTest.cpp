// Vertex and index data streamed to the device: dynamic buffers with their
// lock rules, base vertices and draws from memory in any amount.

#include "DeviceFixture.h"

#include <cstring>
#include <vector>

namespace {

class DeviceStreamTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    dev_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev_->SetVertexShader(kScreenFvf);
  }
  // The four corners of the pixel square at column `left` (4 x 4), as a strip.
  static void Quad(ScreenVertex* v, float left, D3DCOLOR c) {
    const float l = left - 0.5f, r = l + 4, t = -0.5f, b = 3.5f;
    v[0] = {l, t, 0.5f, 1, c, 0, 0};
    v[1] = {r, t, 0.5f, 1, c, 0, 0};
    v[2] = {l, b, 0.5f, 1, c, 0, 0};
    v[3] = {r, b, 0.5f, 1, c, 0, 0};
  }
  ScreenVertex* LockVertices(Direct3DVertexBuffer8* vb, UINT first, UINT count, DWORD flags) {
    BYTE* p = nullptr;
    EXPECT_EQ(vb->Lock(first * sizeof(ScreenVertex), count * sizeof(ScreenVertex), &p, flags), D3D_OK);
    return reinterpret_cast<ScreenVertex*>(p);
  }
};

TEST_F(DeviceStreamTest, DynamicLocksDiscardAndAppendWithoutChangingEarlierDraws) {
  Direct3DVertexBuffer8* vb = nullptr;
  ASSERT_EQ(dev_->CreateVertexBuffer(8 * sizeof(ScreenVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kScreenFvf,
                                     D3DPOOL_DEFAULT, &vb),
            D3D_OK);
  dev_->SetStreamSource(0, vb, sizeof(ScreenVertex));
  Quad(LockVertices(vb, 0, 4, D3DLOCK_DISCARD), 0, 0xFFFF0000);
  vb->Unlock();
  ASSERT_EQ(dev_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  // Appended after what was drawn.
  Quad(LockVertices(vb, 4, 4, D3DLOCK_NOOVERWRITE), 8, 0xFF00FF00);
  vb->Unlock();
  ASSERT_EQ(dev_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
  // Discarded and rewritten: the first draw keeps its red quad.
  Quad(LockVertices(vb, 0, 4, D3DLOCK_DISCARD), 16, 0xFF0000FF);
  vb->Unlock();
  ASSERT_EQ(dev_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  // A plain lock of part of the buffer keeps the rest.
  Quad(LockVertices(vb, 4, 4, 0), 24, 0xFFFFFFFF);
  vb->Unlock();
  ASSERT_EQ(dev_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  ASSERT_EQ(dev_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
  EXPECT_EQ(Rgb(1, 1), 0xFF0000u);
  EXPECT_EQ(Rgb(9, 1), 0x00FF00u);
  EXPECT_EQ(Rgb(17, 1), 0x0000FFu);
  EXPECT_EQ(Rgb(25, 1), 0xFFFFFFu);
  dev_->SetStreamSource(0, nullptr, 0);
  EXPECT_EQ(vb->Release(), 0u);
}

TEST_F(DeviceStreamTest, DynamicIndicesWithABaseVertexAndContentsKeptAcrossLargeDraws) {
  Direct3DVertexBuffer8* vb = nullptr;
  Direct3DIndexBuffer8* ib = nullptr;
  ASSERT_EQ(dev_->CreateVertexBuffer(12 * sizeof(ScreenVertex), D3DUSAGE_DYNAMIC, kScreenFvf, D3DPOOL_DEFAULT, &vb),
            D3D_OK);
  ASSERT_EQ(dev_->CreateIndexBuffer(12 * 2, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib), D3D_OK);
  ScreenVertex* v = LockVertices(vb, 0, 12, D3DLOCK_DISCARD);
  for (int q = 0; q < 3; ++q) Quad(v + q * 4, q * 8.0f, q == 2 ? 0xFF00FF00 : 0xFFFF0000);
  vb->Unlock();
  BYTE* p = nullptr;
  ASSERT_EQ(ib->Lock(0, 0, &p, D3DLOCK_DISCARD), D3D_OK);
  const WORD quad[6] = {0, 1, 2, 2, 1, 3};
  std::memcpy(p + 12, quad, sizeof quad);  // the second half of the indices
  ib->Unlock();
  // More vertices from memory than the stream buffers hold at first.
  std::vector<ScreenVertex> many(100000);
  for (size_t i = 0; i < many.size(); i += 4) Quad(&many[i], 40, 0xFF0000FF);
  ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(many.size() / 3), many.data(), sizeof(ScreenVertex)),
            D3D_OK);
  dev_->SetStreamSource(0, vb, sizeof(ScreenVertex));
  dev_->SetIndices(ib, 8);  // the third quad
  ASSERT_EQ(dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 6, 2), D3D_OK);
  EXPECT_EQ(Rgb(17, 1), 0x00FF00u);
  EXPECT_EQ(Rgb(1, 1), 0u);
  // Indexed draws from memory send only the vertices the indices reach.
  const WORD far[6] = {100, 101, 102, 102, 101, 103};
  std::vector<ScreenVertex> spread(104);
  Quad(&spread[100], 24, 0xFFFFFFFF);
  ASSERT_EQ(dev_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 100, 4, 2, far, D3DFMT_INDEX16, spread.data(),
                                         sizeof(ScreenVertex)),
            D3D_OK);
  EXPECT_EQ(Rgb(25, 1), 0xFFFFFFu);
  EXPECT_EQ(vb->Release(), 0u);
  EXPECT_EQ(ib->Release(), 0u);
}

} // namespace
