/*
 * Runs the program on the desktop: RunOlvex joins the arguments into one command line, builds and
 * initialises the application, then on each pass of its loop handles one pending event or advances
 * one frame. Window events go to WindowProc, which feeds keys and characters to the engine and
 * turns shortcuts into command numbers for OnCommand; the console's menu commands get there
 * through MainApp. Quitting is itself a posted event, so the close button, the shortcut and Exit
 * all leave by the same loop, which calls Close before the object is deleted.
 */
#include "game/main/Win32App.h"

#include "game/engine3d/OlvexEngine.h"
#include "game/global/Check.h"
#include "game/global/Language.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/input/InputSystem.h"
#include "game/main/AppGVars.h"
#include "game/pyinterface/ConsoleLines.h"
#include "game/main/ConsoleWindow.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Headless.h"
#include "platform/InstanceLock.h"
#include "platform/input/KeyCodes.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Terminal.h"
#include "platform/Window.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

const char* kRegistryKey = "Software\\Ebonquartz Entertainment\\Tarnvelde";

// Accelerator commands.
enum {
  kCmdConsoleLineSize = 40003,
  kCmdClose = 40006,
  kCmdFocusSwitch = 40102,
};

struct Accelerator {
  int key;
  int mods;
  int command;
};

// Modifiers are compared for equality, so F12 alone and Ctrl+F12 are separate entries, and one
// extra modifier held prevents a match.
const Accelerator kAccelerators[] = {
    {PK_ESCAPE, PM_SHIFT, kCmdClose},
    {PK_F10, PM_CTRL | PM_ALT | PM_SHIFT, 40002},
    {PK_F11, PM_CTRL, kCmdFocusSwitch},
    {PK_F12, 0, 40101},
    {PK_F12, PM_CTRL, 40106},
    {PK_F7, PM_CTRL | PM_ALT | PM_SHIFT, 40022},
    {PK_F8, PM_CTRL | PM_ALT | PM_SHIFT, 40103},
    {PK_F9, PM_CTRL | PM_ALT | PM_SHIFT, 40105},
    {PK_RETURN, PM_CTRL | PM_ALT | PM_SHIFT, kCmdConsoleLineSize},
};

// The console window passes its menu's commands on to the main window.
void MainWindowCommand(int command) {
  // The cast gives null when MainApp is unset or another kind of application, and the command is
  // then dropped.
  if (auto* app = dynamic_cast<Win32App*>(MainApp)) app->OnCommand(command);
}

} // namespace

Win32App::Win32App(const char* commandLine) : CApp(commandLine) {
  headless = IsHeadless();
  char exe[kMaxPath];
  GetExePath(exe, sizeof exe);
  ChangeToFileFolder(exe, "../");
}

Win32App::~Win32App() = default;

bool Win32App::Init() {
  SetCrashFilter(true);
  CreateMainWindow();
  std::string language;
  // A missing registry value leaves the language variable as it was. This comes before CApp::Init
  // so that the base initialisation already finds the chosen language.
  if (ReadRegistryString(kRegistryKey, "LANGUAGE", language)) SetGVarFromText(&gvSelectedLanguage, language.c_str());
  SetConsoleLineHandler(TranslateConsoleLine);
  SetConsoleCommandTarget(MainWindowCommand);
  console = HasOption("console");
  if (console) ShowPlatformWindow(mainWindow, true);
  // The terminal is the console window: it is there with or without the
  // option, and reads typed lines whenever it is interactive.
  OpenConsoleWindow();
  RaisePlatformWindow(mainWindow);
  if (!CApp::Init()) return false;
  ShowConsole(!IsFullScreen());
  ShowPlatformWindow(mainWindow, true);
  LogText(0, "Olvex engine initialized!\n\n");
  return true;
}

void Win32App::CreateMainWindow() {
  running = std::make_unique<InstanceLock>("olvex");
  bool ok = PlatformVideoInit();
  // The picture is 4:3 at 640 by 480, or 16:9 at 640 by 360 with the widewindow option.
  if (ok) mainWindow = CreatePlatformWindow("Tarnvelde", 640, HasOption("widewindow") ? 360 : 480);
  if (!ok || !mainWindow) CheckFailed("CreateMainWindow()", __FILE__, __TIMESTAMP__, __LINE__);
  SetMainWindow(mainWindow);
}

bool Win32App::Frame() {
  PollConsoleWindow();
  return CApp::Frame();
}

void Win32App::Close() {
  // The base class shuts down while the window still exists. The registered main window is then
  // cleared before the window is destroyed, so no stale pointer stays registered.
  CApp::Close();
  CloseConsoleWindow();
  SetMainWindow(nullptr);
  DestroyPlatformWindow(mainWindow);
  mainWindow = nullptr;
  running.reset();
  PlatformVideoDone();
  SetCrashFilter(false);
}

void Win32App::SetDedicatedMode() {
  // A dedicated server loads no textures.
  if (GVar* loadTextures = FindGVar("LoadTextures")) SetGVarFromText(loadTextures, "0");
}

// Only queues the quit: the loop in RunOlvex ends when it takes the event, and 0 becomes the exit
// status.
void Win32App::Exit() { PostQuitEvent(0); }

// Option names match in either case, and unknown ones go to the base class. The inifile value gets
// its extension here, so "-inifile:test" selects test.ini.
bool Win32App::OnOption(const char* name, const char* value) {
  if (strcasecmp(name, "console") == 0) {
    console = true;
    return true;
  }
  if (strcasecmp(name, "inifile") == 0) {
    char ini[kMaxPath];
    StrFormat(ini, sizeof ini, "%s.ini", value ? value : "");
    SetEngineIniName(ini);
    return true;
  }
  return CApp::OnOption(name, value);
}

void Win32App::ResetOptions() {
  CApp::ResetOptions();
  console = false;
}

// Answers the seconds since the first call, which stores the starting values and so returns about
// zero. The performance counter is used only with a positive frequency, which also keeps the
// division valid: at 10,000,000 counts a second, 5,000,000 counts give 0.5. Otherwise milliseconds
// are scaled to seconds.
double Win32App::GetClock() {
  if (!clockStarted) {
    clockStarted = true;
    hasPerfCounter = QueryPerfFrequency(perfFrequency) && perfFrequency > 0;
    perfStart = QueryPerfCounter();
    tickStart = TickCountMs();
  }
  if (hasPerfCounter) return static_cast<double>(QueryPerfCounter() - perfStart) / static_cast<double>(perfFrequency);
  return (TickCountMs() - tickStart) * 0.001;
}

// The console is the terminal the program runs in: it is always there.
void Win32App::ShowConsole(bool) {}

void Win32App::ConsolePrint(const char* text, unsigned color) { TerminalWrite(text, color); }

const char* Win32App::ShowDialog(const char* text) { return ConsoleDialog(text); }

// Scans the raw command line, so it does not depend on OnOption having been called. A match needs
// a dash before the name and a colon, a space or the end after it: "-console:1" holds console,
// "-consoles" does not.
bool Win32App::HasOption(const char* name) const {
  std::string line = GetCommandLine();
  for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t len = std::strlen(name);
  // Every occurrence counts: "-iMap:consoleroom -console" still holds -console.
  for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
    char after = at + len < line.size() ? line[at + len] : 0;
    if (at > 0 && line[at - 1] == '-' && (after == ':' || after == ' ' || after == 0)) return true;
  }
  return false;
}

void Win32App::ReleaseInput() { AcquireDevices(false); }

void Win32App::OnCommand(int command) {
  // Closing is dealt with here and does not reach the engine; every other number, the two named
  // cases included, goes on to EngineCommand.
  switch (command) {
  case kCmdClose:
    PostQuitEvent(0);
    return;
  case kCmdFocusSwitch:
  case kCmdConsoleLineSize:
    // The terminal console has no focus or line height to switch.
    break;
  default:
    break;
  }
  EngineCommand(command);
}

void Win32App::WindowProc(const PlatformEvent& event) {
  switch (event.type) {
  case PlatformEventType::CloseRequest:
    PostQuitEvent(0);
    break;
  case PlatformEventType::Activate:
    ReleaseInput();
    SetActive(true);
    break;
  case PlatformEventType::Deactivate:
    // Headless runs have no focus to lose: they always count as active.
    if (!headless) SetActive(false);
    break;
  case PlatformEventType::KeyUp:
    engine_key_event(KeyCodeFromScancode(event.key), false);
    break;
  case PlatformEventType::KeyDown: {
    const int code = KeyCodeFromScancode(event.key);
    engine_key_event(code, true);
    // The window's text events carry no control characters: the two a typed
    // line needs come with their keys, as the system's character messages
    // give them (carriage return and backspace).
    constexpr int kReturn = 28, kPadEnter = 156, kBackspace = 14;
    if (code == kReturn || code == kPadEnter)
      KeyboardCharInput(13);
    else if (code == kBackspace)
      KeyboardCharInput(8);
    // Shortcuts compare the event's own key, not the converted code. The key has already gone to
    // the engine by now, so a shortcut does not swallow it. The inner break leaves only this loop,
    // after the first match.
    for (const Accelerator& a : kAccelerators) {
      if (a.key == event.key && a.mods == event.mods) {
        OnCommand(a.command);
        break;
      }
    }
    break;
  }
  case PlatformEventType::Text:
    // Text goes over byte by byte, so a character encoded in several bytes makes several calls.
    // The cast keeps bytes above 127 from turning negative.
    for (const char* p = event.text; *p; ++p) KeyboardCharInput(static_cast<unsigned char>(*p));
    break;
  case PlatformEventType::Resized: {
    char title[64];
    StrFormat(title, sizeof title, "Size %dx%d", event.width, event.height);
    SetPlatformWindowTitle(mainWindow, title);
    break;
  }
  default:
    break;
  }
}

namespace {

// The text as the command-line parser reads it back: plain when it holds
// nothing the parser acts on, else in quotes; a text holding both kinds of
// quote is cut into pieces, each in the quote it does not hold.
std::string QuoteForParser(const std::string& text) {
  if (text.find_first_of(" \"'-:") == std::string::npos) return text;
  if (text.find('"') == std::string::npos) return '"' + text + '"';
  if (text.find('\'') == std::string::npos) return '\'' + text + '\'';
  std::string quoted;
  size_t at = 0;
  // Each pass takes either a run of double quotes or a run without them. The text a"b'c gives "a",
  // then '"', then "b'c", joined with nothing between them.
  while (at < text.size()) {
    bool doubleQuotes = text[at] == '"';
    size_t end = doubleQuotes ? text.find_first_not_of('"', at) : text.find('"', at);
    if (end == std::string::npos) end = text.size();
    char quote = doubleQuotes ? '\'' : '"';
    quoted += quote + text.substr(at, end - at) + quote;
    at = end;
  }
  return quoted;
}

} // namespace

// Skips the program name and drops empty words. For a word starting with a dash, the name and the
// value after the first colon are quoted separately, which leaves the dash and that colon outside
// the quotes where the parser acts on them: the word -iMap:my level becomes -iMap:"my level".
std::string JoinCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word.empty()) continue;
    if (word[0] == '-') {
      size_t colon = word.find(':');
      std::string name = word.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
      word = '-' + QuoteForParser(name);
      if (colon != std::string::npos) word += ':' + QuoteForParser(std::string(argv[i] + colon + 1));
    } else {
      word = QuoteForParser(word);
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  return line;
}

int RunOlvex(int argc, char** argv) {
  InstallTerminationSignals();
  std::string line = JoinCommandLine(argc, argv);
  Win32App* app = new Win32App(line.c_str());
  // Set before Init, because the command handler that Init installs finds the application through
  // MainApp.
  MainApp = app;
  if (!app->Init()) return 0;
  int status = 0;
  for (;;) {
    PlatformEvent event;
    // A frame runs only when no event is waiting, so a burst of input is used up before the next
    // frame.
    if (PeekPlatformEvent(event)) {
      if (event.type == PlatformEventType::Quit) {
        status = event.code;
        break;
      }
      app->WindowProc(event);
    } else {
      FixedClockFrame();
      app->Frame();
    }
  }
  app->Close();
  delete app;
  MainApp = nullptr;
  return status;
}
