/*
 * Drives an entity's numbered sound slots through text attributes and checks both the values read
 * back and the state of the mixer channels. Writing a name such as snd03_vol starts or stops a
 * sound at the owner's position relative to listener 0, and Update then brings time, volume and
 * pitch up to date. A slot keeps two separate facts, whether it counts as playing and which
 * channel handle it holds; the loop and pause tests depend on that difference.
 */
#include "game/sound/SndInterface.h"
#include "game/world/World.h"
#include "sound/SoundFixture.h"

#include <string>

namespace {

struct TestOwner : SoundOwner {
  void GetSoundPos(Vector3& out) override { out = position; }
  void GetVel(Vector3& out) override { out = velocity; }
  // At 1000 units the distance law gives -50, so expected volumes are -50 plus the slot's own
  // gain.
  Vector3 position{0, 0, 1000};
  Vector3 velocity{0, 0, 0};
};

// An entity's "snd" slots over a tone and a loop, with one listener at the
// origin.
class EntitySounds : public SoundTest {
protected:
  void SetUp() override {
    SoundTest::SetUp();
    LoadTone("Tone");
    WriteWholeFile(dir.File("Sounds/Hum.wav"), MakeWav({}, Pcm16(2000, 22050)));
    SoundSys->LoadSample("Sounds/Hum.wav");
    SoundSys->SetListener(0, Vector3{0, 0, 0}, Vector3{0, 0, 0}, Vector3{0, 0, 0});
    slots.SetOwner(&owner);
  }
  void TearDown() override {
    // Empties the slots before the base fixture tears down, because the slots member itself lives
    // on until after TearDown. A count of 1 keeps the contents when it was already 1, so slot 0 is
    // cleared explicitly.
    slots.SetCount(1);
    slots.SetSound(0, nullptr);
    SoundTest::TearDown();
  }
  // The last argument of the GetSet calls chooses writing (true) or reading (false). The result
  // tells whether the name was handled, which is not the same as the value being accepted.
  bool SetFloat(const std::string& name, double v) { return slots.GetSetFloat(name.c_str(), &v, true); }
  double GetFloat(const std::string& name) {
    double v = -1;
    EXPECT_TRUE(slots.GetSetFloat(name.c_str(), &v, false)) << name;
    return v;
  }
  bool SetInt(const std::string& name, int v) { return slots.GetSetInt(name.c_str(), &v, true); }
  int GetInt(const std::string& name) {
    int v = -1;
    EXPECT_TRUE(slots.GetSetInt(name.c_str(), &v, false)) << name;
    return v;
  }
  bool SetName(const std::string& name, const char* value) { return slots.GetSetString(name.c_str(), &value, true); }
  std::string GetName(const std::string& name) {
    const char* v = nullptr;
    EXPECT_TRUE(slots.GetSetString(name.c_str(), &v, false)) << name;
    return v ? v : "<null>";
  }
  // Makes slot i loop the hum.
  void MakeLoop(int i) {
    // Writes a fixed 0 before the index, so i must be 0 to 9. The name goes first because
    // attributes of an empty slot are refused.
    ASSERT_TRUE(SetName("snd0" + std::to_string(i) + "_name", "Hum"));
    ASSERT_TRUE(SetInt("snd0" + std::to_string(i) + "_loop", 1));
  }
  int32_t Handle(int i) { return slots.GetSound(i)->sound.GetHandle(); }

  TestOwner owner;
  SndInterface slots{1};
};

TEST_F(EntitySounds, OnlyWellFormedSlotNamesAreHandled) {
  // Three slots exist and slot 1 stays empty, so snd01_vol fails for lack of a sound while
  // snd03_vol fails for being out of range.
  ASSERT_TRUE(SetInt("snd_n", 3));
  ASSERT_TRUE(SetName("snd00_name", "Tone"));
  ASSERT_TRUE(SetName("snd02_name", "Tone"));
  const char* handled[] = {"snd00_vol",  "snd00_time",  "snd00_pitch", "snd00_ini",  "snd00_end",
                           "snd00_dopp", "snd02_vol0",  "snd02_vol4",  "snd02_pitch3", "snd02_time0"};
  for (const char* name : handled) EXPECT_TRUE(SetFloat(name, 0.25)) << name;
  // Sub-values take one digit from 0 to 4, hence the refusals of vol7, pitch5 and vol01. The name,
  // loop and count attributes exist but are not floats.
  const char* notHandled[] = {"snd03_vol",  "snd0A_vol",  "snd3_vol",     "sndX1_vol",  "snd00vol",   "snd01_vol",
                              "snd00_vol7", "snd00_time9", "snd00_pitch5", "snd00_vol01", "sdd00_vol", "snd00_name",
                              "snd00_loop", "snd_n",       "snd00_",       ""};
  for (const char* name : notHandled) EXPECT_FALSE(SetFloat(name, 0.25)) << name;
  EXPECT_TRUE(SetInt("snd00_int4", 7));
  EXPECT_EQ(GetInt("snd00_int4"), 7);
  EXPECT_FALSE(SetInt("snd00_int5", 7));
  EXPECT_FALSE(SetInt("snd01_int0", 7)) << "an empty slot";
  EXPECT_FALSE(SetInt("snd00_vol", 1));
  double v;
  EXPECT_FALSE(slots.GetSetVector("snd00_vol", &v, &v, &v, false));

  // The id replaces the snd prefix in the names, while the three slots and their sounds survive
  // the change.
  slots.SetId("sdl");
  EXPECT_FALSE(SetFloat("snd00_vol", 0.25));
  EXPECT_TRUE(SetFloat("sdl00_vol", 0.25));
  EXPECT_EQ(GetInt("sdl_n"), 3);
}

TEST_F(EntitySounds, StoredValuesRoundTripInSinglePrecision) {
  ASSERT_TRUE(SetName("snd00_name", "Tone"));
  for (int k = 0; k < 5; ++k) {
    const std::string d = std::to_string(k);
    ASSERT_TRUE(SetFloat("snd00_vol" + d, 0.1 * k));
    ASSERT_TRUE(SetFloat("snd00_pitch" + d, -2.0 * k));
    ASSERT_TRUE(SetFloat("snd00_time" + d, 1.5 + k));
    ASSERT_TRUE(SetInt("snd00_int" + d, 10 * k));
  }
  for (int k = 0; k < 5; ++k) {
    const std::string d = std::to_string(k);
    // Most multiples of 0.1 change when stored in single precision, so the expectation needs the
    // same narrowing; -2 * k and 1.5 + k are exact and compare directly.
    EXPECT_EQ(GetFloat("snd00_vol" + d), static_cast<float>(0.1 * k));
    EXPECT_EQ(GetFloat("snd00_pitch" + d), -2.0 * k);
    EXPECT_EQ(GetFloat("snd00_time" + d), 1.5 + k);
    EXPECT_EQ(GetInt("snd00_int" + d), 10 * k);
  }
  ASSERT_TRUE(SetFloat("snd00_ini", 100));
  ASSERT_TRUE(SetFloat("snd00_end", 900));
  ASSERT_TRUE(SetFloat("snd00_dopp", 0.5));
  const SoundParams& p = slots.GetSound(0)->sound.params;
  EXPECT_EQ(p.attenIni, 100.0f);
  EXPECT_EQ(p.attenEnd, 900.0f);
  EXPECT_EQ(p.doppler, 0.5f);
}

TEST_F(EntitySounds, TheSlotCountResizesOnlyOnChange) {
  ASSERT_TRUE(SetInt("snd_n", 2));
  ASSERT_TRUE(SetName("snd01_name", "Tone"));
  ASSERT_TRUE(SetInt("snd_n", 2));
  EXPECT_EQ(GetName("snd01_name"), "Tone") << "the same count keeps the slots";
  ASSERT_TRUE(SetInt("snd_n", 4));
  EXPECT_EQ(GetName("snd01_name"), "") << "another count empties them";
  EXPECT_EQ(GetInt("snd_n"), 4);
  // A refused count still returns true because the name was recognised. Two index digits reach
  // slots 00 to 99, so 101 slots would need an index of 100.
  EXPECT_TRUE(SetInt("snd_n", 0));
  EXPECT_TRUE(SetInt("snd_n", 101));
  EXPECT_EQ(GetInt("snd_n"), 4) << "counts that cannot be addressed are refused";
  EXPECT_TRUE(log.Contains("sound slots asked for")) << log.All();

  ASSERT_TRUE(SetName("snd03_name", "Tone"));
  ASSERT_TRUE(SetName("snd03_name", ""));
  EXPECT_EQ(slots.GetSound(3), nullptr) << "an empty name empties the slot";
  // This too is handled but refused: the name has 38 characters against a limit of 31, and the
  // slot stays empty. NotLoaded, by contrast, fills the slot although it has no sample.
  EXPECT_TRUE(SetName("snd03_name", "ANameMuchLongerThanThirtyOneCharacters"));
  EXPECT_EQ(slots.GetSound(3), nullptr);
  EXPECT_TRUE(SetName("snd03_name", "NotLoaded"));
  EXPECT_TRUE(log.Contains("Sound not found: NotLoaded"));
  ASSERT_NE(slots.GetSound(3), nullptr);
  EXPECT_TRUE(SetFloat("snd03_vol", 1));
  EXPECT_EQ(Handle(3), 0) << "a slot on a missing sample never gets a channel";
}

TEST_F(EntitySounds, VolumeStartsStopsAndRestartsAtTheEntity) {
  ASSERT_TRUE(SetInt("snd_n", 4));
  ASSERT_TRUE(SetName("snd03_name", "Tone"));
  ASSERT_TRUE(SetFloat("snd03_vol", 0.5));
  int32_t first = Handle(3);
  ChannelState s = State(first);
  ASSERT_TRUE(s.current);
  EXPECT_EQ(s.volume, -50 - 600) << "the distance law plus the slot's gain";
  EXPECT_EQ(GetFloat("snd03_vol"), 0.5);

  ASSERT_TRUE(SetFloat("snd03_vol", 0.25));
  EXPECT_EQ(Handle(3), first) << "a playing slot only takes the volume";
  slots.Update(0.1f);
  EXPECT_EQ(State(first).volume, -50 - 1200);
  EXPECT_FLOAT_EQ(static_cast<float>(GetFloat("snd03_time")), 0.1f);

  ASSERT_TRUE(SetFloat("snd03_vol", 0));
  EXPECT_FALSE(State(first).current);
  EXPECT_FALSE(slots.GetSound(3)->playing);
  ASSERT_TRUE(SetFloat("snd03_vol", 0.5));
  EXPECT_NE(Handle(3), 0);
  EXPECT_NE(Handle(3), first) << "started anew from the beginning";

  ASSERT_TRUE(SetFloat("snd03_pitch", 12));
  slots.Update(0.1f);
  EXPECT_EQ(State(Handle(3)).frequency, 44100) << "twelve semitones double the tone's 22050 Hz";
}

TEST_F(EntitySounds, LoopsFollowTheListenerByDistance) {
  MakeLoop(0);
  // At 50000 units the law gives -50 * 50 * 50 = -125000, far too quiet for a loop to hold a
  // channel. With the listener at 49000 the distance is 1000 and the level -50.
  owner.position.Set(0, 0, 50000);
  ASSERT_TRUE(SetFloat("snd00_vol", 1));
  EXPECT_EQ(Handle(0), 0) << "beyond the autoplay distance";
  slots.Update(0.05f);
  EXPECT_EQ(Handle(0), 0);
  SoundSys->SetListener(0, Vector3{0, 0, 49000}, Vector3{0, 0, 0}, Vector3{0, 0, 0});
  slots.Update(0.05f);
  ASSERT_NE(Handle(0), 0) << "the loop starts by itself when the listener comes near";
  EXPECT_EQ(State(Handle(0)).volume, -50);
  slots.StopAll();
  EXPECT_EQ(Handle(0), 0);
}

TEST_F(EntitySounds, PausingSilencesLoopsWhichResume) {
  ASSERT_TRUE(SetInt("snd_n", 2));
  MakeLoop(0);
  ASSERT_TRUE(SetName("snd01_name", "Tone"));
  ASSERT_TRUE(SetFloat("snd00_vol", 1));
  ASSERT_TRUE(SetFloat("snd01_vol", 1));
  int32_t shot = Handle(1);
  // A second interface, not handed to the world by the test, shows that a pause reaches loops
  // beyond one entity's slots.
  SndInterface other(1);
  other.SetOwner(&owner);
  other.SetSound(0, "Hum")->sound.params.loop = true;
  other.GetSound(0)->SetVolume(&owner, 1);
  ASSERT_NE(Handle(0), 0);
  ASSERT_NE(other.GetSound(0)->sound.GetHandle(), 0);

  g_World = new World();
  g_World->Clock().SetSpeed(0);
  g_World->Update(0.1f);
  EXPECT_EQ(Handle(0), 0) << "paused: the loop goes quiet";
  EXPECT_EQ(other.GetSound(0)->sound.GetHandle(), 0) << "on every interface";
  EXPECT_TRUE(State(shot).current) << "one-shots play out";
  EXPECT_TRUE(slots.GetSound(0)->playing) << "the slot still counts as playing";
  delete g_World;
  // With no world the update below runs unpaused. The slot still counts as playing, so it takes a
  // new channel without its volume being set again.
  g_World = nullptr;

  slots.Update(0.1f);
  EXPECT_NE(Handle(0), 0) << "the next normal update restarts it";
}

} // namespace
