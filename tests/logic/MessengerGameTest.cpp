#include "character/KindFixture.h"

#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/Game/Item.h"
#include "game/entities/EmbeddedFX/EmbeddedFXGVars.h"
#include "game/filesys/AbstractFile.h"
#include "game/logic/Chars/GenCharGroup.h"
#include "game/logic/Chars/GenCharLogic.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Chars/MessengerGame.h"

#include <string>
#include <vector>

namespace {

// The drops the script was told of: "carrier:tube".
std::vector<std::string> g_drops;
// When set, the drop callback deletes the entity of that name.
std::string g_deleteOnDrop;

void RecordDrop(cAbstractFile* params) {
  char carrier[128] = {};
  int tube = -1;
  params->ReadString(carrier, sizeof(carrier));
  params->Read(&tube, 4);
  g_drops.push_back(std::string(carrier) + ":" + std::to_string(tube));
  if (Entity* doomed = g_World->FindEntity(g_deleteOnDrop.c_str())) doomed->Delete();
}
NativeCallback g_recordDrop{"MessengerGameTestDrop", RecordDrop};

// A walker whose agent takes its orders without a path graph to follow.
class OrderedWalker : public WalkChar {
public:
  OrderedWalker(const char* name, float x, float z) : WalkChar(name, x, 95, z) { SetAI(new cAIChar(this, nullptr)); }
};

// The data-pack game on the sample messenger model, whose "DC_DataPack" node
// the containers borrow. A desk closes on channel 1, a data maker door on
// channel 0. The messengers' agents take their orders without a path graph (nobody
// moves them).
class MessengerGameTest : public KindTest {
protected:
  void SetUp() override {
    KindTest::SetUp();
    if (HasFatalFailure()) return;
    Class("Messenger", {"Relax*", "DropDataInit", "DropData*", "DropDataEnd"}, "Messenger/Messenger.M3D");
    cActClass& desk = Class("BureaucracyDesktopFunctionary", {"Relax*", "Opened*", "Close", "Closed*", "Open"},
                            "Messenger/Messenger.M3D");
    for (const char* action : {"Close", "Closed", "Open"}) {
      const char* text = nullptr;
      double number = 1;
      int channel = 1;
      desk.GetAction(action)->GetSetVar("Chanel", true, &text, &number, &channel);
    }
    Class("DoorDataTMaker", {"Relax*", "Opened*", "Close", "Closed*", "Open"}, "Messenger/Messenger.M3D");
    Class("Dtritus", {"Relax*"});
    g_drops.clear();
    g_deleteOnDrop.clear();
    SaveVarDelPrefix("Stats.");
    g_World->Money().money = 0;
  }
  void TearDown() override {
    gvMessengerDropCallback.value.Clear();
    gvMessengerDataPack.value.Assign(gvMessengerDataPack.def.Str());
    gvMessengerTubeState.value = gvMessengerTubeState.def;
    KindTest::TearDown();
  }
  cMessengerGame& Game() { return g_World->Logic().GenChars().Messengers(); }
  // The game's level start, with the drop callback bound.
  void Start() {
    Game().Init(*g_World);
    gvMessengerDropCallback.value.SetFunc("!MessengerGameTestDrop");
  }
  WalkChar* UserAs(const char* className, float x = 0, float z = 0) {
    WalkChar* user = Walker("User", className, x, z);
    user->SetUserIndex(0);
    g_World->Update(0); // the world finds its players
    return user;
  }
  WalkChar* Member(const char* name, float x, float z) {
    WalkChar* m = new OrderedWalker(name, x, z);
    m->SetActCtrl("Messenger");
    m->SetPos(m->GetPosition());
    m->UpdateModelTransform();
    m->SetEntityList("Messenger");
    return m;
  }
  item* Pack(float x, float z) {
    auto* pack = static_cast<item*>(g_World->CreateEntity(gvMessengerDataPack.Str(), x, 95, z, "item"));
    pack->SetModel("Models/Misc/DataPack.M3D", 1, 1, 1, 0);
    return pack;
  }
  static void Carry(item* pack, Entity* holder) {
    pack->ModelLink().Link("", "");
    pack->ModelLink().Link(holder->GetName(), "DC_DataPack");
  }
  static void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) g_World->Logic().GenChars().Update(cGenCharGroup::kStep + 0.001f);
  }
  // The carrier within reach: it starts to drop, is made to hold the drop
  // loop, and drops at the next step.
  static void DropNear(WalkChar* carrier) {
    Step();
    ASSERT_STREQ(Body(carrier), "DropDataInit");
    carrier->GetActCtrl()->SetAction("DropData", true, 0);
    Step();
  }
  static int Stat() { return SaveVarNumber(SaveVarGet("Stats.Messenger")); }
  static cBaseLogic* LogicOf(Entity* e) { return GetCharLogic(e); }
};

TEST_F(MessengerGameTest, UserDeliveriesGoRoundTheTubeCycleAndOnlyAFilledTubePays) {
  WalkChar* user = UserAs("Messenger");
  WalkChar* desk = Walker("Desk", "BureaucracyDesktopFunctionary", 0, -150);
  WalkChar* door = Walker("Door", "DoorDataTMaker", 150, 0);
  door->ObjSlot().SetFunc("!AutoDoorSlot");
  item* pack = Pack(0, 500);
  Start();
  ASSERT_EQ(gvMessengerTubeState.value, 1);

  Step();
  EXPECT_EQ(pack->RadarShow, 2) << "the free pack is marked for the user";
  EXPECT_TRUE(pack->TakeCallback().IsSet()) << "anybody may take it";
  Carry(pack, user);
  Step();
  EXPECT_EQ(pack->RadarShow, 0);
  EXPECT_FALSE(pack->TakeCallback().IsSet());
  EXPECT_EQ(Game().GetUserTarget(), desk) << "a filled tube goes to a desk";
  EXPECT_EQ(desk->RadarShow, 2);
  EXPECT_STREQ(Body(user), "DropDataInit");
  user->GetActCtrl()->SetAction("DropData", true, 0);
  Step();
  EXPECT_EQ(g_drops, std::vector<std::string>{"User:1"});
  EXPECT_EQ(g_World->Money().money, 500);
  EXPECT_EQ(Stat(), 1);
  EXPECT_EQ(pack->ModelLink().LinkedTo(), desk);
  EXPECT_STREQ(desk->GetActCtrl()->GetChannelAction(1), "Close");

  // The desk keeps it closed 5 s, counted in steps of 0.13 s.
  desk->GetActCtrl()->SetAction("Closed", true, 0);
  Step(38);
  EXPECT_EQ(gvMessengerTubeState.value, 1);
  Step();
  EXPECT_EQ(gvMessengerTubeState.value, 0);
  EXPECT_STREQ(desk->GetActCtrl()->GetChannelAction(1), "Open");
  EXPECT_EQ(Game().GetUserTarget(), nullptr);

  // The emptied tube goes to a data maker and pays nothing.
  Carry(pack, user);
  Step();
  EXPECT_EQ(Game().GetUserTarget(), door);
  user->GetActCtrl()->SetAction("DropData", true, 0);
  Step();
  EXPECT_EQ(g_drops.back(), "User:0");
  EXPECT_EQ(g_World->Money().money, 500);
  EXPECT_EQ(Stat(), 1);
  EXPECT_STREQ(Body(door), "Close");
  EXPECT_FALSE(door->ObjSlot().IsSet()) << "no longer an automatic door";
  door->GetActCtrl()->SetAction("Closed", true, 0);
  Step(39);
  EXPECT_EQ(gvMessengerTubeState.value, 1);
  EXPECT_TRUE(door->ObjSlot().IsBoundTo(FindNativeCallback("AutoDoorSlot")));
}

TEST_F(MessengerGameTest, MessengersFightTheCarrierWhoAloneIsNeverPaid) {
  UserAs("Messenger", 3000, 3000);
  WalkChar* carrier = Member("Carrier", 0, 0);
  WalkChar* other = Member("Other", 400, 400);
  WalkChar* desk = Walker("Desk", "BureaucracyDesktopFunctionary", 0, -150);
  item* pack = Pack(0, 0);
  Start();
  Step();
  EXPECT_EQ(LogicOf(carrier)->GetState(), GENCHAR_GET_IT);
  EXPECT_EQ(LogicOf(other)->GetState(), GENCHAR_GET_IT);
  EXPECT_EQ(LogicOf(other)->GetTarget(), pack);

  Carry(pack, carrier);
  Step();
  EXPECT_EQ(LogicOf(other)->GetState(), GENCHAR_ATTACK);
  EXPECT_EQ(LogicOf(other)->GetTarget(), carrier);
  EXPECT_EQ(Game().GetMessengerTarget(), desk);
  EXPECT_EQ(LogicOf(carrier)->GetTarget(), desk);
  // A carrier caught in a fight forgets its container for now.
  LogicOf(carrier)->SetState(GENCHAR_ATTACK, other);
  Step();
  EXPECT_EQ(Game().GetMessengerTarget(), nullptr);
  LogicOf(carrier)->SetState(GENCHAR_RELAX, nullptr);
  Step();
  ASSERT_EQ(Game().GetMessengerTarget(), desk);
  DropNear(carrier);
  EXPECT_EQ(g_drops, std::vector<std::string>{"Carrier:1"});
  EXPECT_EQ(g_World->Money().money, 0) << "only the local user is paid";
  EXPECT_EQ(Stat(), 0);
  EXPECT_EQ(pack->ModelLink().LinkedTo(), desk);
}

TEST_F(MessengerGameTest, CandidateCountOnlyGrows) {
  std::vector<WalkChar*> desks;
  for (int i = 0; i < 7; ++i)
    desks.push_back(Walker(("Desk" + std::to_string(i)).c_str(), "BureaucracyDesktopFunctionary", i * 200.0f, -500));
  Walker("Door", "DoorDataTMaker", 0, 500);
  Start();
  ASSERT_EQ(Game().GetCandidateCount(), cMessengerGame::kFirstCandidateCount);
  EXPECT_NE(Game().ChooseContainer(), nullptr);
  EXPECT_EQ(Game().GetCandidateCount(), 7);
  for (int i = 0; i < 5; ++i) desks[i]->SetActive(false);
  desks[5]->RadarShow = 1; // marked for a mission: out of play
  for (int draw = 0; draw < 20; ++draw) EXPECT_EQ(Game().ChooseContainer(), desks[6]);
  EXPECT_EQ(Game().GetCandidateCount(), 7);
  gvMessengerTubeState.value = 0;
  EXPECT_STREQ(Game().ChooseContainer()->GetName(), "Door");
  Start();
  EXPECT_EQ(Game().GetCandidateCount(), cMessengerGame::kFirstCandidateCount) << "a new level starts over";
  EXPECT_EQ(gvMessengerTubeState.value, 1);
}

TEST_F(MessengerGameTest, ADropCallbackDeletingThePackEndsTheDrop) {
  WalkChar* user = UserAs("Messenger");
  WalkChar* desk = Walker("Desk", "BureaucracyDesktopFunctionary", 0, -150);
  item* pack = Pack(0, 500);
  Start();
  Step();
  Carry(pack, user);
  g_deleteOnDrop = pack->GetName();
  DropNear(user);
  EXPECT_EQ(g_drops, std::vector<std::string>{"User:1"});
  EXPECT_EQ(g_World->Money().money, 0);
  EXPECT_STREQ(desk->GetActCtrl()->GetChannelAction(1), "") << "the desk does not close";
  g_World->Update(0);
  Step();
}

// A script may delete the pack, make a new one of the same name or name
// another item as the pack, all in the middle of a level.
TEST_F(MessengerGameTest, APackReplacedByScriptIsTheOneInPlay) {
  UserAs("Messenger", 3000, 3000);
  item* first = Pack(0, 500);
  Start();
  Step();
  ASSERT_EQ(first->RadarShow, 2);
  first->Delete();
  Step();
  g_World->Update(0); // the deleted pack is gone
  item* remade = Pack(0, 500);
  ASSERT_STREQ(remade->GetName(), gvMessengerDataPack.Str());
  Step();
  EXPECT_EQ(remade->RadarShow, 2);
  EXPECT_TRUE(remade->TakeCallback().IsSet());

  remade->RadarShow = 0;
  gvMessengerDataPack.value.Assign("OtherPack");
  item* other = Pack(0, -500);
  Step();
  EXPECT_EQ(other->RadarShow, 2);
  EXPECT_EQ(remade->RadarShow, 0) << "no longer the pack";
}

TEST_F(MessengerGameTest, WithoutAPackOrAMessengerUserTheRulesRest) {
  WalkChar* user = UserAs("Dtritus");
  WalkChar* m = Member("M", 0, 0);
  item* pack = Pack(0, -100);
  Start();
  LogicOf(m)->SetIdle(false);
  LogicOf(m)->SetState(GENCHAR_GET_IT, pack);
  Step();
  EXPECT_EQ(LogicOf(m)->GetState(), GENCHAR_RELAX) << "back to its default state";
  EXPECT_EQ(pack->RadarShow, 0);

  // A pack name that names no item stops the rules; the logics still run.
  gvMessengerDataPack.value.Assign(user->GetName());
  Carry(pack, user);
  LogicOf(m)->SetState(GENCHAR_ATTACK, user);
  m->Arrow().TgType = ArrowIndicator::kBlue;
  Step();
  EXPECT_EQ(LogicOf(m)->GetState(), GENCHAR_ATTACK);
  EXPECT_EQ(m->Arrow().TgType, ArrowIndicator::kRed) << "the messenger hunts a local user";
  gvMessengerDataPack.value.Assign("");
  Step();
}

} // namespace
