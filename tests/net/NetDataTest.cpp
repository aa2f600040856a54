/*
 * Checks the data that the two sides of a network game share: the resource table, the descriptors
 * of users and the numbered net names. The fixture sets the client flag, resets the data and makes
 * an empty world before a test, and frees both after it. Messages are built in memory and handed
 * straight to the readers, so no socket takes part. Results show in the world, in the script
 * callbacks or in the log.
 */
#include "game/entities/Vehicle/Car.h"
#include "game/filesys/AbstractFile.h"
#include "game/net/MsgChannel.h"
#include "game/net/Net.h"
#include "game/net/NetData.h"
#include "game/net/NetGVars.h"
#include "game/net/NetMessages.h"
#include "game/world/World.h"
#include "net/NetFixture.h"
#include "support/Numbered.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

// The shared data of a network game, in a world of its own.
class NetDataTest : public ::testing::Test {
protected:
  // The flag matters to the tests: without network play NetResourceIndex stores nothing and
  // answers 0.
  NetDataTest() {
    app.SetFlags(kNetClient);
    NetDataReset();
    g_World = new World();
  }
  // Members are destroyed after this body, so the world is deleted while app is still MainApp.
  ~NetDataTest() override {
    delete g_World;
    g_World = nullptr;
    NetDataFree();
  }
  ClockApp app;
  LogCapture log;
};

TEST_F(NetDataTest, ResourceTableGoesOutInRuns) {
  for (int i = 0; i < 20; ++i) ASSERT_EQ(NetResourceIndex(("Res" + std::to_string(i)).c_str()), i);
  // Case is ignored: this finds Res7 and does not add a twenty-first name.
  EXPECT_EQ(NetResourceIndex("res7"), 7);
  gvNetMaxResourcesSend = 8;
  MsgChannel channel(-1);
  NetSendResourceTable(channel);
  // Pairs of first index and count. A limit of 8 lets nine names into a message, so 20 names go
  // out as 9, 9 and 2.
  const std::pair<int, int> runs[] = {{0, 9}, {9, 9}, {18, 2}};
  ASSERT_EQ(channel.QueuedCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const std::vector<unsigned char>& m = channel.QueuedAt(i);
    EXPECT_EQ(m[1], NET_MSG_RESOURCES);
    // The first index takes two bytes, low byte first, and the count a single one.
    EXPECT_EQ(m[2] | (m[3] << 8), runs[i].first);
    EXPECT_EQ(m[4], runs[i].second);
  }
}

// A script's name of 32 characters or more is refused as a resource that
// cannot be made, by the module's function and by an entity's NetRes.
TEST_F(NetDataTest, ResourceNamesTooLongAreRefused) {
  const std::string name(32, 'r');
  EXPECT_EQ(NetResourceIndex(name.c_str()), -1);
  EXPECT_TRUE(log.Contains("is too long to be used as resource name"));
  Entity* ship = g_World->CreateEntity("Ship", 0, 0, 0, "Car");
  const char* text = name.c_str();
  // The call returns true even for a refused name, so the refusal has to be read from the table,
  // which stays empty.
  EXPECT_TRUE(ship->GetSetString("NetRes", &text, true));
  EXPECT_EQ(NetResourceName(0), nullptr) << "nothing was stored";
  // The longest name allowed has 31 characters. It gets index 0, which shows that the refused ones
  // used up no place.
  EXPECT_EQ(NetResourceIndex(std::string(31, 'r').c_str()), 0);
}

TEST_F(NetDataTest, OutsideNetworkPlayNothingIsStored) {
  app.SetFlags(0);
  EXPECT_EQ(NetResourceIndex("Swarm"), 0);
  EXPECT_STREQ(NetResourceName(0), "Offline");
  // With the flag back the table itself is asked again, and its place 0 is empty, so "Offline" was
  // never an entry.
  app.SetFlags(kNetClient);
  EXPECT_EQ(NetResourceName(0), nullptr);
}

std::string g_resourceCalls;

// Reads the arguments in the order they are passed, a four-byte index and then the name. NoteAdd
// and NoteDel write to one string, so the order between adds and deletes can be checked too.
void NoteAdd(cAbstractFile* p) {
  int32_t index;
  char name[64];
  p->Read(&index, 4);
  p->ReadString(name, sizeof name);
  g_resourceCalls += Numbered("+", index) + name;
}

void NoteDel(cAbstractFile* p) {
  int32_t index;
  char name[64];
  p->Read(&index, 4);
  p->ReadString(name, sizeof name);
  g_resourceCalls += Numbered("-", index) + name;
}

// Builds the body of a resource message: first index in two bytes, count in one, then for each
// name a four-byte length and its characters without a closing zero. The length is copied in the
// machine's own byte order. On a little-endian machine (3, {"A"}) gives 3, 0, 1, 1, 0, 0, 0, 'A'.
Bytes ResourcesMessage(int first, const std::vector<std::string>& names) {
  Bytes m{static_cast<uint8_t>(first & 0xFF), static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(names.size())};
  for (const std::string& n : names) {
    const int32_t length = static_cast<int32_t>(n.size());
    m.insert(m.end(), reinterpret_cast<const uint8_t*>(&length), reinterpret_cast<const uint8_t*>(&length) + 4);
    m.insert(m.end(), n.begin(), n.end());
  }
  return m;
}

TEST_F(NetDataTest, ClientHearsEachResourceChange) {
  gvClientAddRes.value.SetNative(NoteAdd);
  gvClientDelRes.value.SetNative(NoteDel);
  g_resourceCalls.clear();
  // The first message fills places 3 and 4. The second puts C over A, heard as a delete and then
  // an add, and an empty name over B, heard as a delete alone.
  for (const auto& names : {std::vector<std::string>{"A", "B"}, std::vector<std::string>{"C", ""}}) {
    const Bytes m = ResourcesMessage(3, names);
    NetMessageReader in(m.data(), static_cast<int>(m.size()));
    EXPECT_TRUE(NetReadResources(in));
  }
  EXPECT_EQ(g_resourceCalls, "+3A+4B-3A+3C-4B");
  gvClientAddRes.value.Clear();
  gvClientDelRes.value.Clear();
}

TEST_F(NetDataTest, MalformedResourcesAreRefused) {
  // In order: a run whose second name would land on index 256, a name of 32 characters, a count of
  // two with one name present, and a length of -1.
  const Bytes cases[] = {
      ResourcesMessage(255, {"A", "B"}),
      ResourcesMessage(0, {std::string(32, 'x')}),
      Bytes{0, 0, 2, 1, 0, 0, 0, 'A'},
      Bytes{0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF},
  };
  for (const Bytes& m : cases) {
    NetMessageReader in(m.data(), static_cast<int>(m.size()));
    EXPECT_FALSE(NetReadResources(in));
  }
}

TEST_F(NetDataTest, UsersOfUnknownShipsAreReadAndDropped) {
  auto* known = static_cast<Car*>(g_World->CreateEntity("net4", 0, 0, 0, "Car"));
  auto* sender = static_cast<Car*>(g_World->CreateEntity("Sender", 0, 0, 0, "Car"));
  std::snprintf(sender->PlayerName, sizeof sender->PlayerName, "Ann");
  unsigned char buffer[1024];
  NetMessageWriter out(buffer, sizeof buffer);
  // The count comes first, then an id before each descriptor. The unknown ship 9 precedes the
  // known ship 4, so Ann reaches net4 only if the reader consumed the dropped descriptor to its
  // last byte.
  out.U16(2);
  out.U16(9);
  NetWriteUsrDescriptor(out, *sender);
  out.U16(4);
  NetWriteUsrDescriptor(out, *sender);
  NetMessageReader in(buffer, out.Length());
  EXPECT_TRUE(NetReadUsrDescriptors(in));
  EXPECT_STREQ(known->PlayerName, "Ann");
  EXPECT_NE(log.All().find("Entity net9 was created"), std::string::npos);
}

TEST_F(NetDataTest, ModelNamesLeavingTheDataFolderAreRefused) {
  auto* ship = static_cast<Car*>(g_World->CreateEntity("net4", 0, 0, 0, "Car"));
  unsigned char buffer[256];
  NetMessageWriter out(buffer, sizeof buffer);
  out.ShortString("Bob");
  out.ShortString("../../etc/passwd");
  out.U16(100);
  for (int i = 0; i < 6; ++i) out.ShortString("");
  out.I32(0);
  NetMessageReader in(buffer, out.Length());
  // The message is well formed, so the reader reports success. The refusal shows in the name,
  // which came with the bad path and is not taken either.
  EXPECT_TRUE(NetReadUsrDescriptor(in, ship));
  EXPECT_STRNE(ship->PlayerName, "Bob");
}

TEST_F(NetDataTest, NamesWrapWithinTheirRanges) {
  char name[16];
  NewNetClientName(name, sizeof name);
  EXPECT_STREQ(name, "net256");
  // These 256 calls go from net257 to net512, the last client name, and the next call starts over.
  for (int i = 257; i <= 512; ++i) NewNetClientName(name, sizeof name);
  EXPECT_STREQ(name, "net512");
  NewNetClientName(name, sizeof name);
  EXPECT_STREQ(name, "net256");
  // Entity names begin at 513, above the client names. With net514 taken, the second call has to
  // step over it.
  g_World->CreateEntity("net514", 0, 0, 0, "Obj");
  NewNetEntityName(name, sizeof name);
  EXPECT_STREQ(name, "net513");
  NewNetEntityName(name, sizeof name);
  EXPECT_STREQ(name, "net515");
  EXPECT_EQ(NetIdFromName("net42"), 42);
  EXPECT_EQ(NetIdFromName("net"), -1);
}

TEST_F(NetDataTest, TextsAreCutAndBounded) {
  unsigned char buffer[512];
  NetMessageWriter out(buffer, sizeof buffer);
  // The length byte holds the length after the cut, 127, and not the 200 that were given.
  out.ShortString(std::string(200, 'c').c_str(), kNetTextMax);
  EXPECT_EQ(buffer[0], 127);
  char text[kNetTextMax + 1];
  // Braces make this two bytes, a length of 200 and a single 'c', not 200 copies of 'c'.
  const Bytes tooLong{200, 'c'};
  NetMessageReader in(tooLong.data(), static_cast<int>(tooLong.size()));
  in.ShortString(text, kNetTextMax);
  EXPECT_FALSE(in.Ok());
}

} // namespace
