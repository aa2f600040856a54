// The built program on the sample level: the outdoor map's relaxed music
// starts once the level's fade has passed, the spoken line and the ambient
// sounds are in place, and the sound debug page 2 shows the music and the
// voices on screen.
#include "main/SampleLevelRunFixture.h"

#include "support/ImageFiles.h"

#include <string>

namespace {

const char kSoundChecks[] = R"(import Olvex
import OSound

def Shot(name, show, then):
    Olvex.Set("S_Show", show)
    Olvex.ScreenShot(name)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, then, ())

def Report():
    Olvex.Print("CHECK bell = %r\n" % ((OSound.GetPS("Bell", "Sound"), OSound.GetPS("Bell", "Loop")),))
    Olvex.Print("CHECK hum = %r\n" % (OSound.GetPS("LampHum", "sound"),))
    camera = Olvex.CreateEntity("StillCam", 0, 0, 0, "Cam")
    camera.camPos = (200, 150, 500)
    camera.camAng = (0, 90, 0)
    Olvex.SetCam(0, "StillCam")
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, lambda: Shot("Quiet", 0, lambda: Shot("Pages", 2, Olvex.Exit)), ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 6.5, Report, ())
)";

class SampleSoundRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("SoundChecks", kSoundChecks); }
  // Pixels of the shot in (about) the debug pages' title colour, yellow.
  static int YellowPixels(const char* name) {
    int width = 0, height = 0;
    int n = 0;
    for (uint32_t p : DecodePcx(ReadWholeFile(root_->File(name)), width, height))
      n += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 80;
    return n;
  }
};

// One test: each test of a suite is a run of the program of its own.
TEST_F(SampleSoundRun, TheMusicTheLineAndTheAmbientSoundsPlayAndShowOnTheSecondSoundPage) {
  EXPECT_NE(run_->output.find("MUSIC: Music/Track"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("SampleSound: the line lasts 1.2"), std::string::npos) << run_->output;
  EXPECT_EQ(Reported("bell"), "('Chime', 0)");
  EXPECT_EQ(Reported("hum"), "'Hum'");
  EXPECT_GT(YellowPixels("Pages.pcx"), YellowPixels("Quiet.pcx") + 100);
}

} // namespace
