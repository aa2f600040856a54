#pragma once
#include "sound/StreamFixture.h"
#include "world/Walker.h"

#include "game/global/SaveVars.h"
#include "game/sound/Ambient/MusicSwitch.h"
#include "game/sound/Ambient/PositionalSounds.h"
#include "game/sound/Ambient/VoiceLines.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

// A world whose first player the test chooses.
class PlayerWorld : public World {
public:
  void SetPlayer(Entity* e) { players_[0] = e; }
};

// The streams, a world, the sample's music in the working folder, a fresh
// game's music counters; the level's sound state is cleared at both ends.
class LevelSoundTest : public StreamTest {
protected:
  void SetUp() override {
    StreamTest::SetUp();
    CopyData("Music/Track3.ogg");
    CopyData("Music/Outdoor1.ogg");
    world = new PlayerWorld();
    g_World = world;
    SaveVarDelPrefix("OutMusic");
    ClearPositionalSounds();
  }
  void TearDown() override {
    ClearPositionalSounds();
    SaveVarDelPrefix("OutMusic");
    delete world;
    g_World = nullptr;
    gvIsMapOutDoor.value = gvIsMapOutDoor.def;
    gviOutActionMusic.value = gviOutActionMusic.def;
    gvVoicePlayDelay.value = gvVoicePlayDelay.def;
    StreamTest::TearDown();
  }
  // World steps of `step` seconds for `seconds` in all.
  static void Run(float seconds, float step = 0.1f) {
    for (float t = 0; t < seconds - 1e-4f; t += step) UpdateSounds(step);
  }

  PlayerWorld* world = nullptr;
};
