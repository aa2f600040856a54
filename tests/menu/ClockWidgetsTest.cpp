/*
 * Checks the mission timer and the gauge bar, whose values live in global variables rather than in
 * the items. The tests write those variables, advance the world's clock together with a draw, then
 * read back the printed text, the gauge's fill or the variable itself. Timer and bar events run
 * native callbacks that append to a shared call list, which shows how often each one fired.
 */
#include "HudFixture.h"
#include "game/global/GVar.h"

#include <string>

namespace {

// The clocks and the bar keep their state in GVars: each test puts back
// what it changed.
class ClockWidgetTest : public HudTest {
public:
  void SetUp() override {
    HudTest::SetUp();
    // The cast is unchecked, so kSaved may name float variables only; the integer ones are set to
    // 0 in TearDown instead.
    for (const char* name : kSaved) saved_.push_back(static_cast<GVarFloat*>(FindGVar(name))->value);
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) static_cast<GVarFloat*>(FindGVar(kSaved[i]))->value = saved_[i];
    Int("IsAutoUpdatable") = 0;
    Int("CounterType") = 0;
    HudTest::TearDown();
  }
  // Returns a reference, so tests write the variable through it as well as read it.
  static float& Float(const char* name) { return static_cast<GVarFloat*>(FindGVar(name))->value; }
  static int& Int(const char* name) { return static_cast<GVarInt*>(FindGVar(name))->value; }
  // A world step of `dt` seconds and one draw of the item.
  void Tick(ScorerItem* item, float dt) {
    g_World->Clock().Update(dt);
    DrawItem(item, dt);
  }

  static constexpr const char* kSaved[] = {"TimeToCancelCurrentMission", "TimeToFinishCurrentMission",
                                           "TimeSpecialUseTimer", "TimeWarning", "BarValue",
                                           "AutoUpdateStopValue", "AutoUpdateSpeedFactor"};
  // Holds the old values in the order of kSaved; TearDown pairs the two by index.
  std::vector<float> saved_;
};

// The widgets' settings reach these functions by name, written with a leading "!".
NativeCallback kExpired("TestTimeExpired", [](cAbstractFile*) { MenuTest::Calls().push_back({"expired", 0}); });
NativeCallback kWarned("TestTimeWarning", [](cAbstractFile*) { MenuTest::Calls().push_back({"warning", 0}); });
NativeCallback kFinished("TestBarFinished", [](cAbstractFile*) { MenuTest::Calls().push_back({"finished", 0}); });

TEST_F(ClockWidgetTest, TimerPrintsMinutesAndSeconds) {
  ScorerItem* timer = Add("Clock", "Timer", 320, 20, 0, 0);
  Set(timer, "TimerType", "TimeSpecialUse");
  Int("CounterType") = 2;
  // The value is drawn after a 0.1 s step, so with CounterType 2 it must not count down: 5999
  // would then print 99:58. Fractions are cut off, and the minutes may grow to three digits.
  const struct {
    float t;
    const char* shown;
  } rows[] = {{75.5f, "01:15"}, {5999, "99:59"}, {6000, "100:00"}, {0.5f, "00:00"}};
  for (const auto& row : rows) {
    Float("TimeSpecialUseTimer") = row.t;
    Float("TimeWarning") = -1;
    Tick(timer, 0.1f);
    EXPECT_EQ(hud_.Texts(), std::vector<std::string>{row.shown});
  }
}

TEST_F(ClockWidgetTest, TimerExpiresOnceAndWarnsOnce) {
  ScorerItem* timer = Add("Clock", "Timer", 320, 20, 0, 0);
  Set(timer, "TimerType", "timetofinish");
  Set(timer, "OnTimeExpired", "!TestTimeExpired");
  Set(timer, "OnTimeWarning", "!TestTimeWarning");
  // One 0.1 s step takes the clock from 31.05 to 30.95, past the warning at 31. Firing sets
  // TimeWarning to -1, so the warning does not come again.
  Float("TimeToFinishCurrentMission") = 31.05f;
  Float("TimeWarning") = 31;
  Tick(timer, 0.1f);
  EXPECT_EQ(Texts(), "warning;");
  EXPECT_EQ(Float("TimeWarning"), -1);
  Calls().clear();
  Float("TimeToFinishCurrentMission") = 0.05f;
  Tick(timer, 0.1f);
  EXPECT_EQ(hud_.Texts(), std::vector<std::string>{"00:00"});
  EXPECT_EQ(Float("TimeToFinishCurrentMission"), 0) << "not -0.05";
  Tick(timer, 0.1f);
  EXPECT_TRUE(hud_.Texts().empty()) << "a stopped clock draws nothing";
  EXPECT_EQ(Texts(), "expired;");
  // An unknown type is logged and the item keeps its clock.
  Set(timer, "TimerType", "TimeToLunch");
  EXPECT_EQ(LogLines::Count("TimerType 'TimeToLunch'"), 1);
  // 60 less the 0.1 s step is 59.9, printed as 00:59.
  Float("TimeToFinishCurrentMission") = 60;
  Tick(timer, 0.1f);
  EXPECT_EQ(hud_.Texts(), std::vector<std::string>{"00:59"});
}

TEST_F(ClockWidgetTest, BarCountsDownToItsStopValueOrItsEnd) {
  ScorerItem* bar = Add("Gauge", "Bar", 100, 100, 0, 0);
  // The range has to be set first, because the stop value is limited to 0..MaxValue: -5 becomes 0
  // and 50 becomes 10.
  Set(bar, "MaxValue", 10.0);
  Set(bar, "AutoUpdateStopValue", -5.0);
  EXPECT_EQ(Float("AutoUpdateStopValue"), 0);
  Set(bar, "AutoUpdateStopValue", 50.0);
  EXPECT_EQ(Float("AutoUpdateStopValue"), 10);
  static_cast<GVarCallback*>(FindGVar("OnFinishAutoUpdate"))->value.SetFunc("!TestBarFinished");
  // Stopping at 4 leaves the callback alone; running down to 0 calls it once, although the twelve
  // steps go on past the end.
  for (const float stop : {4.0f, 0.0f}) {
    SCOPED_TRACE(stop);
    Calls().clear();
    Set(bar, "Value", 10.0);
    Set(bar, "AutoUpdateStopValue", static_cast<double>(stop));
    Int("IsAutoUpdatable") = 1;
    for (int i = 0; i < 12; ++i) Tick(bar, 1.0f);
    EXPECT_EQ(Float("BarValue"), stop);
    EXPECT_EQ(Texts(), stop > 0 ? "" : "finished;");
    EXPECT_FLOAT_EQ(hud_.Of("gauge").at(0).fill, stop / 10);
  }
  // This callback is not among the saved floats, so it is cleared here.
  static_cast<GVarCallback*>(FindGVar("OnFinishAutoUpdate"))->value.Clear();
  // Counting up with the stop value 0 pins the bar at once.
  Set(bar, "Value", 3.0);
  Set(bar, "AutoUpdateStopValue", 0.0);
  Int("IsAutoUpdatable") = 2;
  Tick(bar, 0.5f);
  EXPECT_EQ(Float("BarValue"), 0);
}

TEST_F(ClockWidgetTest, BarWithoutRangeShowsEmptyAndBlinks) {
  ScorerItem* bar = Add("Gauge", "Bar", 100, 100, 0, 0);
  Set(bar, "Value", 5.0);
  Tick(bar, 0.1f);
  EXPECT_EQ(hud_.Of("gauge").at(0).fill, 0) << "MaxValue 0";
  Set(bar, "MaxValue", 10.0);
  Set(bar, "Blink", 1);
  std::vector<float> fills;
  for (int i = 0; i < 4; ++i) {
    Tick(bar, 0.1f);
    fills.push_back(hud_.Of("gauge").at(0).fill);
  }
  // Half of the range, hidden on every other draw beginning with the first. A fifth blinking draw
  // would be empty, so the 0.5 after Blink 2 shows that the blinking has ended.
  EXPECT_EQ(fills, (std::vector<float>{0, 0.5f, 0, 0.5f}));
  Set(bar, "Blink", 2);
  Tick(bar, 0.1f);
  EXPECT_EQ(hud_.Of("gauge").at(0).fill, 0.5f) << "Blink 2 is off";
}

} // namespace
