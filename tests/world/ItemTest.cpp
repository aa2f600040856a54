/*
 * Checks how an item is taken, hidden, brought back, reset and replicated. The fixture builds one
 * item whose OnTake handler is a native callback that appends to a shared text log, so a test
 * drives the item by collisions or by fixed steps and then compares that log. Attributes go
 * through the same by-name accessors that read them back. The log is global and has to be emptied
 * before each comparison that starts afresh.
 */
#include "engine3d/M3DFixture.h"
#include "game/entities/Game/Item.h"
#include "game/entities/WithLife.h"
#include "game/world/ObjPool.h"
#include "game/world/FX/Generic/ItemFade.h"
#include "support/NetPacket.h"
#include "support/NetRole.h"
#include "world/WorldFixture.h"

#include <limits>
#include <memory>

namespace {

std::string g_itemCalls;
// A text parameter is a 4-byte length followed by that many bytes without a terminator, so each
// call consumes exactly one parameter and the next call reads the one after it.
std::string ReadText(cAbstractFile* p) {
  int32_t n = 0;
  p->Read(&n, 4);
  std::string s(static_cast<size_t>(n), '\0');
  p->Read(s.data(), n);
  return s;
}
NativeCallback g_itemTaken("TestItemTaken", [](cAbstractFile* p) {
  // The item's name is read into a local first because the operands of + have no fixed evaluation
  // order; two reads in one expression could swap item and taker.
  const std::string item = ReadText(p);
  g_itemCalls += item + ">" + ReadText(p) + " ";
});
NativeCallback g_itemReset("TestItemReset", [](cAbstractFile* p) { g_itemCalls += "reset(" + ReadText(p) + ") "; });

class ItemTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    world().Grid().Init(Vector3{-100000, -10000, -100000}, Vector3{100000, 10000, 100000},
                        Vector3{10000, 10000, 10000});
    box = MakeItem("Box");
    g_itemCalls.clear();
  }
  // The class name passed to CreateEntity must match the cast, which is unchecked. The leading !
  // in the handler's name selects a NativeCallback.
  item* MakeItem(const char* name) {
    item* i = static_cast<item*>(world().CreateEntity(name, 0, 0, 0, "item"));
    const char* taken = "!TestItemTaken";
    EXPECT_TRUE(i->GetSetString("OnTake", &taken, true));
    return i;
  }
  WithLife* Taker(const char* name, int team) {
    WithLife* w = static_cast<WithLife*>(world().CreateEntity(name, 0, 0, 0, "WithLife"));
    // The vehicle bit makes the entity one that may take items; without it OnCollide leaves the
    // log empty, as the end of the first test shows.
    w->SetCMask(w->GetCMask() | CMASK_VEHICLE);
    w->Arrow().TgType = team;
    return w;
  }
  // The last argument true writes the value and false reads it back into the same pointer.
  void SetFloat(const char* name, double v) { EXPECT_TRUE(box->GetSetFloat(name, &v, true)) << name; }
  void SetInt(const char* name, int v) { EXPECT_TRUE(box->GetSetInt(name, &v, true)) << name; }
  // Steps only the box, not the world, by 0.05 s each: 20 steps make one second.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) box->Step(0.05f);
  }

  item* box = nullptr;
};

TEST_F(ItemTest, TeamMarkersChooseWhoMayTakeIt) {
  WithLife* red = Taker("Red", 0);
  WithLife* blue = Taker("Blue", 1);
  WithLife* green = Taker("Green", 2);
  struct Case {
    const char* marker;
    const char* taken;
  };
  // The marker rb admits teams 0 and 1, an empty marker admits all three takers, and the unknown
  // letter x admits none of them, leaves a mask of 0 and logs a warning.
  const Case cases[] = {{"rb", "Box>Red Box>Blue "}, {"", "Box>Red Box>Blue Box>Green "}, {"x", ""}};
  for (const Case& c : cases) {
    g_itemCalls.clear();
    const char* marker = c.marker;
    ASSERT_TRUE(box->GetSetString("TgTypeMarker", &marker, true));
    for (WithLife* w : {red, blue, green}) box->OnCollide(w, Vector3{0, 0, 0}, Vector3{0, 1, 0});
    EXPECT_EQ(g_itemCalls, c.taken) << "marker '" << c.marker << "'";
  }
  EXPECT_EQ(box->GetTgTypeMarker(), 0);
  EXPECT_TRUE(log.Contains("Warning : SetTgTypeMarker, some types are erroneus at 'x'."));
  // Neither a ship nor a walker: nobody.
  box->SetTgTypeMarker("");
  g_itemCalls.clear();
  red->SetCMask(CMASK_LIFE);
  box->OnCollide(red, Vector3{0, 0, 0}, Vector3{0, 1, 0});
  EXPECT_EQ(g_itemCalls, "");
}

TEST_F(ItemTest, ANewItemShowsNoFadeInItsFirstStep) {
  SampleModelsFolder folder;
  box->SetModel("Models/Misc/Crate.M3D", 1, 1, 1, 0);
  ASSERT_TRUE(box->GetModel()->HasModel());
  SetInt("Blink", 1);
  // The fade's pool keeps whatever starts in it.
  ObjPool* fades = world().GetObjPool(gvFXItemFadeFile.Str());
  fades->cullDistSq = std::numeric_limits<float>::infinity();
  auto fading = [&] { return fades->FirstActive() != nullptr; };
  // 0.04 s is less than one step of 0.05 s, so the item is hidden now and due again within its
  // very first step.
  SetFloat("rTime", 0.04);
  EXPECT_FALSE(box->GetModel()->IsEnabled()) << "hidden at once";
  Steps(1);
  EXPECT_FALSE(fading()) << "shown again in the first step";
  EXPECT_TRUE(box->GetModel()->IsEnabled());
  SetFloat("rTime", 5);
  EXPECT_TRUE(fading()) << "after the first step it fades out";
  // Cleared here because the local models folder is destroyed before the fixture's TearDown runs.
  world().Clear();
  box = nullptr;
}

TEST_F(ItemTest, AppearsIfFreeWaitsAnotherSecondWhileOccupied) {
  SetInt("AppearsIfFree", 1);
  SetFloat("rTime", 0.1);
  Ball ship("Ship", Vector3{200, 0, 0}, 100, CMASK_VEHICLE);
  // Two steps use up the 0.1 s, but the ship is in the way, so the wait is set to a full second
  // again.
  Steps(2);
  double t = 0;
  ASSERT_TRUE(box->GetSetFloat("rTime", &t, false));
  EXPECT_FLOAT_EQ(t, 1.0f);
  ship.MoveTo(Vector3{50000, 0, 0});
  // 19 steps are 0.95 s, still short of the new second; the twentieth completes it.
  Steps(19);
  EXPECT_FALSE(box->IsAvailable());
  Steps(1);
  EXPECT_TRUE(box->IsAvailable());
  ASSERT_TRUE(box->GetSetFloat("rTime", &t, false));
  EXPECT_EQ(t, 0);
}

TEST_F(ItemTest, BackTimeReturnsAMovedItemToItsOriginOnce) {
  const char* reset = "!TestItemReset";
  ASSERT_TRUE(box->GetSetString("OnReset", &reset, true));
  box->SetPos(Vector3{3000, 0, 0});
  SetFloat("BackTime", 5);
  Steps(99);
  EXPECT_FLOAT_EQ(box->GetPosition().x, 3000);
  // 99 steps are 4.95 s. Two more pass 5 s whichever way the sum of 0.05f rounds, and the 20 after
  // them would show a second reset.
  Steps(2);
  EXPECT_FLOAT_EQ(box->GetPosition().x, 0);
  Steps(20);
  EXPECT_EQ(g_itemCalls, "reset(Box) ");
}

TEST_F(ItemTest, AClientHidesAnItemItsServerReportsTaken) {
  ScopedNetRole role(kNetServer);
  item* served = MakeItem("Served");
  item* shown = MakeItem("net600");
  NetPacket packet;
  for (bool available : {false, true}) {
    served->SetRespawnTime(available ? 0 : 20);
    served->WriteNetData(0, packet.Rewrite(), 1);
    // Bit 0 of the first byte tells whether the item is available: 0x03 when it is, 0x02 when it
    // is taken. The client then holds a wait of 3600, not the server's 20.
    EXPECT_EQ(packet.Bytes()[0], available ? 0x03 : 0x02);
    role.Set(kNetClient);
    shown->ReadNetData(packet.Read(), 0);
    role.Set(kNetServer);
    EXPECT_FLOAT_EQ(shown->GetRespawnTime(), available ? 0 : 3600);
  }
  packet.Read(std::vector<uint8_t>{0x03, 0, 0});
  shown->ReadNetData(packet.Read(), 0);
  EXPECT_TRUE(log.Contains("network record of 'net600' refused"));
  world().Clear();
}

} // namespace
