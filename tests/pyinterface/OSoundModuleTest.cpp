/*
 * Plays and loads sounds through the script functions of OSound and checks the outcome on the
 * sound system itself or in the log. The fixture starts sound and the pack layer before the
 * interpreter and stops them after it. Scripts get None from most calls whether or not a sound was
 * heard, so the tests read volume and pan from channel 0. Faulty argument lists raise, while
 * missing files and unknown names are only logged.
 */
#include "game/filesys/Packs.h"
#include "game/sound/Ambient/PositionalSounds.h"
#include "game/sound/SoundDX8.h"
#include "pyinterface/ScriptFixture.h"
#include "sound/SoundFixture.h"

#include <string>

namespace {

// A level's interpreter with a running sound system; files are read through
// the pack layer, which records a file list and reads the disk.
class OSoundModule : public ScriptFixture {
protected:
  void SetUp() override {
    // A clock that stands at zero keeps the passing of time out of the results.
    SetSoundGameClock([] { return 0.0; });
    StartSoundSystem();
    OpenPackFile("Data", "", 1024);
    // The sample is written to the fixture's folder but not loaded; a test that wants to hear it
    // has to call LoadSound first.
    WriteWholeFile(dir.File("Sounds/FX/Beep.wav"), MakeWav({}, Pcm16(3000, 22050)));
    ScriptFixture::SetUp();
    Run("import OSound");
  }
  void TearDown() override {
    ScriptFixture::TearDown();
    ClosePacks();
    StopSoundSystem();
  }
  // Volume and pan of the sound playing on channel 0.
  static std::pair<int32_t, int32_t> Channel0() {
    // The channel queries belong to SoundDX8, so the cast needs SoundSys to point to one, which
    // holds between StartSoundSystem and StopSoundSystem.
    SoundDX8& s = *static_cast<SoundDX8*>(SoundSys);
    int32_t volume = 1, pan = 1;
    // When the state cannot be read, (1, 1) is returned. The volumes expected of playing sounds
    // are 0 or lower, so the pair cannot be mistaken for one of them.
    if (!s.GetChannelState(s.GetChannel(0).handle, &volume, &pan, nullptr, nullptr)) return {1, 1};
    return {volume, pan};
  }
};

TEST_F(OSoundModule, ScriptsLoadAndPlaySamples) {
  // The path is needed only for loading. Afterwards the sample is called by its file name without
  // folder and extension, here 'Beep'.
  EXPECT_EQ(Eval("OSound.LoadSound('Sounds/FX/Beep.wav')"), "None");
  struct Case {
    const char* call;
    std::pair<int32_t, int32_t> channel0; // (1, 1): nothing plays
  } cases[] = {
      {"OSound.Play('Beep')", {0, 0}},
      {"OSound.Play('Beep', 0.5, -1)", {-600, -10000}},
      {"OSound.Play('Beep', 1.0, 0.25)", {0, 2500}},
      {"OSound.Play('Beep', 0)", {1, 1}},
      {"OSound.PlaySound((0, 0, 100), 'Beep', 1.0)", {1, 1}}, // no listener yet
  };
  // Pan runs from -1 to 1 in scripts and is scaled by 10000, so 0.25 becomes 2500 and -1 becomes
  // -10000. A volume of 0 starts no sound at all.
  for (const Case& c : cases) {
    // Without this the sound of the row before could still be on channel 0 and be read as the
    // result of a silent call.
    SoundSys->StopAll();
    EXPECT_EQ(Eval(c.call), "None") << c.call;
    EXPECT_EQ(Channel0(), c.channel0) << c.call;
  }
  // From here on there is a listener at the origin, so PlaySound can work out a volume and a pan;
  // before this the same function stayed silent.
  SoundSys->SetListener(0, Vector3{0, 0, 0}, Vector3{0, 0, 0}, Vector3{0, 0, 0});
  SoundSys->StopAll();
  Run("OSound.PlaySound((1000, 0, 0), 'Beep', 0.5)");
  // A source on the positive x side gives a positive pan. The volume is 50 below the -600 that a
  // plain Play at 0.5 gives.
  EXPECT_EQ(Channel0(), std::make_pair(-650, 1200));
  SoundSys->StopAll();
  Run("OSound.PlaySound((0, 0, 3000), 'Beep', 1.0, 1000, 5000, 2.0)");
  // The source lies straight along z with no offset in x, so the pan stays 0 and only the volume
  // drops.
  EXPECT_EQ(Channel0(), std::make_pair(-1500, 0));

  Run("OSound.StopAllSounds()");
  EXPECT_EQ(Channel0(), std::make_pair(1, 1));
  Run("OSound.Play('Beep')");
  // Stopping ends what is playing, whereas deleting also forgets the samples, so the Play that
  // follows finds no 'Beep' and logs it.
  Run("OSound.DeleteAllSounds()");
  EXPECT_EQ(Channel0(), std::make_pair(1, 1));
  Run("OSound.Play('Beep')");
  EXPECT_TRUE(log.Contains("Sound not found: Beep")) << log.All();
}

TEST_F(OSoundModule, BadArgumentsFailTheCall) {
  const char* failing[] = {"OSound.Play()", "OSound.Play(1)", "OSound.PlaySound((1, 2), 'Beep', 1.0)",
                           "OSound.LoadSound()", "OSound.StopAllSounds(1)"};
  // A wrong number of arguments, a number in place of a name and a position with two parts all
  // raise in the script.
  for (const char* call : failing) EXPECT_EQ(Eval(call), "<error>") << call;
  EXPECT_EQ(Eval("OSound.Play('Beep', float('nan'), 1e300)"), "None") << "silent, not a crash";
  EXPECT_EQ(Eval("OSound.LoadSound('Sounds/NoSuch.wav')"), "None");
  EXPECT_TRUE(log.Contains("File not found: 'Sounds/NoSuch.wav'")) << log.All();
  // Only names inside the game's folder are opened.
  WriteWholeFile(dir.File("Beep2.wav"), MakeWav({}, Pcm16(3000, 22050)));
  // The first path names a file that was just written, so it is refused for where it lies and not
  // for being absent. The second starts inside a folder and climbs out with '..'.
  for (const std::string& outside : {dir.File("Beep2.wav"), std::string("Sounds/../../Beep2.wav")}) {
    EXPECT_EQ(Eval("OSound.LoadSound('" + outside + "')"), "None") << outside;
    EXPECT_TRUE(log.Contains("LoadSound: '" + outside + "' is no name inside the game's folder")) << log.All();
  }
  // A refused load leaves no sample behind under the file's name.
  EXPECT_EQ(Eval("OSound.Play('Beep2')"), "None");
  EXPECT_TRUE(log.Contains("Sound not found: Beep2")) << log.All();
}

TEST_F(OSoundModule, PositionalSoundsAndVoicesAnswerByRow) {
  const struct {
    const char* call;
    const char* answer;
  } rows[] = {
      {"OSound.CreatePS('Fountain')", "1"},
      {"OSound.CreatePS('Fountain')", "0"},
      {"OSound.SetPS('Fountain', 'Sound', 'Beep')", "1"},
      {"OSound.SetPS('Fountain', 'MinInterval', 2.5)", "2"},
      {"OSound.SetPS('Fountain', 'Loop', 0)", "3"},
      {"OSound.SetPS('Fountain', 'Colour', 1)", "0"},
      {"OSound.GetPS('Fountain', 'sound')", "'Beep'"},
      {"OSound.GetPS('Fountain', 'MININTERVAL')", "2.5"},
      {"OSound.GetPS('Fountain', 'Loop')", "0"},
      {"OSound.GetPS('Fountain', 'Colour')", "None"},
      {"OSound.SetPS('Nowhere', 'Volume', 0.5)", "None"},
      {"OSound.SetPS('Nowhere', 'Sound', 'Beep')", "<error>"},
      {"OSound.GetPS('Nowhere', 'Volume')", "None"},
      {"OSound.UsePS(0)", "1"},
      {"OSound.VoiceRemain(3, -1.0)", "-1.0"},
      {"OSound.OpenVoice('Sounds/Voices/None.mp3', 3)", "None"},
      {"OSound.PlayVoice(3, 'Me')", "None"},
      {"OSound.SetVoiceVolume(3, 0.5)", "None"},
      {"OSound.SetVoiceString(3, 'Me')", "None"},
      {"OSound.StopVoice(3)", "None"},
      {"OSound.SetMusicVolume(0.5)", "None"},
      {"OSound.SetMusic('Music/None.ogg')", "None"},
      {"OSound.OpenVoice('Line.ogg')", "<error>"},
  };
  // The first row makes 'Fountain' and the others use it; 'Beep' is stored as a name although this
  // test never loads it. With an unknown positional sound, setting a number answers None but
  // setting a text raises. VoiceRemain gives back the -1.0 passed in when the channel has no
  // voice.
  for (const auto& r : rows) EXPECT_EQ(Eval(r.call), r.answer) << r.call;
  EXPECT_TRUE(log.Contains("Error: File not found")) << log.All();
  // The positional sounds made above are removed while the sound system is still running.
  ClearPositionalSounds();
}

} // namespace
