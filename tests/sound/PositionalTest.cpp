/*
 * Checks how a sound's place relative to the listeners becomes volume, pan and frequency, and how
 * sound instances act on the result. SetPosition writes the levels into SoundParams, and
 * SoundInstance::Update uses the volume to start, keep or stop a loop. The listeners are shared
 * state of the sound system: without one the sounds are silent, and setting listener 0 again
 * discards the others. The last test lets a world place the listener from its camera.
 */
#include "game/entities/Obj.h"
#include "game/sound/SoundInstance.h"
#include "game/world/World.h"
#include "sound/SoundFixture.h"

#include <cmath>
#include <string>

namespace {

const Vector3 kZero{0, 0, 0};

TEST(GainToMillibel, FollowsTheLogLawAndSilencesTinyGains) {
  // Each halving costs exactly 600, so 0.25 gives -1200 and 1/65536, sixteen halvings, gives
  // -9600. The gain 0.0000152 lies just below that limit and counts as silence, as does NaN, while
  // gains above 1 are held at 0.
  struct Case {
    float gain;
    int32_t level;
  } cases[] = {{0.0f, -100000}, {0.0000152f, -100000}, {1.0f / 65536, -9600}, {0.25f, -1200},
               {0.5f, -600},    {1.0f, 0},             {2.0f, 0},           {NAN, -100000}};
  for (const Case& c : cases) EXPECT_EQ(GainToMillibel(c.gain), c.level) << c.gain;
}

class Positional : public SoundTest {
protected:
  // Volume and pan of a still sound at p, with the given attenuation range.
  static SoundParams At(const Vector3& p, float ini = 0, float end = 0) {
    SoundParams s;
    s.Init();
    s.attenIni = ini;
    s.attenEnd = end;
    // A marker no case computes, so finding 77 afterwards proves that the pan was left untouched.
    s.pan = 77;
    s.SetPosition(p);
    return s;
  }
};

TEST_F(Positional, WithoutAListenerEverythingIsSilent) {
  SoundParams s = At({10, 0, 0});
  EXPECT_EQ(s.volume, kSoundSilent);
  EXPECT_EQ(s.pan, 77);
}

TEST_F(Positional, VolumeAndPanFollowTheDistanceLawAndTheCurve) {
  SoundSys->SetListener(0, kZero, kZero, kZero);
  // Without a range the level is -50 * (distance / 1000)^2: 10954 units give -5999 and 10956 fall
  // past -6000 into silence. The reach of 10954.45 is 1000 * sqrt(6000 / 50). With a range the pan
  // weakens too, from 1200 beside the listener to 600 halfway along the curve.
  struct Case {
    Vector3 at;
    float ini, end;
    int32_t volume, pan;
  } cases[] = {
      {{0, 0, 1000}, 0, 0, -50, 0},          // straight ahead
      {{1000, 0, 0}, 0, 0, -50, 1200},       // straight to the right
      {{-1000, 0, 0}, 0, 0, -50, -1200},     // to the left
      {{0, 10954, 0}, 0, 0, -5999, 0},       // just inside the autoplay level
      {{0, 0, 10956}, 0, 0, kSoundSilent, 0}, // just beyond it
      {{0, 0, 1000}, 1000, 5000, 0, 0},      // within the start distance
      {{0, 0, 3000}, 1000, 5000, -1500, 0},  // halfway: s = 0.5
      {{3000, 0, 0}, 1000, 5000, -1500, 600},
      {{0, 0, 5001}, 1000, 5000, kSoundSilent, 77},             // beyond the end: pan untouched
      // Without an end beyond the start, the curve ends where the distance
      // law would reach the autoplay level (10954 units further).
      {{0, 0, 1000 + 10954.45f * 0.75f}, 1000, 0, -4271, 0},
      {{0, 0, 1000 + 10954.45f + 10}, 1000, 0, kSoundSilent, 0},
  };
  for (const Case& c : cases) {
    SoundParams s = At(c.at, c.ini, c.end);
    EXPECT_EQ(s.volume, c.volume) << c.at.x << "," << c.at.y << "," << c.at.z << " ini " << c.ini;
    EXPECT_EQ(s.pan, c.pan) << c.at.x << "," << c.at.y << "," << c.at.z << " ini " << c.ini;
  }
}

TEST_F(Positional, TheListenerTurnsAndTheNearestOneHears) {
  SoundSys->SetListener(0, kZero, Vector3{0, kPi / 2, 0}, kZero);
  // After a quarter turn towards +x a source there is straight ahead, and +z has moved to the
  // left, hence -1200 in the next check.
  EXPECT_EQ(At({1000, 0, 0}).pan, 0) << "turned towards +x";
  EXPECT_EQ(At({0, 0, 1000}).pan, -1200);

  SoundSys->SetListener(0, kZero, kZero, kZero);
  SoundSys->SetListener(1, Vector3{20000, 0, 0}, kZero, kZero);
  // Listener 0 is 19000 units away, which would be silent, while listener 1 is 1000 units away
  // with the source on its left.
  SoundParams s = At({19000, 0, 0});
  EXPECT_EQ(s.volume, -50) << "listener 1 is nearer";
  EXPECT_EQ(s.pan, -1200);
  SoundSys->SetListener(0, kZero, kZero, kZero);
  EXPECT_EQ(At({19000, 0, 0}).volume, kSoundSilent) << "only listener 0 counts after it is set alone";
  SoundSys->ResetListeners();
  EXPECT_EQ(At({0, 0, 10}).volume, kSoundSilent);
}

TEST_F(Positional, DopplerReplacesTheFrequencyScale) {
  SoundSys->SetListener(0, kZero, kZero, Vector3{0, 0, 0});
  struct Case {
    Vector3 velocity;
    float doppler, level, scale;
  } cases[] = {{{0, 0, -34}, 1, 1, 1.001f}, {{0, 0, 34}, 1, 1, 0.999f}, {{0, 0, -34}, 2, 0.5f, 1.001f},
               {{50, 0, 0}, 1, 1, 1.0f}};
  // A source ahead at z = 1000 approaches with a negative z velocity and sounds higher; sideways
  // motion changes nothing. The instance's factor and the global level multiply, so 2 * 0.5
  // matches 1 * 1. Starting from 3.0 shows that the scale is replaced, not multiplied.
  for (const Case& c : cases) {
    gvSoundDopplerLevel = c.level;
    SoundParams s;
    s.Init();
    s.doppler = c.doppler;
    s.frequency = 3.0f;
    s.SetPositionDoppler(Vector3{0, 0, 1000}, c.velocity);
    EXPECT_NEAR(s.frequency, c.scale, 1e-6f) << c.velocity.z;
  }
  SoundParams still;
  still.Init();
  still.frequency = 3.0f;
  still.SetPosition(Vector3{0, 0, 1000});
  EXPECT_EQ(still.frequency, 3.0f) << "without Doppler the scale stays";
  // Pitch, unlike Doppler, multiplies the present scale: twelve semitones turn 3 into 6.
  still.ApplyPitch(12);
  EXPECT_FLOAT_EQ(still.frequency, 6.0f);
}

TEST_F(Positional, SoundNamesAreBaseNamesOfAtMost31Characters) {
  char name[SOUND_NAME_MAX_LEN];
  EXPECT_TRUE(SoundSys->SoundNameFromFile("Sounds/FX/Hit1.wav", name, sizeof name));
  EXPECT_STREQ(name, "Hit1");
  EXPECT_TRUE(SoundSys->SoundNameFromFile("Sounds\\FX\\Engine.Loop.wav", name, sizeof name));
  EXPECT_STREQ(name, "Engine.Loop");
  // The longest name that still fits; one character more is refused. A file name of 300 characters
  // fails earlier with a message of its own.
  const std::string longest(31, 'a');
  EXPECT_TRUE(SoundSys->SoundNameFromFile((longest + ".wav").c_str(), name, sizeof name));
  EXPECT_EQ(name, longest);
  EXPECT_FALSE(SoundSys->SoundNameFromFile((longest + "b.wav").c_str(), name, sizeof name));
  EXPECT_FALSE(SoundSys->SoundNameFromFile(std::string(300, 'x').c_str(), name, sizeof name));
  EXPECT_TRUE(log.Contains("ERROR: sound name longer than 31 characters")) << log.All();
  EXPECT_TRUE(log.Contains("ERROR: sound file name too long"));
}

TEST_F(Positional, ALoopStartsAndStopsAroundTheAutoplayLevel) {
  LoadTone("Tone");
  SoundInstance loop("Tone", kSoundNameOnly);
  loop.params.loop = true;
  struct Step {
    int32_t volume;
    bool playing;
  } steps[] = {{-5800, false}, {-5700, true}, {-5900, true}, {-6000, false}, {-5750, false}, {-1000, true}};
  // Starting takes a louder level than staying on: -5700 starts the loop and -5900 keeps it, yet
  // -5800 and -5750 do not start a stopped one. The gap keeps a sound near the limit from
  // switching on and off repeatedly.
  for (const Step& s : steps) {
    loop.params.volume = s.volume;
    EXPECT_EQ(loop.Update(), s.playing) << s.volume;
    EXPECT_EQ(loop.GetHandle() != 0, s.playing) << s.volume;
  }
  EXPECT_EQ(State(loop.GetHandle()).volume, -1000);
  SoundSys->StopAll();
  // The volume is still -1000, loud enough to play, but the update that finds the channel gone
  // just drops the handle and reports false.
  EXPECT_FALSE(loop.Update()) << "a lost channel is let go";
  EXPECT_EQ(loop.GetHandle(), 0);

  SoundInstance once("Tone", kSoundNameOnly);
  once.params.volume = -100;
  EXPECT_FALSE(once.Update()) << "a one-shot starts only by Play";
  EXPECT_TRUE(once.Play());
  EXPECT_TRUE(once.Update());
}

TEST_F(Positional, InstancesTakeTheSampleDefaultsAndLoadFiles) {
  WriteWholeFile(dir.File("Sounds/FX/Door.wav"), MakeWav({}, Pcm16(0, 100)));
  SoundInstance door("Sounds/FX/Door.wav", kSoundNameFromFile);
  EXPECT_STREQ(door.GetName(), "Door");
  EXPECT_EQ(door.params.priority, 128);
  EXPECT_TRUE(door.Play());
  SoundInstance missing("Nothing", kSoundNameOnly);
  EXPECT_TRUE(log.Contains("Sound not found: Nothing")) << log.All();
  EXPECT_FALSE(missing.Play());
  int32_t handle = 0;
  {
    // The handle is copied out because the instance ends with this block, and the channel has to
    // be looked up afterwards.
    SoundInstance gone("Door", kSoundNameOnly);
    gone.Play();
    handle = gone.GetHandle();
  }
  EXPECT_FALSE(State(handle).current) << "an instance stops its channel when it dies";
}

TEST_F(Positional, PlayAtAddsThePositionalLevel) {
  LoadTone("Tone");
  EXPECT_EQ(SoundSys->PlayAt("Tone", Vector3{0, 0, 100}, -100), 0) << "no listener: refused";
  SoundSys->SetListener(0, kZero, kZero, kZero);
  // The caller's -100 and the distance level of -50 add up to -150, and the pan comes from the
  // position.
  ChannelState s = State(SoundSys->PlayAt("Tone", Vector3{1000, 0, 0}, -100));
  EXPECT_TRUE(s.current);
  EXPECT_EQ(s.volume, -150);
  EXPECT_EQ(s.pan, 1200);
}

// Behind a followed object the player hears from the object, not from the
// camera; a camera of its own is heard where it stands.
TEST_F(Positional, ThePlayersListenerStandsAtTheObjectItsCameraFollows) {
  g_World = new World();
  const Vector3 ship{500, 0, 0};
  g_World->CreateEntity("Ship", ship.x, ship.y, ship.z, "Obj");
  Entity* cam = g_World->CreateEntity("Cam", 0, 0, 0, "FCam");
  const char* target = "Ship";
  cam->GetSetString("Target", &target, true);
  g_World->SetCam(0, "Cam");
  g_World->Update(0.1f);
  // A level of 0 means no distance at all, so the listener stands at the ship and not at the
  // camera.
  EXPECT_EQ(At(ship).volume, 0) << "the listener is at the ship";
  target = "";
  cam->GetSetString("Target", &target, true);
  g_World->Update(0.1f);
  EXPECT_LT(At(ship).volume, 0) << "the listener is at the camera, 1000 from the ship";
  delete g_World;
  g_World = nullptr;
  // The world's updates have set a listener, which would otherwise remain for later tests that
  // expect none.
  SoundSys->ResetListeners();
}

} // namespace
