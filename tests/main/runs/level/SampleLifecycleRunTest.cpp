// The built program on the sample level: the lifecycle corner is opened
// early, its walker "Arrival" is beamed down on the teleport pad again, and
// halfway through the script takes a picture of the pad from a camera in
// front of it, with and without particles: the column of glows over the pad
// shows blue.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const char kBeam[] = R"(import Olvex
import SampleLifecycle

def Beam():
    pad = Olvex.GetEntity("TeleportPad")
    Olvex.Print("CHECK arrival = %s\n" % (Olvex.GetEntity("Arrival") is not None))
    for name in ("Companion", "Courier", "Patroller"):
        entity = Olvex.GetEntity(name)
        if entity is not None:
            entity.Del()
    px, py, pz = pad.Pos
    camera = Olvex.CreateEntity("PadCam", px, py + 250, pz + 900, "Cam")
    camera.camPos = (px, py + 250, pz + 900)
    camera.camAng = (0, 180, 0)
    Olvex.SetCam(0, camera.Name)
    Olvex.SetCallFunc("!FXCharacterTeleport")
    Olvex.AddParams("Arrival")
    Olvex.AddParams("TeleportPad")
    Olvex.AddParami(2)
    Olvex.Execute()
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.4, Freeze, ())

def Freeze():
    Olvex.SetTimeSpeed(0.001)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.0002, Column, ())

def Column():
    Olvex.ScreenShot("Column")
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.0002, HideParticles, ())

def HideParticles():
    Olvex.Set("R_Particles", 0)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.0002, NoColumn, ())

def NoColumn():
    Olvex.ScreenShot("NoColumn")
    Olvex.SetTimeSpeed(1.0)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, Olvex.Exit, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 1.0, SampleLifecycle.Start, ())
Olvex.AddScheduledFunc(Olvex.GetTime() + 2.0, Beam, ())
)";

class SampleLifecycleRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("TeleportShot", kBeam); }
};

TEST_F(SampleLifecycleRun, AScreenshotMidTeleportShowsTheBlueColumn) {
  EXPECT_EQ(Reported("arrival"), "True") << run_->output;
  int width = 0, height = 0;
  const std::vector<uint32_t> column = Screenshot("Column", width, height);
  const std::vector<uint32_t> plain = Screenshot("NoColumn", width, height);
  ASSERT_EQ(column.size(), 640u * 480u) << run_->output;
  ASSERT_EQ(plain.size(), column.size());
  // Pixels the glows turned bluer, and more blue than red.
  int bluer = 0;
  for (size_t i = 0; i < column.size(); ++i) {
    const int blue = int(column[i] & 0xFF), red = int(column[i] >> 16 & 0xFF);
    bluer += blue > int(plain[i] & 0xFF) + 40 && blue > red;
  }
  EXPECT_GE(bluer, 2000) << "no blue column over the pad";
}

} // namespace
