// The built program on the sample level: the user takes a messenger's body
// and the data pack, with the tube empty, beside the data maker; the drop
// callback prints the delivery and the door closes on the pack. With the
// tube filled, beside the office's bureaucracy desk, the delivery pays.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A messenger user carries the data pack beside a building and reports the
// drops. Each run's script starts with AT (the entity it stands beside), TUBE
// (the tube's state), Prepare() and Finish() (its own set-up and report).
const char kCarrier[] = R"(
import SampleMessengers

def Take():
    # The walking player alone is user 0: the ship leaves its seat.
    Olvex.GetEntity("PlayerShip").UsrControl = -1
    player = Olvex.GetEntity("Player")
    x, y, z = Olvex.GetEntity(AT).Pos
    player.ActCtrl = "Messenger"
    player.Pos = (x, y + 95, z + 150)
    Olvex.Set("MessengerTubeState", TUBE)
    Prepare()
    pack = Olvex.GetEntity("MessengerDataPack")
    pack.RadarShow = 2
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Carry, ())

def Carry():
    pack = Olvex.GetEntity("MessengerDataPack")
    pack.LinkModel = ""
    pack.LinkModel = "Player,DC_DataPack"
    Olvex.AddScheduledFunc(Olvex.GetTime() + 3.0, Report, ())

def Report():
    Olvex.Print("CHECK drops = %s\n" % ",".join("%s:%d" % d for d in SampleMessengers.drops))
    Finish()
    Olvex.Exit()

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Take, ())
)";

std::string CarrierScript(const std::string& own) { return "import Olvex\n" + own + kCarrier; }

const char kDrop[] = R"(import SampleMessengers
AT = SampleMessengers.MAKER
TUBE = 0

def Prepare():
    pass

def Finish():
    Olvex.Print("CHECK maker = %s\n" % Olvex.GetEntity(SampleMessengers.MAKER).Action)
)";

class SampleMessengersRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("CheckMessengers", CarrierScript(kDrop)); }
};

TEST_F(SampleMessengersRun, AMessengerUserDropsTheEmptyTubeAtTheDataMaker) {
  EXPECT_NE(run_->output.find("SampleMessengers: DataMaker waits for an empty tube"), std::string::npos)
      << run_->output;
  EXPECT_EQ(Reported("drops"), "Player:0") << run_->output;
  EXPECT_NE(run_->output.find("SampleMessengers: Player drops the empty tube"), std::string::npos);
  EXPECT_EQ(Reported("maker").rfind("Close", 0), 0u) << "the door closes on the pack: " << Reported("maker");
}

// The same carrier with a filled tube beside the bureaucracy desk: the game
// finds the desk by its class and the player is paid for the delivery.
const char kDeliver[] = R"(AT = "BureaucracyDesk"
TUBE = 1

def Prepare():
    # The level's own earnings stop: the money moves by the delivery alone.
    Olvex.DeleteScheduledFuncs("SampleLogic.EarnMoney")
    Olvex.SetMoney(1000)

def Finish():
    Olvex.Print("CHECK money = %d\n" % Olvex.GetMoney())
)";

class SampleMessengerDeliveryRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("CheckDelivery", CarrierScript(kDeliver)); }
};

TEST_F(SampleMessengerDeliveryRun, TheFilledTubeDeliveredToTheBureaucracyDeskPays500) {
  EXPECT_EQ(Reported("drops"), "Player:1") << run_->output;
  EXPECT_EQ(Reported("money"), "1500") << "the price of a delivery";
}

} // namespace
