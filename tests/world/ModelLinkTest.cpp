#include "game/engine3d/model/ModelRegistry.h"
#include "game/entities/Obj.h"
#include "game/filesys/Packs.h"
#include "support/TempDir.h"
#include "world/WorldFixture.h"

#include <cstdlib>
#include <string>

namespace {

// A rider object at the origin and a carrier with the sample crate's model
// (one node, "Crate") further along x.
class ModelLinkTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    const std::string data = std::getenv("OLVEX_SAMPLE_DATA");
    WriteWholeFile(dir_.File("Box.m3d"), ReadWholeFile(data + "/Models/Misc/Crate.M3D"));
    WriteWholeFile(dir_.File("Char.m3d"), ReadWholeFile(data + "/Models/Chars/Sample/SampleChar.M3D"));
    OpenPackFile("Data", "", 0);
    carrier = static_cast<Obj*>(world().CreateEntity("Carrier", 1000, 0, 0, "Obj"));
    carrier->SetModel("Box.m3d", 1, 1, 1, 1);
    rider = static_cast<Obj*>(world().CreateEntity("Rider", 0, 0, 0, "Obj"));
  }
  void TearDown() override {
    WorldTest::TearDown();
    models_delete_all();
    ClosePacks();
  }
  bool Link(const char* text) { return rider->GetSetString("LinkModel", &text, true); }
  void SetFloat(const char* attr, double v) { rider->GetSetFloat(attr, &v, true); }
  double OffMul() {
    double v = -1;
    rider->GetSetFloat("OffMul", &v, false);
    return v;
  }
  // Where the rider rides: the crate node of the carrier, 100 above.
  Vector3 Seat() {
    double x, y, z;
    EXPECT_TRUE(carrier->GetSetVector("NodePos_Crate", &x, &y, &z, false));
    return Vector3{float(x), float(y) + 100, float(z)};
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world().Update(0.05f);
  }

  ScopedTempDir dir_;
  Obj* carrier = nullptr;
  Obj* rider = nullptr;
};

TEST_F(ModelLinkTest, BlendsOntoTheNodeAndBackAtDeltaOffMul) {
  double x = 0, y = 100, z = 0;
  rider->GetSetVector("OffModPos", &x, &y, &z, true);
  ASSERT_TRUE(Link("Carrier,Crate"));
  SetFloat("DeltaOffMul", 2);
  Frames(5);
  EXPECT_NEAR(OffMul(), 0.5, 1e-4);
  EXPECT_NEAR(rider->GetDisplayPos().x, Seat().x / 2, 0.1) << "halfway after 0.25 s";
  Frames(5);
  EXPECT_NEAR(rider->GetDisplayPos().x, Seat().x, 0.1) << "on the node after 0.5 s";
  EXPECT_NEAR(rider->GetDisplayPos().y, Seat().y, 0.1);
  Frames(3);
  EXPECT_EQ(OffMul(), 1);
  Vector3 own;
  rider->GetPos(own);
  EXPECT_EQ(own.x, 0) << "only the model rides";

  SetFloat("DeltaOffMul", -2);
  Frames(10);
  EXPECT_EQ(OffMul(), 0);
  EXPECT_EQ(rider->GetDisplayPos().x, 0) << "released within 0.5 s";
}

TEST_F(ModelLinkTest, LinksRefusedUnlinkedAndLostWithTheTarget) {
  ASSERT_TRUE(Link("Carrier,Crate"));
  SetFloat("DeltaOffMul", 100);
  Frames(1);
  EXPECT_EQ(OffMul(), 1);
  // Linking again while linked is refused; the link stays.
  Link("Carrier,Crate");
  EXPECT_TRUE(log.Contains("'Rider'->LinkModel 'Carrier,Crate' : the model rides a node already"));
  for (const char* bad : {"Nobody,Crate", "Carrier,NoNode", "Carrier"}) {
    Link(",");
    LogCapture::Lines().clear();
    Link(bad);
    EXPECT_TRUE(log.Contains("'Rider'->LinkModel")) << bad;
    Frames(1);
    EXPECT_EQ(OffMul(), 0) << bad;
  }
  SetFloat("OffMul", NAN);
  EXPECT_TRUE(log.Contains("'Rider'->OffMul : nan is no number"));

  // The carrier given a model without that node, and back: no place is read
  // from a node that is not there.
  ASSERT_TRUE(Link("Carrier,Crate"));
  SetFloat("DeltaOffMul", 100);
  carrier->SetModel("Char.m3d", 1, 1, 1, 1);
  ASSERT_TRUE(carrier->GetModel()->HasModel());
  Frames(1);
  EXPECT_EQ(rider->GetDisplayPos().x, 0) << "no node: the rider's own place";
  carrier->SetModel("Box.m3d", 1, 1, 1, 1);
  Frames(1);
  EXPECT_NEAR(rider->GetDisplayPos().x, Seat().x, 0.1);

  // The carrier deleted: the rider is let go and falls back at its next update.
  carrier->Delete();
  Frames(2);
  EXPECT_EQ(OffMul(), 0);
  EXPECT_EQ(rider->GetDisplayPos().x, 0);
  EXPECT_TRUE(Link("Carrier,Crate"));
  EXPECT_TRUE(log.Contains("'Rider'->LinkModel 'Carrier,Crate' : no entity of that name"));
}

} // namespace
