// The stencil buffer keeps the bits of the device's depth format, as the
// interface it stands in for does: counts wrap at 2, 16 or 256.
#include "DeviceFixture.h"

#include <gtest/gtest.h>

namespace {

class DeviceStencilTest : public DeviceTest {
protected:
  explicit DeviceStencilTest(D3DFORMAT depth) : DeviceTest("stencil test", kWidth, kHeight, depth) {}

  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    dev_->BeginScene();
  }
  void TearDown() override {
    if (dev_) dev_->EndScene();
    DeviceTest::TearDown();
  }

  // Counts `count` wrapping increments over a square, then paints red where
  // the stencil holds `value`, through all of its bits.
  uint32_t CountThenTest(DWORD clearTo, int count, DWORD value) {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, clearTo);
    dev_->SetRenderState(D3DRS_STENCILENABLE, 1);
    dev_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    dev_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    dev_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    for (int i = 0; i < count; ++i) DrawScreenRect(dev_, 0, 0, 8, 8, 0xFFFFFFFF);
    dev_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    dev_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    dev_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    dev_->SetRenderState(D3DRS_STENCILREF, value);
    DrawScreenRect(dev_, 0, 0, 8, 8, 0xFFFF0000);
    dev_->SetRenderState(D3DRS_STENCILENABLE, 0);
    return Rgb(4, 4);
  }
};

class OneBitStencil : public DeviceStencilTest {
protected:
  OneBitStencil() : DeviceStencilTest(D3DFMT_D15S1) {}
};
class FourBitStencil : public DeviceStencilTest {
protected:
  FourBitStencil() : DeviceStencilTest(D3DFMT_D24X4S4) {}
};
class EightBitStencil : public DeviceStencilTest {
protected:
  EightBitStencil() : DeviceStencilTest(D3DFMT_D24S8) {}
};

TEST_F(OneBitStencil, CountsWrapAtTwoAndClearsKeepOneBit) {
  EXPECT_EQ(CountThenTest(0, 2, 0), 0xFF0000u);
  EXPECT_EQ(CountThenTest(0, 3, 1), 0xFF0000u);
  EXPECT_EQ(CountThenTest(0xFF, 0, 1), 0xFF0000u);
  // Only the format's bit is compared: 3 is 1 here.
  EXPECT_EQ(CountThenTest(0, 1, 3), 0xFF0000u);
}

TEST_F(FourBitStencil, CountsWrapAtSixteen) {
  EXPECT_EQ(CountThenTest(0, 16, 0), 0xFF0000u);
  EXPECT_EQ(CountThenTest(0, 15, 15), 0xFF0000u);
  EXPECT_EQ(CountThenTest(0x1F, 0, 15), 0xFF0000u);
}

TEST_F(EightBitStencil, CountsKeepEightBits) {
  EXPECT_EQ(CountThenTest(0, 16, 16), 0xFF0000u);
  EXPECT_EQ(CountThenTest(0, 16, 0), 0u);
}

} // namespace
