/*
 * Drives node effects built from a node's user properties and checks how they alter the matrix
 * handed to Apply or the rotation kept on the render node. Apply finds the world matrix and frame
 * number of the frame before on the render node, from which the distance travelled can be told;
 * the fixture's Frame stores both after each call. The global clock is saved and restored, because
 * the tests advance it by hand.
 */
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/scene/NodeFX.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/ArchINI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A node under a parent at the origin, its user properties, and one model
// instance's render node, transformed one frame ago at the origin.
class NodeFXTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = EngineTime;
    parent_.world.SetIdentity();
    node_.padre = &parent_;
    node_.Nombre.Set("fx");
    node_.UserProp = new CArchINI;
    render_.Flags |= RNODE_UNIQUE;
    render_.world.SetIdentity();
    EngineTime.frame = 10;
    // One frame behind the clock set above, so the first Apply has a previous position to measure
    // from.
    render_.LastFrame3D = 9;
  }
  void TearDown() override {
    delete node_.UserProp;
    node_.UserProp = nullptr;
    node_.padre = nullptr;
    EngineTime = saved_;
  }
  // The result is null when Create does not know the type; otherwise the caller owns the effect.
  std::unique_ptr<NodeFX> Make(const std::vector<const char*>& lines) {
    node_.UserProp->AddLine("[NodeEffect]", -1);
    for (const char* l : lines) node_.UserProp->AddLine(l, -1);
    return std::unique_ptr<NodeFX>(NodeFX::Create(&node_, nullptr));
  }
  static Matrix4 At(float x, float y, float z) {
    Matrix4 m;
    m.SetIdentity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
  }
  // One frame: the effect applied to `m`, the render node then keeps it.
  Matrix4 Frame(NodeFX& fx, Matrix4 m) {
    fx.Apply(m, &node_, &render_);
    render_.world = m;
    // Stamps the frame just finished and then advances the clock, so the next call is one frame
    // later again.
    render_.LastFrame3D = EngineTime.frame++;
    return m;
  }

  EngineTimeData saved_;
  Nodo3D parent_, node_;
  NodoR render_;
};

} // namespace

TEST_F(NodeFXTest, AWheelTurnsByTheDistanceItRolls) {
  auto fx = Make({"Type = wheel", "Radius = 0.5", "Rotation = 1 0 0"});
  ASSERT_TRUE(fx);
  EXPECT_EQ(fx->Kind(), NodeFX::kWheel);
  // Moving 1 unit on a radius of 0.5 turns the wheel by 1 / 0.5 = 2 radians.
  Frame(*fx, At(0, 0, 1));
  EXPECT_NEAR(render_.nodeRot->A.angles.x, 2.0f, 1e-5f);
  EXPECT_EQ(render_.nodeRot->A.angles.y, 0.0f);
  // Applied again in the same frame: nothing more.
  EngineTime.frame--;
  Matrix4 again = At(0, 0, 2);
  fx->Apply(again, &node_, &render_);
  EXPECT_NEAR(render_.nodeRot->A.angles.x, 2.0f, 1e-5f);
  EngineTime.frame++;
  // The stored position is still z = 1, so rolling back to 0 takes the 2 radians off again.
  Frame(*fx, At(0, 0, 0));
  EXPECT_NEAR(render_.nodeRot->A.angles.x, 0.0f, 1e-5f);
  EXPECT_TRUE(render_.nodeRot->A.flags & 0x2);
}

TEST_F(NodeFXTest, ARollSpinsWithGameTimeOnly) {
  auto fx = Make({"Type = Roll"});
  ASSERT_TRUE(fx);
  EngineTime.scaledStep = 0.05f;
  Frame(*fx, At(3, 0, 0));
  EXPECT_NEAR(render_.nodeRot->A.angles.z, 0.05f, 1e-6f);
  EngineTime.scaledStep = 0; // world clock paused
  Frame(*fx, At(5, 0, 0));
  EXPECT_NEAR(render_.nodeRot->A.angles.x, 0.05f, 1e-6f);
  // Each instance gets its own copy with the same settings.
  std::unique_ptr<NodeFX> copy(NodeFX::Clone(fx.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(static_cast<CNodeFX_Wheel*>(copy.get())->roll.x, 1.0f);
}

TEST_F(NodeFXTest, ASpringLagsBehindButKeepsItsDistanceToTheParent) {
  auto fx = Make({"Type = HAIR"});
  ASSERT_TRUE(fx);
  EXPECT_EQ(fx->Kind(), NodeFX::kSpring);
  EXPECT_FLOAT_EQ(static_cast<CNodeFX_Spring*>(fx.get())->damping, 0.6f);
  EngineTime.scaledTimeMs = 1000;
  Frame(*fx, At(0, 2, 0));
  bool lagged = false;
  for (int i = 1; i <= 20; ++i) {
    EngineTime.scaledTimeMs += 20;
    // The target follows a circle of radius 2 round the parent, 0.1 radians every 20 ms.
    const float angle = 0.1f * i;
    const Matrix4 m = Frame(*fx, At(2 * std::sin(angle), 2 * std::cos(angle), 0));
    const float d = std::sqrt(m.m[3][0] * m.m[3][0] + m.m[3][1] * m.m[3][1] + m.m[3][2] * m.m[3][2]);
    EXPECT_NEAR(d, 2.0f, 1e-4f) << i;
    lagged |= std::fabs(m.m[3][0] - 2 * std::sin(angle)) > 0.01f;
  }
  EXPECT_TRUE(lagged);
}

TEST_F(NodeFXTest, UnknownEffectsGiveNone) {
  EXPECT_FALSE(Make({"Type = Jelly"}));
}
