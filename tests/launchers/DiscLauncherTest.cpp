/*
 * The disc launcher's dialog is driven through posted mouse events, and its effects are read from
 * its controls, its window pixels, its error output and the arguments recorded by stub programs. A
 * test usually writes the registry file first, then opens the dialog, then points or clicks.
 * Whether the game counts as installed follows from that file and decides which buttons work.
 * Programs the launcher starts are scripts in the test's temporary folder.
 */
#include "launchers/LauncherFixture.h"
#include "launchers/common/GameRegistry.h"
#include "launchers/common/LauncherPath.h"
#include "launchers/disc/LauncherApp.h"
#include "launchers/disc/LauncherDialog.h"
#include "launchers/disc/ResStrings.h"
#include "platform/Cp1252.h"
#include "platform/Events.h"
#include "platform/InstanceLock.h"
#include "platform/PictureWindow.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace {

// The pixel at the middle of a placed control.
struct Point {
  int x, y;
};
Point Centre(const LauncherControl& c) { return {c.x + c.width / 2, c.y + c.height / 2}; }

// Identifiers without a control are skipped, so the result holds only buttons that exist and are
// enabled.
std::set<int> EnabledButtons(const LauncherDialog& d) {
  std::set<int> on;
  for (int id : {1000, 1001, 1002, 1003, 1004, 1006, 1008, 1009, 1010, 1011, 1012, 1013, 1015})
    if (d.Control(id) && d.Control(id)->enabled) on.insert(id);
  return on;
}

// The dialog member starts out closed. Tests call SetRegistry before Open, so that the dialog
// opens with the values they need.
class DiscLauncherTest : public LauncherTest {
protected:
  // Moves the pointer onto a control, or clicks it, as the mouse would.
  void PointAt(int id) {
    // The control is used without a check, so the dialog must be open and the identifier must be
    // one it has.
    const Point p = Centre(*dialog_.Control(id));
    PostMouseEvent(PlatformEventType::MouseMove, p.x, p.y);
    dialog_.HandleEvents();
  }
  void ClickOn(int id) {
    // The pointer moves there first, so the button has the focus before the release arrives. The
    // release alone completes the click; no press is posted.
    PointAt(id);
    const Point p = Centre(*dialog_.Control(id));
    PostMouseEvent(PlatformEventType::MouseUp, p.x, p.y);
    dialog_.HandleEvents();
  }
  // The launcher's message text for a kind and a detail, as a headless
  // message box prints it.
  static std::string Message(int text, const std::string& detail) {
    // Text 105 is the title in brackets. The joined message is converted as a whole, because the
    // resource texts are in code page 1252 and the output is UTF-8.
    std::string message = "[";
    message += LoadResString(105);
    message += "] ";
    message += LoadResString(text);
    message += detail;
    return Cp1252ToUtf8(message.c_str());
  }
  // A file of the test's folder in single quotes, as a command line names it.
  std::string QuotedFile(const std::string& name) const {
    std::string quoted = "'";
    quoted += temp_.File(name);
    quoted += '\'';
    return quoted;
  }

  LauncherDialog dialog_;
};

} // namespace

TEST_F(DiscLauncherTest, TheInstallationDecidesWhichButtonsWork) {
  struct Case {
    bool installed;
    std::set<int> enabled;
  };
  const Case cases[] = {
      {false, {1000, 1006, 1008, 1009, 1010, 1011, 1012, 1015}},
      {true, {1001, 1002, 1003, 1004, 1006, 1008, 1009, 1010, 1011, 1012, 1015}},
  };
  // The order matters: the registry file stays once written, so the case without an installation
  // has to run first.
  for (const Case& c : cases) {
    if (c.installed) SetRegistry({{"UNINSTALL", "/opt/tarnvelde/uninstall"}});
    LauncherDialog d;
    ASSERT_TRUE(d.Open());
    EXPECT_EQ(d.Installed(), c.installed);
    EXPECT_EQ(EnabledButtons(d), c.enabled);
    // One dialog unit is 1.5 pixels across and 1.625 down.
    EXPECT_EQ(d.Control(1001)->x, 39);
    // In dialog units the button is at 26, 72 and measures 160 by 32: 26 * 1.5 = 39 and 72 * 1.625
    // = 117.
    EXPECT_EQ(d.Control(1001)->y, 117);
    EXPECT_EQ(d.Control(1001)->width, 240);
    EXPECT_EQ(d.Control(1001)->height, 52);
  }
}

TEST_F(DiscLauncherTest, TheButtonUnderThePointerShowsItsFocusedPicture) {
  ASSERT_TRUE(dialog_.Open());
  // Both pictures are laid out like the whole window, so a button shows the part at its own
  // position and the same x and y serve for window and picture.
  Picture* focused = LoadPicture(MakeLauncherPath("Launcher/140.bmp").c_str());
  Picture* disabled = LoadPicture(MakeLauncherPath("Launcher/142.bmp").c_str());
  ASSERT_TRUE(focused && disabled);
  PointAt(1000);
  EXPECT_EQ(dialog_.Focus(), 1000);
  // Nothing is installed in this test, so 1001 is disabled and must show the other picture.
  for (int id : {1000, 1001}) {
    const LauncherControl& c = *dialog_.Control(id);
    const Picture* expected = id == 1000 ? focused : disabled;
    // Every 7th row and 11th column is enough of a sample. The top byte is set on the expected
    // pixel because the window's pixels are opaque.
    for (int y = c.y; y < c.y + c.height; y += 7)
      for (int x = c.x; x < c.x + c.width; x += 11)
        ASSERT_EQ(PictureWindowPixel(dialog_.Window(), x, y), PicturePixel(expected, x, y) | 0xFF000000u)
            << id << " at " << x << "," << y;
  }
  FreePicture(focused);
  FreePicture(disabled);
}

// Staying on a button makes no second sound, and neither does leaving it for the window, where the
// focus becomes 0. Only the arrival at 1011 raises the count to 2.
TEST_F(DiscLauncherTest, HoverSoundsOncePerChangeOfFocus) {
  ASSERT_TRUE(dialog_.Open());
  PointAt(1000);
  PointAt(1000);
  EXPECT_EQ(dialog_.HoverSounds(), 1);
  PostMouseEvent(PlatformEventType::MouseMove, 5, 470); // the window itself
  dialog_.HandleEvents();
  EXPECT_EQ(dialog_.Focus(), 0);
  PointAt(1011);
  EXPECT_EQ(dialog_.HoverSounds(), 2);
  // A disabled button takes no focus: the pointer is over the window.
  const Point p = Centre(*dialog_.Control(1001));
  PostMouseEvent(PlatformEventType::MouseMove, p.x, p.y);
  dialog_.HandleEvents();
  EXPECT_EQ(dialog_.Focus(), 0);
  EXPECT_EQ(dialog_.HoverSounds(), 2);
}

TEST_F(DiscLauncherTest, PlayStartsTheInstalledLauncherAndCloses) {
  mkdir(temp_.File("game dir").c_str(), 0755);
  WriteStub(temp_.File("game dir/Tarnvelde"));
  // Any UNINSTALL value marks the game as installed; DIRECTORY says where its launcher is. The
  // space in the folder name checks that the path stays in one piece.
  SetRegistry({{"UNINSTALL", "x"}, {"DIRECTORY", temp_.File("game dir")}});
  ASSERT_TRUE(dialog_.Open());
  ClickOn(1001);
  EXPECT_TRUE(dialog_.ClosedWithOk());
  EXPECT_EQ(RecordedArgs(temp_.File("game dir/Tarnvelde")), "");
  // RecordedArgs also returns an empty text when the stub never ran, so the file itself has to be
  // there to prove the start.
  EXPECT_TRUE(std::ifstream(temp_.File("game dir/Tarnvelde.args")).good());
}

TEST_F(DiscLauncherTest, FailedStartsSayWhatWasNotFoundAndKeepTheWindow) {
  // The $(touch ...) part would create the file "pwned" if a shell expanded the command. The last
  // check of the test expects that file to be absent.
  SetRegistry({{"UNINSTALL", QuotedFile("un install") + " $(touch " + temp_.File("pwned") + ")"}});
  ASSERT_TRUE(dialog_.Open());
  testing::internal::CaptureStderr();
  ClickOn(1001);
  const std::string play = testing::internal::GetCapturedStderr();
  // No DIRECTORY was written, so the message shows the [GAMEPATH] placeholder in place of a
  // folder.
  EXPECT_NE(play.find(Message(103, "\n\n" + LoadResString(106) + ": \"[GAMEPATH]/Tarnvelde\"")), std::string::npos)
      << play;
  EXPECT_FALSE(dialog_.ClosedWithOk());
  // Output is captured anew for each click, which ties every message to its own button.
  testing::internal::CaptureStderr();
  ClickOn(1011);
  const std::string directx = testing::internal::GetCapturedStderr();
  EXPECT_NE(directx.find(Message(102, "")), std::string::npos) << directx;
  testing::internal::CaptureStderr();
  ClickOn(1004);
  const std::string uninstall = testing::internal::GetCapturedStderr();
  EXPECT_NE(uninstall.find(temp_.File("un install")), std::string::npos) << uninstall;
  EXPECT_FALSE(std::ifstream(temp_.File("pwned")).good());
}

// Quotes group words and are then removed, so "a b" arrives as one argument, and -uninst comes
// after the command's own words. The stub writes one argument per line.
TEST_F(DiscLauncherTest, UninstallPassesTheCommandsWordsAndTheUninstallSwitch) {
  WriteStub(temp_.File("un install"));
  SetRegistry({{"UNINSTALL", QuotedFile("un install") + " --keep \"a b\""}});
  ASSERT_TRUE(dialog_.Open());
  ClickOn(1004);
  EXPECT_EQ(RecordedArgs(temp_.File("un install")), "--keep\na b\n-uninst\n");
  EXPECT_TRUE(dialog_.ClosedWithOk());
}

TEST_F(DiscLauncherTest, AManualThatWillNotOpenOffersTheReaderAndNoDoesNothing) {
  // The desktop's opener fails for everything.
  mkdir(temp_.File("path").c_str(), 0755);
  WriteWholeFile(temp_.File("path/xdg-open"), "#!/bin/sh\nexit 1\n");
  chmod(temp_.File("path/xdg-open").c_str(), 0755);
  const std::string path = std::getenv("PATH");
  // The folder goes in front, so the failing xdg-open is found before a real one. The old value
  // was copied into a string first, since setenv may invalidate what getenv returned.
  setenv("PATH", (temp_.File("path") + ":" + path).c_str(), 1);
  SetRegistry({{"UNINSTALL", "x"}});
  ASSERT_TRUE(dialog_.Open());
  testing::internal::CaptureStderr();
  ClickOn(1003);
  const std::string manual = testing::internal::GetCapturedStderr();
  setenv("PATH", path.c_str(), 1);
  // Comparing the whole output shows that the question was asked once and nothing else was
  // reported after it.
  EXPECT_EQ(manual, Message(104, "") + "\n");
  EXPECT_FALSE(dialog_.ClosedWithOk());
}

TEST_F(DiscLauncherTest, AnotherLauncherOrTheRunningGameKeepsTheLauncherAway) {
  // Each lock is released at the end of its round. With "olvex" held, RunLauncher must return
  // without leaving a "launcher" lock behind, which the last check confirms.
  for (const char* marker : {"olvex", "launcher"}) {
    InstanceLock running(marker);
    ASSERT_TRUE(running.Held());
    EXPECT_EQ(RunLauncher(), 0);
    EXPECT_EQ(IsInstanceRunning("launcher"), std::string(marker) == "launcher");
  }
}

TEST(GameRegistryValues, LongTextsAreCutToTheLaunchersBuffer) {
  ScopedTempDir temp;
  const std::string file = temp.File("registry.ini");
  const char* old = std::getenv("OLVEX_REGISTRY");
  const std::string saved = old ? old : "";
  setenv("OLVEX_REGISTRY", file.c_str(), 1);
  // The limit is 519 characters, as a buffer of 520 also needs room for the terminating zero.
  // Lengths 519 and 520 therefore both read back as 519.
  for (size_t length : {1u, 519u, 520u, 4000u}) {
    WriteWholeFile(file, "[Software\\Ebonquartz Entertainment\\Tarnvelde]\nDIRECTORY=" + std::string(length, 'd') + "\n");
    std::string value;
    ASSERT_TRUE(ReadGameRegistry("DIRECTORY", value));
    EXPECT_EQ(value.size(), std::min<size_t>(length, 519));
  }
  // An empty value counts as a missing one: the read reports failure.
  WriteWholeFile(file, "[Software\\Ebonquartz Entertainment\\Tarnvelde]\nDIRECTORY=\n");
  std::string value;
  EXPECT_FALSE(ReadGameRegistry("DIRECTORY", value));
  // A variable that was not set before must be removed again, not left as an empty one.
  if (old) setenv("OLVEX_REGISTRY", saved.c_str(), 1);
  else unsetenv("OLVEX_REGISTRY");
}
