#include "engine3d/M3DFixture.h"
#include "game/entities/Vehicle/VehicleNetState.h"
#include "support/NetPacket.h"
#include "support/NetRole.h"
#include "vehicle/ShipFixture.h"

#include <cstring>
#include <limits>
#include <memory>

namespace {

// Four weapons over three ammo types: 0 "Laser" and 2 "ATPC" on the sample
// model's two Laser mounts, 1 "Vulcan" (Shells) and 3 "Swarm" (Rockets)
// without mounts. Ships are made while the program is a server.
class ShipNetStateTest : public ShipTest {
protected:
  void SetUp() override {
    ShipTest::SetUp();
    folder = std::make_unique<SampleModelsFolder>();
    WeaponTables& t = g_World->Weapons();
    ASSERT_TRUE(t.InitWeap(4));
    ASSERT_TRUE(t.InitAmmo(3));
    const char* names[] = {"Laser", "Vulcan", "ATPC", "Swarm"};
    const int ammo[] = {0, 1, 0, 2};
    const float minAmmo[] = {10, 0, 0, 5};
    for (int i = 0; i < 4; ++i) {
      WeaponDesc& w = *t.Weap(i);
      w.Name.Assign(names[i]);
      w.iAmmo = ammo[i];
      w.MinAmmo = minAmmo[i];
      w.iNext = (i + 1) % 4;
      w.iPrev = (i + 3) % 4;
    }
    t.Weap(0)->Upgrd[1] = 1;
    t.Weap(2)->Upgrd[3] = 1;
    const char* ammoNames[] = {"Laser", "Shells", "Rockets"};
    for (int a = 0; a < 3; ++a) {
      t.Ammo(a)->Name.Assign(ammoNames[a]);
      t.Ammo(a)->Max = 1000;
    }
    server = Armed("Ship");
    client = Armed("Echo");
  }
  void TearDown() override {
    server = client = nullptr;
    ShipTest::TearDown();
    folder.reset();
  }
  Car* Armed(const char* name) {
    Car* ship = MakeShip(name);
    ship->SetModel("S", 1, 1, 1, 1);
    EXPECT_EQ(ship->Weapons().SetWeaponFlags(0, 3), 3);
    EXPECT_EQ(ship->Weapons().SetWeaponFlags(2, 3), 3);
    return ship;
  }
  // The server writes its ship (narrow, forced); the client reads the record
  // into `into`. Answers the bytes.
  std::vector<uint8_t> Send(Car* from, Car* into, float distanceSq = 1e9f) {
    role.Set(kNetServer);
    from->WriteNetData(distanceSq, packet.Rewrite(), 1);
    std::vector<uint8_t> bytes = packet.Bytes();
    role.Set(kNetClient);
    into->ReadNetData(packet.Read(), 0);
    role.Set(kNetServer);
    return bytes;
  }

  ScopedNetRole role{kNetServer};
  std::unique_ptr<SampleModelsFolder> folder;
  NetPacket packet;
  Car* server = nullptr;
  Car* client = nullptr;
};

// Flags word, vehicle part, forced narrow motion of 25 bytes.
constexpr size_t kNarrowMotion = 1 + 12 + 2 + 1 + 6 + 2 + 1;

TEST_F(ShipNetStateTest, TheServersVehiclePartRoundTripsByteForByte) {
  MakeShip("net7");
  cWeaponManager& w = server->Weapons();
  w.TakeNetWeapon(2);
  w.SetAmmo(0, 512.75f);
  w.SetAmmo(2, 3);
  const Vector3 hook{1500, -200, 40};
  w.SetTargetPoint(&hook);
  server->Life = 120;
  server->FireRemainTime = 3;
  server->FireDelayTime = 0.5f;
  server->HitQueue().AddHitAt(Vector3{10, 20, 30}, 3);
  server->HitQueue().SetAttacker("net7");
  ASSERT_TRUE(w.SetUpgrade(2, 3));
  ASSERT_TRUE(w.SetUpgradeTime(2, 120.5f));

  const std::vector<uint8_t> sent = Send(server, client);
  EXPECT_EQ(client->Life, 120);
  EXPECT_EQ(client->Weapons().GetAcWeap(), 2);
  EXPECT_FLOAT_EQ(client->Weapons().GetAmmo(0), 512);
  EXPECT_FLOAT_EQ(client->FireDelayTime, 0.5f);
  ASSERT_NE(client->Weapons().GetTargetPoint(), nullptr);
  EXPECT_FLOAT_EQ(client->Weapons().GetTargetPoint()->x, 1500);
  EXPECT_EQ(client->HitQueue().GetPendingHits(), 3);
  ASSERT_NE(client->HitQueue().GetAttacker(), nullptr);
  EXPECT_STREQ(client->HitQueue().GetAttacker()->GetName(), "net7");
  EXPECT_EQ(client->Weapons().GetUpgrade(2), 3);

  client->WriteNetData(1e9f, packet.Rewrite(), 1);
  const std::vector<uint8_t> again = packet.Bytes();
  ASSERT_EQ(again.size(), sent.size());
  ASSERT_GT(sent.size(), kNarrowMotion);
  EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end() - kNarrowMotion),
            std::vector<uint8_t>(sent.begin(), sent.end() - kNarrowMotion));
}

TEST_F(ShipNetStateTest, AmmoBitsRaiseOrLowerTheClientsAmmoAroundTheMinimum) {
  server->Weapons().TakeNetWeapon(1);
  client->Weapons().TakeNetWeapon(1);
  server->Weapons().SetAmmo(0, 50);  // above weapon 0's minimum 10: bit set
  server->Weapons().SetAmmo(2, 5);   // not above weapon 3's minimum 5: bit clear
  client->Weapons().SetAmmo(0, 3);
  client->Weapons().SetAmmo(2, 20);
  Send(server, client);
  EXPECT_FLOAT_EQ(client->Weapons().GetAmmo(0), 11) << "m + 1";
  EXPECT_FLOAT_EQ(client->Weapons().GetAmmo(2), 4) << "m - 1";
}

TEST_F(ShipNetStateTest, UpgradeLevelsKeepToTheWeaponsThatOfferThem) {
  ASSERT_TRUE(server->Weapons().SetUpgrade(0, 1));
  ASSERT_TRUE(server->Weapons().SetUpgrade(2, 3));
  Send(server, client);
  EXPECT_EQ(client->Weapons().GetUpgrade(0), 1);
  EXPECT_EQ(client->Weapons().GetUpgrade(2), 3);
}

TEST_F(ShipNetStateTest, SenderDetails) {
  // A burning ship with no fire delay sends 0 and warns.
  server->FireRemainTime = 2;
  server->FireDelayTime = 0.005f;
  Send(server, client);
  EXPECT_TRUE(log.Contains("FireDelayTime is 0 or less in 'Ship'"));
  EXPECT_FLOAT_EQ(client->FireRemainTime, 0);
  // An attacker whose name does not begin with "net" still sends the digits
  // after its third character.
  MakeShip("Bot42");
  server->HitQueue().SetAttacker("Bot42");
  MakeShip("net42");
  Send(server, client);
  ASSERT_NE(client->HitQueue().GetAttacker(), nullptr);
  EXPECT_STREQ(client->HitQueue().GetAttacker()->GetName(), "net42");
}

TEST_F(ShipNetStateTest, ForceAllSnapsTheClientsOwnShipOnce) {
  Car* own = MakeShip("net12");
  role.Set(kNetClient);
  own->SetUserIndex(0);
  ASSERT_NE(own->GetUserNetState(), nullptr);
  role.Set(kNetServer);
  server->GetNetState();
  server->SetPos(Vector3{4000, 500, -2500});
  server->SetForceAll(true);

  auto receive = [&] {
    server->WriteNetData(0, packet.Rewrite(), 0);
    role.Set(kNetClient);
    own->ReadNetData(packet.Read(), 0);
    own->SetPos(Vector3{0, 0, 0});
    own->MoveForRole(Car::kUserStep);
    role.Set(kNetServer);
    Vector3 p;
    own->GetPos(p);
    return p;
  };
  const Vector3 first = receive();
  EXPECT_NEAR(first.x, 4000, 1);
  EXPECT_NEAR(first.z, -2500, 1);
  const Vector3 second = receive();
  EXPECT_NEAR(second.x, 0, 50) << "the sequence changed only once";
}

TEST_F(ShipNetStateTest, RemoteShipsFollowTheServerAndTheServerReckonsClientShips) {
  // Another player's ship on a client: the packet, then extrapolation.
  role.Set(kNetClient);
  Car* remote = MakeShip("net9");
  role.Set(kNetServer);
  server->SetPos(Vector3{1000, 150, 0});
  server->SetVel(Vector3{1000, 0, 0});
  Send(server, remote);
  // Both sides share one world here: the sender steps out of the way.
  server->SetPos(Vector3{-50000, 150, 0});
  role.Set(kNetClient);
  remote->MoveForRole(0.05f);
  EXPECT_FLOAT_EQ(remote->GetPosition().x, 1000);
  remote->MoveForRole(0.05f);
  EXPECT_NEAR(remote->GetPosition().x, 1050, 0.5f);

  // A client's ship on the server: its report, then dead reckoning that
  // stops half a second after the last report.
  Car* own = MakeShip("net12");
  own->SetUserIndex(0);
  own->SetPos(Vector3{-2000, 150, 0});
  own->SetVel(Vector3{0, 0, 400});
  own->WriteNetData(1e9f, packet.Rewrite(), 1);
  own->SetPos(Vector3{50000, 150, 0});
  role.Set(kNetServer);
  Car* flown = MakeShip("Flown");
  flown->GetNetState();
  flown->ReadNetData(packet.Read(), 0);
  flown->MoveForRole(0.05f);
  EXPECT_FLOAT_EQ(flown->GetPosition().x, -2000);
  for (int i = 0; i < 5; ++i) flown->MoveForRole(0.05f);
  EXPECT_NEAR(flown->GetPosition().z, 5 * 0.05f * 400, 1);
  for (int i = 0; i < 20; ++i) flown->MoveForRole(0.05f);
  Vector3 v;
  flown->GetVel(v);
  EXPECT_EQ(v.z, 0) << "no reports for half a second";
}

TEST_F(ShipNetStateTest, AContactOnAClientLeavesTheVelocitiesToTheServer) {
  role.Set(kNetClient);
  Car* own = MakeShip("net3");
  Car* other = MakeShip("net4");
  own->SetUserIndex(0);
  own->SetPos(Vector3{0, 0, 0});
  other->SetPos(Vector3{200, 0, 0});
  own->SetVel(Vector3{500, 0, 0});
  other->SetVel(Vector3{-500, 0, 0});
  own->OnCollide(other, Vector3{100, 0, 0}, Vector3{-1, 0, 0});
  Vector3 v;
  other->GetVel(v);
  EXPECT_FLOAT_EQ(v.x, -500) << "the other ship's velocity is the server's to change";
  VehicleNetState& mine = *own->GetUserNetState();
  for (int i = 0; i < 4; ++i) {
    own->WriteNetData(1e9f, packet.Rewrite(), 1);
    EXPECT_EQ(mine.lastFlags, i < 3 ? 0x12 : 0x7E) << "write " << i;
  }
}

// The last attacker goes out as the number after its name's third
// character, as atoi reads it; the ship's own name while none hurt it.
TEST_F(ShipNetStateTest, TheAttackerIsSentAsTheNumberAfterItsNamesPrefix) {
  const struct {
    const char* name;
    uint16_t sent;
  } cases[] = {{nullptr, 0},          {"net42", 42},       {"net7x", 7}, {"net-5", 65531},
               {"net123456", 57920}, {"net1234567890", 722}, {"Hunter", 0}, {"abc 12", 12}};
  // Flags word 2, ammo bits 1, life 2, weapon 1, hit state 1, hit position
  // 12, attacker mark 1, then the attacker.
  constexpr size_t kAttackerAt = 20;
  for (const auto& c : cases) {
    if (c.name) {
      ASSERT_NE(MakeShip(c.name), nullptr) << c.name;
      server->HitQueue().SetAttacker(c.name);
    }
    const std::vector<uint8_t> bytes = Send(server, client);
    uint16_t sent = 0;
    std::memcpy(&sent, &bytes[kAttackerAt], 2);
    EXPECT_EQ(sent, c.sent) << (c.name ? c.name : "no attacker");
  }
}

TEST_F(ShipNetStateTest, ABadRecordIsRefusedLoggedAndTheShipKept) {
  server->Life = 90;
  const std::vector<uint8_t> good = Send(server, client);
  ASSERT_EQ(client->Life, 90);
  client->Life = 77;
  std::vector<uint8_t> badWeapon = good, shortRecord(good.begin(), good.end() - 3), nanPoint = good;
  // Flags word 2, ammo bits 1, life 2, then the active weapon.
  badWeapon[5] = 9;
  // The hit position's x follows the hit-queue state byte.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(&nanPoint[7], &nan, 4);
  for (const auto* bytes : {&badWeapon, &shortRecord, &nanPoint}) {
    role.Set(kNetClient);
    client->ReadNetData(packet.Read(*bytes), 0);
    role.Set(kNetServer);
    EXPECT_EQ(client->Life, 77);
  }
  EXPECT_TRUE(log.Contains("network record of 'Echo' refused: a value is out of range"));
  EXPECT_TRUE(log.Contains("network record of 'Echo' refused: the record is cut short"));
  EXPECT_TRUE(log.Contains("network record of 'Echo' refused: a number is not finite"));
}

} // namespace
