#pragma once
#include "game/main/App.h"

#include <cstdint>
#include <memory>
#include <string>

class InstanceLock;
struct PlatformWindow;
struct PlatformEvent;

// The desktop half of the application: the main window and its events, the
// console flag, the clock, and the installation's language setting.
class Win32App : public CApp {
public:
  explicit Win32App(const char* commandLine);
  ~Win32App() override;

  bool Init() override;
  bool Frame() override;
  void Close() override;
  void SetDedicatedMode() override;
  void Exit() override;
  bool OnOption(const char* name, const char* value) override;
  void ResetOptions() override;
  double GetClock() override;
  void ShowConsole(bool show) override;
  void ConsolePrint(const char* text, unsigned color) override;
  const char* ShowDialog(const char* text) override;

  // The window procedure: reacts to one event of the main window.
  void WindowProc(const PlatformEvent& event);
  // Whether the command line holds "-name" (name in lower case).
  bool HasOption(const char* name) const;
  bool IsConsoleOn() const { return console; }
  // A menu or accelerator command of the main window.
  void OnCommand(int command);

private:
  void CreateMainWindow();
  void ReleaseInput();

  PlatformWindow* mainWindow = nullptr;
  // The marker the launchers look for while the game runs.
  std::unique_ptr<InstanceLock> running;
  bool console = false;
  bool headless = false;
  bool clockStarted = false;
  bool hasPerfCounter = false;
  int64_t perfFrequency = 0;
  int64_t perfStart = 0;
  uint32_t tickStart = 0;
};

// Runs the program: creates the application, loops over events and frames,
// and answers the exit status.
int RunOlvex(int argc, char** argv);
// Joins the words a shell split back into one command line, quoting names and
// values so that the command-line parser gets every word back as typed.
std::string JoinCommandLine(int argc, char** argv);
