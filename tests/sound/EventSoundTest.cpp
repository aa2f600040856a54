/*
 * Calls the animation sound events by function name and checks how the colon-separated event text
 * turns into channel levels, slot settings or a streamed voice. Entities are looked up by name,
 * and the ship stands at the listener so that distance adds nothing to the expected volumes.
 * Failing calls are judged by the log and by state that must stay as it was.
 */
#include "sound/LevelSoundFixture.h"

#include "actions/EventCall.h"
#include "game/actions/Events/ActEventFunctions.h"
#include "game/sound/EntitySound.h"

namespace {

// The sound event functions on an entity standing at the listener.
class EventSounds : public LevelSoundTest {
protected:
  void SetUp() override {
    LevelSoundTest::SetUp();
    RegisterActEventFunctions();
    LoadTone("Step");
    LoadTone("Beep");
    SoundSys->SetListener(0, Vector3{0, 0, 0}, Vector3{0, 0, 0}, Vector3{0, 0, 0});
    // Created after the base SetUp has installed the world, so that the events can find it as
    // "Ship".
    ship = new WithLife("Ship", 0, 0, 0);
  }
  // Volume and pan of the channel playing `name`; (1, 1) for none.
  static std::pair<int32_t, int32_t> Playing(const char* name) {
    // Scans the channels for the first one that is current, playing and named alike. The levels
    // expected here are 0 or below, so a volume of 1 cannot be mistaken for a real result.
    for (int i = 0; i < Dx8().GetChannelCount(); ++i) {
      const SoundChannel& c = Dx8().GetChannel(i);
      const ChannelState s = State(c.handle);
      if (s.current && (s.status & kAudioStatusPlaying) && std::strcmp(c.name, name) == 0) return {s.volume, s.pan};
    }
    return {1, 1};
  }
  WithLife* ship = nullptr;
};

TEST_F(EventSounds, OneShotsTakeTheirGainPitchAndPanFromTheEventName) {
  const struct {
    const char* function;
    const char* entity;
    const char* event;
    const char* sound;
    std::pair<int32_t, int32_t> channel;
  } cases[] = {
      {"AnmSoundEvent", "Ship", "Step:0.5", "Step", {-600, 0}},
      {"AnmSoundEvent", "Ship", "Step:1:12", "Step", {0, 0}},
      {"AnmSound2DEvent", "Ship", "Beep:1:0:-1", "Beep", {0, -10000}},
      {"AnmSound2DEvent", "Ship", "Beep:0.25", "Beep", {-1200, 0}},
      {"AnmSoundEvent", "Nobody", "Step:0.5", "Step", {1, 1}},
      {"AnmSound2DEvent", "Ship", "Beep", "Beep", {1, 1}},
  };
  for (const auto& c : cases) {
    // Silences the previous case, whose sound of the same name would otherwise be found by the
    // lookup.
    SoundSys->StopAll();
    CallEvent(c.function, c.entity, c.event);
    EXPECT_EQ(Playing(c.sound), c.channel) << c.function << " " << c.event;
  }
  EXPECT_TRUE(log.Contains("ERROR!:AnmSoundEvent('Nobody','Step:0.5',0.250000):\n\tEntity Not found!"));
  EXPECT_TRUE(log.Contains("No ':' in the event name"));
}

TEST_F(EventSounds, ALoopEventWithoutPitchPlaysTheSlotAtItsOwnPitch) {
  SndInterface& slots = ship->GetSndInterface();
  slots.SetCount(2);
  EntitySound* slot = slots.SetSound(1, "Step");
  ASSERT_NE(slot, nullptr);
  // A value unlike the expected 0, so the test shows that an event without a pitch field
  // overwrites the slot's pitch instead of leaving it.
  slot->pitch = 5;
  CallEvent("AnmSoundLoopEvent", "Ship", "1:0.5");
  EXPECT_FLOAT_EQ(slot->volume, 0.5f);
  EXPECT_FLOAT_EQ(slot->pitch, 0.0f);
  EXPECT_TRUE(slot->playing);
  // Index 7 lies outside the two slots; the call has to return without harm.
  CallEvent("AnmSoundLoopEvent", "Ship", "7:0.5:2");
  CallEvent("AnmSoundLoopEvent", "Gone", "1:0.5:2");
  EXPECT_TRUE(log.Contains("ERROR!:AnmSoundLoopEvent('Gone','1:0.5:2',0.250000)"));
}

TEST_F(EventSounds, AStreamingVoiceWithoutDistanceKeepsTheUsualReach) {
  CopyData("Sounds/Voices/Line.ogg", std::string(gvStreamPath.Str()) + "Line.ogg");
  // The player must be in place before the event, since a voice's reach is measured from the
  // player.
  world->SetPlayer(new Walker("Player", 0));
  new Walker("Talker", 1000);
  CallEvent("StreamingVoice", "Talker", "Line:0.8");
  EXPECT_TRUE(voice_view(kVoiceLineChannel).open) << log.All();
  EXPECT_FLOAT_EQ(gvWarnVoiceVolume.value, 0.8f);
  EXPECT_FLOAT_EQ(gvMaxPoliceWarnDist.value, 3000.0f);
  Run(0.6f);
  EXPECT_TRUE(voice_view(kVoiceLineChannel).playing) << "not ended by a reach of 0";
  CallEvent("StopStreamingVoice", "Talker", "");
  EXPECT_FALSE(voice_view(kVoiceLineChannel).open);
  EXPECT_FLOAT_EQ(gvWarnVoiceVolume.value, 1.0f);

  // A line the voices refuse (the speaker is out of reach) changes nothing.
  new Walker("Far", 5000);
  // At 5000 units the speaker is beyond both the usual 3000 and the requested 500, so the refusal
  // does not depend on which reach is tested. Neither 0.3 nor 500 may remain afterwards.
  CallEvent("StreamingVoice", "Far", "Line:0.3:500");
  EXPECT_FALSE(voice_view(kVoiceLineChannel).open);
  EXPECT_FLOAT_EQ(gvWarnVoiceVolume.value, 1.0f);
  EXPECT_FLOAT_EQ(gvMaxPoliceWarnDist.value, 3000.0f);
}

} // namespace
