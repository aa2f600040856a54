/*
 * Checks the sounds that belong to a level: named positional sounds, spoken lines and the switch
 * between relaxed and action music. Each test sets variables or creates entities, advances
 * simulated time with Run or UpdatePositionalSounds, and then reads the resulting handles, stream
 * views or levels. Timing tests stop shortly before and after a limit, so step sizes matter. Many
 * settings are globals, and those the shared fixture does not restore are put back in the tests.
 */
#include "game/input/ActionSet.h"
#include "sound/LevelSoundFixture.h"
#include "game/menu/FlightHud/RadarScorer.h"

#include "game/engine3d/DebugUtils.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

class PositionalSounds : public LevelSoundTest {};

TEST_F(PositionalSounds, NamesAreUniqueAndAttributesGoByNameInAnyCase) {
  PosSound* a = CreatePositionalSound("Fountain");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(CreatePositionalSound("Fountain"), nullptr);
  EXPECT_EQ(FindPositionalSound("Fountain"), a) << "the first one stays";
  EXPECT_NE(CreatePositionalSound("fountain"), nullptr) << "names are case-sensitive";

  LoadTone("Tone");
  const char* text = "Tone";
  // The result names the kind of value that was handled: 1 for text, 2 for a number, 3 for an
  // integer and 0 for nothing. An attribute is handled when the pointer of its own kind is
  // supplied, so Loop with just a number gives 0.
  EXPECT_EQ(a->Attribute("sound", true, &text, nullptr, nullptr), 1);
  int loop = 0;
  EXPECT_EQ(a->Attribute("LOOP", true, nullptr, nullptr, &loop), 3);
  double number = 250;
  EXPECT_EQ(a->Attribute("AttenEnd", true, nullptr, &number, nullptr), 2);
  EXPECT_EQ(a->Attribute("Loop", true, nullptr, &number, nullptr), 0) << "Loop needs the integer";
  EXPECT_EQ(a->Attribute("Colour", true, nullptr, &number, &loop), 0);
  text = nullptr;
  EXPECT_EQ(a->Attribute("Sound", false, &text, nullptr, nullptr), 1);
  EXPECT_STREQ(text, "Tone");
  number = 0;
  EXPECT_EQ(a->Attribute("attenend", false, nullptr, &number, nullptr), 2);
  EXPECT_EQ(number, 250);
}

TEST_F(PositionalSounds, ANonLoopingSoundReplaysEveryTwoToThreeSecondsWhileEnabled) {
  LoadTone("Tone");
  SoundSys->SetListener(0, Vector3{0, 0, 0}, Vector3{0, 0, 0}, Vector3{0, 0, 0});
  PosSound* s = CreatePositionalSound("Bell");
  const char* name = "Tone";
  int loop = 0;
  s->Attribute("Sound", true, &name, nullptr, nullptr);
  s->Attribute("Loop", true, nullptr, nullptr, &loop);
  std::vector<float> starts;
  int32_t handle = 0;
  float t = 0;
  for (; t < 20; t += 0.05f) {
    UpdatePositionalSounds(0.05f);
    // A replay takes a new handle, so a changed handle marks a start, recorded to the nearest
    // step.
    if (s->sound.GetHandle() != handle) {
      handle = s->sound.GetHandle();
      starts.push_back(t);
    }
  }
  ASSERT_GE(starts.size(), 7u);
  EXPECT_LE(starts[0], 3.0f);
  for (size_t i = 1; i < starts.size(); ++i) {
    // The tolerance of 0.06 covers one step of 0.05 plus the rounding that builds up in t.
    EXPECT_GE(starts[i] - starts[i - 1], 2.0f - 0.06f);
    EXPECT_LE(starts[i] - starts[i - 1], 3.0f + 0.06f);
  }
  EXPECT_TRUE(SetAmbientSoundsEnabled(false));
  // These 100 steps make 5 s, longer than the longest gap of 3 s, so a replay would have shown.
  for (int i = 0; i < 100; ++i) UpdatePositionalSounds(0.05f);
  EXPECT_EQ(s->sound.GetHandle(), handle) << "no restart while the ambient sounds are off";
}

// Each sound's spheres: 20 beyond where its attenuation starts, in green
// turning magenta with its Doppler factor, and 20 beyond where it ends, at
// half the brightness, once that end is above 3.
TEST_F(PositionalSounds, TheDebugViewDrawsASphereAtEachReach) {
  const struct {
    const char* name;
    Vector3 at;
    double ini, end, doppler;
  } sounds[] = {{"Near", {100, 0, 0}, 50, 3, 0.5}, {"Far", {0, 500, 0}, 200, 900, 1}};
  for (const auto& c : sounds) {
    PosSound* s = CreatePositionalSound(c.name);
    s->position = c.at;
    // The binding is a copy, which gives each value a writable address for the double pointer that
    // Attribute takes.
    for (auto [attr, value] : {std::pair{"AttenIni", c.ini}, {"AttenEnd", c.end}, {"Doppler", c.doppler}})
      s->Attribute(attr, true, nullptr, &value, nullptr);
  }
  // The line ends by colour (a sphere's axes are red, green and blue).
  static std::map<D3DCOLOR, std::vector<Vector3>> ends;
  // The sink lambda captures nothing and reaches the map because it is static. Static contents
  // outlive a run of the test, so they are cleared first.
  ends.clear();
  SetDebugLineSink([](const Vector3& a, const Vector3& b, D3DCOLOR color) {
    color &= 0xFFFFFF;
    // Drops the axis lines by colour. A sphere with a Doppler factor of 0 would be pure green and
    // be dropped as well, which is why the sounds use 0.5 and 1.
    if (color != 0xFF0000 && color != 0x00FF00 && color != 0x0000FF) ends[color].insert(ends[color].end(), {a, b});
  });
  DrawPositionalSounds();
  // Removed before the first assertion, since a failing ASSERT leaves the test at once.
  SetDebugLineSink(nullptr);
  ASSERT_EQ(ends.size(), 3u) << "Near's end is not above 3";
  const struct {
    D3DCOLOR color;
    Vector3 centre;
    float radius;
  } spheres[] = {{0x7F807F, {100, 0, 0}, 70}, {0xFF00FF, {0, 500, 0}, 220}, {0x7F007F, {0, 500, 0}, 920}};
  // Near starts at 50, so its radius is 50 + 20 = 70; a factor of 0.5 gives red and blue 127 and
  // green 128, or 0x7F807F. Far gives 200 + 20 and 900 + 20, the outer one with 0xFF halved to
  // 0x7F.
  for (const auto& sphere : spheres) {
    ASSERT_FALSE(ends[sphere.color].empty()) << std::hex << sphere.color;
    for (const Vector3& p : ends[sphere.color]) {
      const Vector3 d{p.x - sphere.centre.x, p.y - sphere.centre.y, p.z - sphere.centre.z};
      EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), sphere.radius, 0.5f) << std::hex << sphere.color;
    }
  }
}

class VoiceLines : public LevelSoundTest {
protected:
  void SetUp() override {
    LevelSoundTest::SetUp();
    player = new Walker("Player", 0);
    world->SetPlayer(player);
  }
  Walker* player = nullptr;
};

TEST_F(VoiceLines, GenericFilesFollowTheSpeakersClassAndTheCounter) {
  const struct {
    const char* kind;
    const char* actClass;
    uint32_t counter;
    const char* file; // null: no line
  } cases[] = {
      {"Warn", "Gear", 1, "Sounds/Voices/Generics_GearWarning_2.mp3"},
      {"Warn", "Gear", 6, "Sounds/Voices/Generics_GearWarning_9.mp3"},
      {"Fire", "Gear", 1, "Sounds/Voices/Generics_GearShooting_2.mp3"},
      {"Warn", "Police", 1, "Sounds/Voices/Generics_PoliceWarning_13.mp3"},
      {"Warn", "Police", 2, "Sounds/Voices/Generics_GearWarning_9.mp3"},
      {"Warn", "PoliceBoss", 3, "Sounds/Voices/Generics_PoliceWarning_12.mp3"},
      {"Abort", "Police", 4, "Sounds/Voices/Generics_GearWarning_7.mp3"},
      {"Warn", "Thug", 2, "Sounds/Voices/Generics_Thug_Warning_3.mp3"},
      {"Warn", "Boss", 1, nullptr},
  };
  // Police speakers share the gear files: in these cases counters 1 and 3 pick a police file, 2
  // and 4 a gear one. PoliceBoss counts as police, while Boss has no line and yields false.
  for (const auto& c : cases) {
    char file[256] = "";
    EXPECT_EQ(GenericVoiceLineFile(c.kind, c.actClass, c.counter, file, sizeof file), c.file != nullptr);
    if (c.file) {
      EXPECT_STREQ(file, c.file) << c.actClass << " " << c.counter;
    }
  }
}

TEST_F(VoiceLines, ALineFadesWithDistanceAndIsRefusedOutOfReach) {
  Walker* far = new Walker("Far", 3000);
  Walker* near = new Walker("Near", 1500);
  // The speaker stands exactly at the default reach of 3000, so the limit itself is already out of
  // reach.
  EXPECT_FALSE(PlayVoiceStream(far->GetName(), "AnmStr", "Line", true));
  ASSERT_TRUE(PlayVoiceStream(near->GetName(), "AnmStr", "Line", true)) << log.All();
  // The first line is still waiting for its delay here, and a waiting line blocks others just as a
  // playing one does.
  EXPECT_FALSE(PlayVoiceStream(near->GetName(), "AnmStr", "Line", true)) << "one line at a time";
  Run(0.4f);
  EXPECT_FALSE(voice_view(kVoiceLineChannel).channel) << "waits VoicePlayDelay";
  Run(0.2f);
  ASSERT_TRUE(voice_view(kVoiceLineChannel).playing) << log.All();
  EXPECT_EQ(voice_view(kVoiceLineChannel).volume, static_cast<int>(0.6f * 255.0f));
  EXPECT_EQ(voice_view(kVoiceLineChannel).pan, 63) << "a speaker straight to one side pans half way";
  StopVoiceStreamOf("Near");
  EXPECT_FALSE(voice_view(kVoiceLineChannel).open);
}

// An event may set the reach to 0 while a line plays: it reaches nobody,
// and no fade divides by it.
TEST_F(VoiceLines, ALineWhoseReachBecomesNoneFallsSilent) {
  new Walker("Near", 1500);
  ASSERT_TRUE(PlayVoiceStream("Near", "AnmStr", "Line", true));
  Run(0.6f);
  ASSERT_TRUE(voice_view(kVoiceLineChannel).playing) << log.All();
  for (float reach : {0.0f, -10.0f}) {
    gvMaxPoliceWarnDist.value = reach;
    Run(0.1f);
    EXPECT_EQ(voice_view(kVoiceLineChannel).volume, 0) << reach;
  }
  StopVoiceStreamOf("Near");
  // The shared teardown does not restore this variable, so a reach of -10 would carry over into
  // later tests.
  gvMaxPoliceWarnDist.value = gvMaxPoliceWarnDist.def;
}

TEST_F(VoiceLines, StoppingAPendingLineCancelsItUnheard) {
  new Walker("Near", 500);
  ASSERT_TRUE(PlayVoiceStream("Near", "AnmStr", "Line", true));
  // A stop under another name must leave the line alone. The stop for Near marks the waiting line,
  // which stays open until a later update closes it; a line that already plays closes at once.
  StopVoiceStreamOf("Someone else");
  StopVoiceStreamOf("Near");
  EXPECT_TRUE(voice_view(kVoiceLineChannel).open) << "only cancelled while it waits";
  Run(1.0f);
  EXPECT_FALSE(voice_view(kVoiceLineChannel).open);
  EXPECT_EQ(gvMaxPoliceWarnDist.value, gvMaxPoliceWarnDist.def);
}

TEST_F(VoiceLines, WarningsNeedTheAlarmAndNeverComeFromThePlayer) {
  new Walker("Cop", 500);
  EXPECT_FALSE(PlayVoiceStream("Cop", "Warn", "Line", true)) << "the alarm is off";
  // The alarm runs only in a playing action set.
  const int savedSet = GetCurrentActionSet();
  // The level is raised under the walking set, and the saved set is back in place before any line
  // is requested.
  SetCurrentActionSet(SET_WALK);
  world->Alarm().SetLevel(1);
  SetCurrentActionSet(savedSet);
  // Refused requests do not occupy the voice channel, so the request from Cop can still succeed
  // afterwards.
  EXPECT_FALSE(PlayVoiceStream("Player", "Warn", "Line", true));
  EXPECT_FALSE(PlayVoiceStream("Nobody", "Warn", "Line", true));
  EXPECT_TRUE(PlayVoiceStream("Cop", "Warn", "Line", true));
}

class MusicSwitch : public LevelSoundTest {
protected:
  void SetUp() override {
    LevelSoundTest::SetUp();
    gvIsMapOutDoor.value = 1;
    gviOutActionMusic.value = 1;
  }
  static std::string Playing() { return music_view().name; }
};

TEST_F(MusicSwitch, AFreshGamePlaysTheRelaxedTracksInTurn) {
  std::vector<std::string> tracks;
  for (int level = 0; level < 4; ++level) {
    // Stands for entering another level: the music starts over while the saved counters remain.
    // They were wiped in SetUp, and the order 2, 3, 1, 2 shows three tracks wrapping round.
    ClearPositionalSounds();
    Run(5.1f);
    tracks.push_back(Playing());
  }
  EXPECT_EQ(tracks, (std::vector<std::string>{"Music/Track2.ogg", "Music/Track3.ogg", "Music/Track1.ogg",
                                              "Music/Track2.ogg"}));
}

TEST_F(MusicSwitch, ActionComesAtOnceAndLeavesAfterItsHoldWaitAndFade) {
  Run(5.1f);
  ASSERT_EQ(Playing(), "Music/Track2.ogg");
  gvisActionMusic.value = 1;
  Run(0.2f);
  EXPECT_EQ(Playing(), "Music/Outdoor1.ogg");
  EXPECT_EQ(GetMusicMode(), 1);
  Run(15.0f);
  gvisActionMusic.value = 0;
  Run(9.9f);
  EXPECT_EQ(Playing(), "Music/Outdoor1.ogg");
  EXPECT_FLOAT_EQ(music_levels().volume, 1.0f) << "full volume for 10 s";
  // This makes 12.6 s since the action ended, 2.6 s into the 5 s fade: 1 - 2.6 / 5 = 0.48, inside
  // the tolerance around 0.5. The next 2.7 s pass the end at 15 s, and the relaxed music goes on
  // with the track after Track2.
  Run(2.7f);
  EXPECT_NEAR(music_levels().volume, 0.5f, 0.03f) << "then a 5 s fade";
  Run(2.7f);
  EXPECT_EQ(Playing(), "Music/Track3.ogg");
}

// Enemies on the radar want the action music as the alarm does; forcing no
// action music outweighs them.
TEST_F(MusicSwitch, EnemiesOnTheRadarBringTheActionMusic) {
  Run(5.1f);
  ASSERT_EQ(Playing(), "Music/Track2.ogg");
  gvNumEnemiesInRadar.value = 2;
  Run(0.2f);
  EXPECT_EQ(Playing(), "Music/Outdoor1.ogg");
  EXPECT_EQ(GetMusicMode(), 1);
  gvForceNoActionMusic.value = 1;
  Run(0.2f);
  EXPECT_EQ(GetMusicMode(), 0);
  // Both variables are globals that the shared teardown leaves alone, so the test puts them back
  // itself.
  gvForceNoActionMusic.value = 0;
  gvNumEnemiesInRadar.value = 0;
}

TEST_F(MusicSwitch, ActionWantedAgainDuringTheWaitKeepsPlaying) {
  Run(5.1f);
  gvisActionMusic.value = 1;
  Run(15.2f);
  gvisActionMusic.value = 0;
  Run(5.0f);
  gvisActionMusic.value = 1;
  // The action returned 5 s into the 10 s wait. Another 20 s exceed the whole wait and fade, so a
  // countdown that had not been cancelled would show here.
  Run(20.0f);
  EXPECT_EQ(Playing(), "Music/Outdoor1.ogg");
  EXPECT_EQ(GetMusicMode(), 1);
  EXPECT_FLOAT_EQ(music_levels().volume, 1.0f);
}

} // namespace
