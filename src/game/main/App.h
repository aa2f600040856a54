#pragma once
#include "game/global/HeapString.h"

// The application: brings the subsystems up in order, loads the first level,
// runs one frame of the whole game per call, changes levels, and shuts down in
// the reverse order. The desktop shell (Win32App) supplies clock and window.
class CApp {
public:
  explicit CApp(const char* commandLine);
  virtual ~CApp();
  CApp(const CApp&) = delete;
  CApp& operator=(const CApp&) = delete;

  virtual void UnloadLevel();
  virtual void StartLevel(const char* levelName);
  virtual bool Init();
  virtual bool Frame();
  virtual void Close();
  virtual void LoadLevel(const char* levelName);
  virtual void SetDedicatedMode() {}
  virtual void Exit() {}
  virtual void StepWorld(float dt);
  virtual void Draw();
  virtual bool OnOption(const char* name, const char* value);
  virtual void ResetOptions() { buildLevel = 0; }
  virtual double GetClock() = 0;
  virtual double GetGameTime() { return gameTime; }
  virtual void ShowConsole(bool show) = 0;
  virtual void ConsolePrint(const char* text, unsigned color) = 0;
  // Asks for a text in a modal box titled `text`; the answer stays valid until
  // the next call. Without a person to answer, the empty text.
  virtual const char* ShowDialog(const char* text) { return ""; }

  // Asks for a level change, carried out at the start of the next frame;
  // nothing is drawn until then, and a loading tip is picked for the level.
  // A name that is no folder below the game root is refused (logged, false)
  // and the current level goes on.
  bool RequestLevel(const char* levelName);
  // Sets LoadMsgString to the next tip of the level's group; false when the
  // name is too short or the group has no tip.
  bool PickLoadingTip(const char* levelName);
  void ParseCommandLine();

  const char* GetCommandLine() const { return commandLine; }
  const char* GetCurrentLevel() const { return currentLevel.Str(); }
  const char* GetRequestedLevel() const { return requestedLevel.Str(); }
  bool IsLevelChangePending() const { return levelChangePending; }
  int GetNetFlags() const { return netFlags; }
  void SetActive(bool on) { active = on; }
  bool IsActive() const { return active; }
  int GetBuildLevel() const { return buildLevel; }
  bool IsDedicated() const { return dedicated; }

protected:
  void BuildPacks();
  void OpenPacks();
  void LoadFirstLevel();
  void InitLevelSystems();
  void CreateWorld();
  void CloseAIGraphs();
  void StartServerFromOptions();

  char* commandLine = nullptr;
  double clockNow = 0;
  double clockLast = 0;
  double gameTime = 0;
  int buildLevel = 0;
  bool active = true;
  bool dedicated = false;
  int netFlags = 0;
  HeapString currentLevel;
  HeapString requestedLevel;
  bool levelChangePending = true;
};

// Net flag bits.
constexpr int kNetClient = 1;
constexpr int kNetServer = 2;
constexpr int kNetDedicated = 4;

extern CApp* MainApp;
// The application's net flags; 0 (off-line) without an application.
inline int AppNetFlags() { return MainApp ? MainApp->GetNetFlags() : 0; }

// A level name names the folder of the level's files: it must be a folder
// below the game root (not empty, not absolute, no ".." component). A refused
// name is logged with what asked for it.
bool IsLevelNameAccepted(const char* levelName, const char* requester);
