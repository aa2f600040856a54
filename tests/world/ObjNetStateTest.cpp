/*
 * Checks the replication record of an object down to its bytes: how motion is packed, when a group
 * is sent or left out, how a receiver applies it, and what it refuses. A test moves a server
 * object, lets its state write into a packet, and reads the packet into a fresh state, so both
 * directions are compared. The first byte holds the flags that tell which groups follow and
 * whether they are wide. Missile records add their own fields behind the same motion part.
 */
#include "game/entities/MissileNetRecord.h"
#include "game/entities/NetStream.h"
#include "game/entities/Obj.h"
#include "game/entities/ObjNetState.h"
#include "support/NetPacket.h"
#include "support/NetRole.h"
#include "world/WorldFixture.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// An object of a server's world, with its replication record.
class ObjNetStateTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    // This box also bounds received positions, so the clamping test depends on these figures.
    world().Grid().Init(Vector3{-100000, -10000, -100000}, Vector3{100000, 10000, 100000},
                        Vector3{10000, 10000, 10000});
    obj = static_cast<Obj*>(world().CreateEntity("Thing", 0, 0, 0, "Obj"));
    state = obj->GetReplicationState();
    ASSERT_NE(state, nullptr);
  }
  void Move(const Vector3& p, const Vector3& a, const Vector3& v, const Vector3& w) {
    obj->SetPos(p);
    obj->SetAng(a);
    obj->SetVel(v);
    obj->SetAngVel(w);
  }
  // Writes with the given flags and reads the record into a fresh state.
  std::vector<uint8_t> RoundTrip(int flags, bool force, ObjNetState& into) {
    state->Write(flags, obj, packet.Rewrite(), force);
    // The bytes are copied before the packet is handed over for reading.
    const std::vector<uint8_t> bytes = packet.Bytes();
    EXPECT_TRUE(into.Read(packet.Read()));
    return bytes;
  }

  // Being a member, the server role is in force before SetUp creates the object and ends only
  // after TearDown.
  ScopedNetRole role{kNetServer};
  Obj* obj = nullptr;
  ObjNetState* state = nullptr;
  NetPacket packet;
};

TEST_F(ObjNetStateTest, EncodingsCarryTheFiguresOfTheWireFormat) {
  constexpr float kHalfPi = 1.5707964f;
  struct Case {
    const char* what;
    int flags;
    Vector3 angles, velocity, angVel;
    std::vector<uint8_t> bytes;   // after the flag byte
    Vector3 readAngles, readVelocity, readAngVel;
  };
  // Bit 0 selects the wide form. A narrow angle counts in steps of pi/127, so pi/2 is 63.5 steps,
  // cut to 63 and read as 1.5584. A wide one has steps of pi/32000, so pi/2 is exactly 16000, or
  // 0x3E80 with the low byte first.
  const Case cases[] = {
      {"narrow angle pi/2", 0x08, {0, 0, kHalfPi}, {}, {}, {63}, {0, 0, 1.5584278f}, {}, {}},
      {"wide angle pi/2", 0x09, {0, 0, kHalfPi}, {}, {}, {0x80, 0x3E}, {0, 0, kHalfPi}, {}, {}},
      {"narrow velocity scaled to 30000", 0x10, {}, {40000, 0, 0}, {}, {0x30, 0x75, 0, 0, 0, 0}, {}, {30000, 0, 0}, {}},
      {"narrow spin clamps to 127", 0x40, {}, {}, {0, 0, 20}, {127}, {}, {}, {0, 0, 13.29941f}},
      {"narrow spin 1 rad/s", 0x40, {}, {}, {0, 0, 1}, {9}, {}, {}, {0, 0, 0.9424778f}},
      // The wide spin is 64 times coarser than the narrow one.
      {"wide spin 20 rad/s", 0x41, {}, {}, {0, 0, 20}, {2, 0}, {}, {}, {0, 0, 13.404129f}},
      {"spin x and y", 0x20, {}, {}, {-1, 2, 0}, {0xF7, 19}, {}, {}, {-0.9424778f, 1.9896753f, 0}},
  };
  for (const Case& c : cases) {
    Move(Vector3{0, 0, 0}, c.angles, c.velocity, c.angVel);
    ObjNetState received;
    // Forced, so that a record holds the flags of its case whatever the resend counters say.
    const std::vector<uint8_t> bytes = RoundTrip(c.flags, true, received);
    ASSERT_FALSE(bytes.empty()) << c.what;
    EXPECT_EQ(bytes[0], c.flags) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1, bytes.end()), c.bytes) << c.what;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR((&received.angles.x)[i], (&c.readAngles.x)[i], 1e-4f) << c.what;
      EXPECT_NEAR((&received.velocity.x)[i], (&c.readVelocity.x)[i], 1e-4f) << c.what;
      EXPECT_NEAR((&received.angVel.x)[i], (&c.readAngVel.x)[i], 1e-4f) << c.what;
    }
  }
}

TEST_F(ObjNetStateTest, AChangeIsSentThenRepeatedForFiveStepsThenSilent) {
  Move(Vector3{500, 0, 0}, {}, {}, {});
  // Each call opens a new step before writing, because the counters go down at most once a step.
  auto sent = [&] {
    state->NewStep();
    state->Write(ObjNetState::kPosition, obj, packet.Rewrite(), false);
    return (packet.Bytes()[0] & ObjNetState::kPosition) != 0;
  };
  EXPECT_TRUE(sent()) << "the change";
  for (int step = 1; step <= 5; ++step) EXPECT_TRUE(sent()) << "repeat in step " << step;
  EXPECT_FALSE(sent());
  EXPECT_FALSE(sent());
  Move(Vector3{510, 0, 0}, {}, {}, {});
  EXPECT_TRUE(sent()) << "a movement of 10 units restarts the count";
  EXPECT_EQ(state->counters[0], ObjNetState::kResends);
  // No new step is opened here, so the two writes together take one from the counter.
  for (int i = 0; i < 2; ++i) state->Write(ObjNetState::kPosition, obj, packet.Rewrite(), false);
  EXPECT_EQ(state->counters[0], ObjNetState::kResends - 1) << "more writes in one step count once";
  // 5 units from the last change at 510 do not restart the count. The position is still sent, but
  // as one of the repeats.
  Move(Vector3{515, 0, 0}, {}, {}, {});
  EXPECT_TRUE(sent());
  EXPECT_EQ(state->counters[0], ObjNetState::kResends - 2) << "below 10 units is no change";
}

TEST_F(ObjNetStateTest, AForcedWriteSendsTheGivenFlagsAndKeepsTheCounters) {
  Move(Vector3{0, 0, 0}, {}, {}, {});
  // Eight steps outlast the change and its five repeats, so each group has fallen silent by the
  // end.
  for (int i = 0; i < 8; ++i) {
    state->NewStep();
    state->Write(0x7E, obj, packet.Rewrite(), false);
  }
  EXPECT_EQ(packet.Bytes()[0], 0) << "at rest everything went silent";
  int counters[ObjNetState::kGroups];
  std::copy(std::begin(state->counters), std::end(state->counters), counters);
  state->NewStep();
  state->Write(0x7F, obj, packet.Rewrite(), true);
  EXPECT_EQ(packet.Bytes()[0], 0x7F);
  // The flag byte, the position as three floats, then in wide form two angles, the third angle,
  // the velocity as three floats, two spins and the third spin: 37 bytes.
  EXPECT_EQ(packet.Bytes().size(), 1u + 12 + 2 * 2 + 2 + 12 + 2 * 2 + 2);
  // A forced write must not use up repeats, or the regular updates would lose some of theirs.
  EXPECT_TRUE(std::equal(std::begin(counters), std::end(counters), std::begin(state->counters)));
}

TEST_F(ObjNetStateTest, AReceivedPositionIsClampedIntoTheGridBox) {
  // Outside the box on two axes: x is pulled to the upper limit and y to the lower one.
  Move(Vector3{250000, -50000, 0}, {}, {}, {});
  ObjNetState received;
  RoundTrip(ObjNetState::kPosition, true, received);
  EXPECT_FLOAT_EQ(received.position.x, 100000);
  EXPECT_FLOAT_EQ(received.position.y, -10000);
}

TEST_F(ObjNetStateTest, TwoAppliesCopyOnceThenExtrapolateUntilTheTimerRunsOut) {
  Move(Vector3{1000, 0, 0}, {}, Vector3{100, 0, 0}, {});
  ObjNetState received;
  RoundTrip(ObjNetState::kPosition | ObjNetState::kVelocity, true, received);
  Obj* shown = static_cast<Obj*>(world().CreateEntity("Shown", 0, 0, 0, "Obj"));
  received.Apply(shown, 0.1f, true);
  Vector3 p, v;
  shown->GetPos(p);
  EXPECT_FLOAT_EQ(p.x, 1000) << "copied";
  // The second call does not copy again but moves on by the velocity: 100 units a second for 0.1 s
  // makes 1010.
  received.Apply(shown, 0.1f, true);
  shown->GetPos(p);
  EXPECT_FLOAT_EQ(p.x, 1010) << "extrapolated";
  // Ten more calls bring the total to 1.2 s, well past the half second for which one packet keeps
  // the object moving.
  for (int i = 0; i < 10; ++i) received.Apply(shown, 0.1f, true);
  shown->GetVel(v);
  EXPECT_FLOAT_EQ(v.x, 0) << "half a second after the packet it comes to rest";
}

TEST_F(ObjNetStateTest, MissileRecordsCarryMotionStateAndSwarm) {
  Move(Vector3{100, 200, 300}, Vector3{0.5f, 1, 0}, Vector3{0, 0, -1000}, {});
  struct Case {
    const char* what;
    float distanceSq;
    MissileNetData sent;
    int flags;
    std::vector<uint8_t> tail;
  };
  MissileNetData swarm;
  std::strcpy(swarm.parent, "net612");
  swarm.variant = 2;
  // 70 keeps only its low six bits, 6. The variant 2 sits in the two bits above, which makes the
  // byte 0x86.
  swarm.bees = 70;  // only six bits travel
  swarm.fireDelayTime = 0.25f;
  swarm.fireRemainTime = 3;
  MissileNetData cold = swarm;
  cold.fireRemainTime = 0;
  std::strcpy(cold.parent, "Player");
  MissileNetData spent;
  spent.active = false;
  std::strcpy(spent.target, "net9");
  const Case cases[] = {
      {"active, far", 1e8f, swarm, 0x1E, {0x64, 0x02, 0x86, 25}},
      {"active, near: wide", 1e6f, swarm, 0x1F, {0x64, 0x02, 0x86, 25}},
      {"no fire, parent not replicated", 1e8f, cold, 0x1E, {0xFF, 0xFF, 0x86, 0}},
      {"inactive", 1e8f, spent, 0x9E, {9, 0}},
  };
  for (const Case& c : cases) {
    WriteMissileRecord(*state, obj, c.distanceSq, true, c.sent, packet.Rewrite());
    const std::vector<uint8_t> bytes = packet.Bytes();
    EXPECT_EQ(bytes[0], c.flags) << c.what;
    // Compared from the end, because the motion part before it is longer in the wide record than
    // in the narrow ones.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<long>(c.tail.size()), bytes.end()), c.tail) << c.what;
    ObjNetState received;
    MissileNetData got;
    ASSERT_TRUE(ReadMissileRecord(received, packet.Read(), got)) << c.what;
    EXPECT_EQ(got.active, c.sent.active) << c.what;
    EXPECT_NEAR(received.position.z, 300, 0.01f) << c.what;
    if (c.sent.active) {
      EXPECT_EQ(got.variant, 2);
      EXPECT_EQ(got.bees, 70 & 0x3F);
      EXPECT_STREQ(got.parent, c.sent.parent[0] == 'n' ? "net612" : "");
    } else {
      // The swarm fields do not travel with an inactive missile; -1 says that no bee count came.
      EXPECT_EQ(got.bees, -1);
      EXPECT_STREQ(got.target, "net9");
    }
  }
  packet.Read(3);
  ObjNetState received;
  MissileNetData got;
  EXPECT_FALSE(ReadMissileRecord(received, packet.Read(), got));
}

TEST_F(ObjNetStateTest, ABadRecordIsRefusedAndTheStateKept) {
  Move(Vector3{1000, 0, 0}, {}, {}, {});
  ObjNetState received;
  RoundTrip(ObjNetState::kPosition, true, received);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  uint8_t nanBytes[4];
  std::memcpy(nanBytes, &nan, 4);
  // Each record fails at a different point. In the last one x and y are valid and only z is
  // infinite, so a check of the first figure alone would not catch it.
  const std::vector<std::vector<uint8_t>> bad = {
      {},                                                              // no flag byte
      {0x02, 0, 0, 0x80},                                              // position cut short
      {0x02, nanBytes[0], nanBytes[1], nanBytes[2], nanBytes[3], 0, 0, 0, 0, 0, 0, 0, 0}, // not a number
      {0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x7F},          // wide velocity, infinite z
  };
  for (const auto& bytes : bad) {
    EXPECT_FALSE(received.Read(packet.Read(bytes)));
    EXPECT_STRNE(received.RefusalReason(), "");
    EXPECT_FLOAT_EQ(received.position.x, 1000);
    // The flags stay those of the last good record, although the refused ones carry others or
    // none.
    EXPECT_EQ(received.lastFlags, ObjNetState::kPosition);
  }
}

} // namespace
