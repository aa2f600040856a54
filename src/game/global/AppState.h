#pragma once
#include "game/global/GVar.h"
#include "game/global/HeapString.h"

// The running application as every other part of the game sees it: its
// clocks, the level it runs and the one asked for next, its network role and
// whether it serves without a player of its own. The application object
// (game/main/App.h) is the one implementation and is `MainApp` while it runs;
// the parts below it ask through this face and never include the application.
class CAppState {
public:
  CAppState() = default;
  virtual ~CAppState() = default;
  CAppState(const CAppState&) = delete;
  CAppState& operator=(const CAppState&) = delete;

  virtual double GetClock() = 0;
  virtual double GetGameTime() { return gameTime; }
  // Asks for a text in a modal box titled `text`; the answer stays valid until
  // the next call. Without a person to answer, the empty text.
  virtual const char* ShowDialog(const char* text) { return ""; }
  virtual void Exit() {}
  // Asks for a level change, carried out at the start of the next frame;
  // nothing is drawn until then, and a loading tip is picked for the level.
  // A name that is no folder below the game root is refused (logged, false)
  // and the current level goes on.
  virtual bool RequestLevel(const char* levelName) = 0;

  const char* GetCurrentLevel() const { return currentLevel.Str(); }
  const char* GetRequestedLevel() const { return requestedLevel.Str(); }
  bool IsLevelChangePending() const { return levelChangePending; }
  int GetNetFlags() const { return netFlags; }
  bool IsDedicated() const { return dedicated; }

protected:
  double gameTime = 0;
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

extern CAppState* MainApp;
// The application's net flags; 0 (off-line) without an application.
inline int AppNetFlags() { return MainApp ? MainApp->GetNetFlags() : 0; }

// What kind of program runs: the viewer instead of the game, the console
// edition's behaviour.
extern GVarInt gvViewer;
extern GVarInt gvIsXbox;
extern GVarInt gvIsXboxDebug;
// Two players share the screen.
extern GVarInt gvSplitScreen; // "SplitScreen"
