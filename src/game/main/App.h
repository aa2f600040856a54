#pragma once
#include "game/global/AppState.h"

// The application: brings the subsystems up in order, loads the first level,
// runs one frame of the whole game per call, changes levels, and shuts down in
// the reverse order. The desktop shell (Win32App) supplies clock and window.
class CApp : public CAppState {
public:
  explicit CApp(const char* commandLine);
  virtual ~CApp();

  virtual void UnloadLevel();
  virtual void StartLevel(const char* levelName);
  virtual bool Init();
  virtual bool Frame();
  virtual void Close();
  virtual void LoadLevel(const char* levelName);
  virtual void SetDedicatedMode() {}
  virtual void StepWorld(float dt);
  virtual void Draw();
  virtual bool OnOption(const char* name, const char* value);
  virtual void ResetOptions() { buildLevel = 0; }
  virtual void ShowConsole(bool show) = 0;
  virtual void ConsolePrint(const char* text, unsigned color) = 0;

  bool RequestLevel(const char* levelName) override;
  // Sets LoadMsgString to the next tip of the level's group; false when the
  // name is too short or the group has no tip.
  bool PickLoadingTip(const char* levelName);
  void ParseCommandLine();

  const char* GetCommandLine() const { return commandLine; }
  void SetActive(bool on) { active = on; }
  bool IsActive() const { return active; }
  int GetBuildLevel() const { return buildLevel; }

protected:
  void BuildPacks();
  void OpenPacks();
  void LoadFirstLevel();
  void ServeFirstMapIfMissing();
  void InitLevelSystems();
  void CreateWorld();
  void CloseAIGraphs();
  void StartServerFromOptions();

  char* commandLine = nullptr;
  double clockNow = 0;
  double clockLast = 0;
  int buildLevel = 0;
  bool active = true;
};

// A level name names the folder of the level's files: it must be a folder
// below the game root (not empty, not absolute, no ".." component). A refused
// name is logged with what asked for it.
bool IsLevelNameAccepted(const char* levelName, const char* requester);
