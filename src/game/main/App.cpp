/*
 * Brings the game's subsystems up, runs it one frame per call, swaps levels and tears everything
 * down again. Init opens the packs and reaches LoadFirstLevel, which sets the engine up and hands
 * over to StartLevel. Later changes go through LoadLevel, which pairs UnloadLevel with that same
 * StartLevel; Frame starts such a change before it measures time or steps the world. The netFlags
 * bits, rebuilt at each level start, decide whether Frame pauses, caps its step, reads input and
 * serves players.
 */
#include "game/main/App.h"

#include "game/actions/ActClassList.h"
#include "game/ai/AIGlobals.h"
#include "game/engine3d/OlvexEngine.h"
#include "game/filesys/FilePack.h"
#include "game/filesys/Packs.h"
#include "game/global/Check.h"
#include "game/global/Config.h"
#include "game/global/GVar.h"
#include "game/global/Language.h"
#include "game/global/Log.h"
#include "game/global/Memory.h"
#include "game/global/Random.h"
#include "game/global/SaveVars.h"
#include "game/input/InputSystem.h"
#include "game/main/AppGVars.h"
#include "game/menu/LoadingScreens.h"
#include "game/main/ViewerControls.h"
#include "game/menu/Scorer.h"
#include "game/menu/Scorers.h"
#include "game/net/Net.h"
#include "game/pyinterface/PyFunction.h"
#include "game/pyinterface/ScriptHost.h"
#include "game/sound/Ambient/PositionalSounds.h"
#include "game/sound/SoundSystem.h"
#include "game/world/World.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include <cstring>
#include <strings.h>

CApp::CApp(const char* cmd) {
  SeedRandom(static_cast<unsigned>(CalendarSeconds()));
  InitGVars();
  // The extra byte holds the terminator, and a null command line becomes an empty one, so
  // ParseCommandLine can walk the copy without a null check.
  size_t n = std::strlen(cmd ? cmd : "") + 1;
  commandLine = static_cast<char*>(MemAlloc(n));
  std::memcpy(commandLine, cmd ? cmd : "", n);
  NodesWorld = NodesWorld2D = AStar = AStar2D = nullptr;
  // The GVar's own default is 0, which would leave the first frame undrawn.
  gvDrawNextFrame = 1;
  NetDataReset();
}

CApp::~CApp() {
  NetDataFree();
  MemFree(commandLine);
  commandLine = nullptr;
  FreeScriptPools();
  SaveVarDelPrefix("");
  FreeLanguage();
  DoneGVars();
}

bool CApp::Init() {
  InitDebugLog();
  LoadConfig();
  ResetOptions();
  // Must follow ResetOptions, which sets buildLevel to 0 and would wipe out a "-build" option.
  // Coming after LoadConfig, the command line also has the later word.
  ParseCommandLine();
  LogText(0, "Debug subsystem initialized.\n");
  if (const char* note = VideoDriverNote()) LogError("Warning : %s.\n", note);
  BuildPacks();
  OpenPacks();
  double start = GetClock();
  LoadLanguage(nullptr, true);
  // Replaces just the dedicated bit and keeps the others. StartLevel later rebuilds the whole
  // value.
  netFlags = (netFlags & ~kNetDedicated) | (dedicated ? kNetDedicated : 0);
  if (!(netFlags & kNetDedicated)) CheckHardwareCaps();
  ShowConsole(!IsFullScreen());
  InitActionSets();
  InitInputDevices();
  LogText(0, "Input devices initialized.\n");
  LoadFirstLevel();
  LogPrint("Level loaded in %.2f seconds\n", GetClock() - start);
  return true;
}

void CApp::BuildPacks() {
  if (buildLevel != 0) BuildPackFile(".", "Data", buildLevel);
}

void CApp::OpenPacks() {
  // Without the Data pack none of the others is opened.
  if (!OpenPackFile("Data", "", 16384)) return;
  // The first pack that opens ends the search: the selected language, then the default language,
  // then "Voices".
  if (!OpenPackFile(gvSelectedLanguage.Str(), "", 1024) && !OpenPackFile(gvSelectedLanguage.def.Str(), "", 1024))
    OpenPackFile("Voices", "", 1024);
  OpenPackFile("Pack1", "", 1024);
  if (*gvModFileName.Str()) OpenPackFile(gvModFileName.Str(), "", 16384);
  OpenModPacks("mods");
  if (*gvModPathName.Str()) OpenModPacks(gvModPathName.Str());
}

// A server started on a map that the game's data lack (the default server
// map of a game without it) serves the first map instead of an empty level.
void CApp::ServeFirstMapIfMissing() {
  if (!NetIsServer() || strcasecmp(gvIMap.Str(), gvIMap.def.Str()) == 0) return;
  // For "Levels/FZ" the probe looks for "Levels/FZ/Map/Map3D.m3d".
  std::string map = gvIMap.Str();
  map += "/Map/Map3D.m3d";
  cFilePack probe;
  if (probe.Exist(map.c_str())) return;
  LogPrint("Server map '%s' not found: serving '%s'\n", gvIMap.Str(), gvIMap.def.Str());
  // LoadFirstLevel reads gvIMap again for the level path and for StartLevel, so the fallback has
  // to be stored here and not just logged.
  gvIMap.value.Assign(gvIMap.def.Str());
  RequestLevel(gvIMap.Str());
}

void CApp::LoadFirstLevel() {
  ServeFirstMapIfMissing();
  EngineHost host;
  host.dedicated = (netFlags & kNetDedicated) != 0;
  // These lambdas capture nothing and look MainApp up at each call, so the engine sees the new
  // names after a level change without a new host.
  host.currentLevel = [] { return MainApp->GetCurrentLevel(); };
  host.requestedLevel = [] { return MainApp->GetRequestedLevel(); };
  host.worldTimeSpeed = GetWorldTimeSpeed;
  host.viewerInput = ReadViewerControls;
  SetEngineHost(host);
  // The path is set before the engine starts, the same order LoadLevel keeps around
  // LevelInitEngine3D.
  SetLevelPath(gvIMap.Str(), "Map/Map3D.m3d", 1, 1, 1);
  InitEngine3D();
  SetEngineCallback(RenderScorers, 1);
  if (gvIsXbox.value) SetEngineCallback(DrawLoadingTip, 3);
  SetSoundGameClock([] { return MainApp->GetGameTime(); });
  SetScorerClock([] { return MainApp->GetGameTime(); });
  StartSoundSystem();
  ClearPositionalSounds();
  StartLevel(gvIMap.Str());
  EndLoadingScreen();
}

void CApp::StartLevel(const char* levelName) {
  currentLevel.Assign(levelName);
  if (requestedLevel.CompareText(levelName) != 0) requestedLevel.Assign(levelName);
  // Left set, this flag would make Frame load the level again on its next call.
  levelChangePending = false;
  // Built afresh from the present network state. A dedicated server gets both kNetDedicated and
  // kNetServer; a game without network gets 0, which Frame takes as leave to pause and to cap long
  // steps.
  netFlags = (dedicated ? kNetDedicated : 0) | (NetIsServer() ? kNetServer : 0) | (NetIsClient() ? kNetClient : 0);
  InitLevelSystems();
  // Back to the default, so that a value set during the last level does not carry over. It comes
  // before StartScripts, so the new level's scripts can still change it.
  gvDisableSkipSlot = gvDisableSkipSlot.def;
  StartScripts();
  LogText(0, "Python script subsystem initialized.\n");
}

void CApp::InitLevelSystems() {
  InitActClassList();
  LogText(0, "Action class list initialized.\n");
  CreateWorld();
  InitScorers();
  LogText(0, "Scorer initialized.\n");
}

void CApp::CreateWorld() {
  g_World = new World();
  g_World->BindGroupLogics();
  LogText(0, "World initialized.\n");
}

// Undoes StartLevel backwards: scripts, scorers, world, action classes. The world goes in two
// steps: Clear empties it while scripts, AI graphs and scorers still exist, and the object itself
// is deleted after they are closed.
void CApp::UnloadLevel() {
  StopAllRumbles();
  NetDoneBrowser();
  if (g_World) g_World->Clear();
  LogText(0, "World system clean.\n");
  StopScripts();
  LogText(0, "Python script subsystem closed.\n");
  CloseAIGraphs();
  DoneScorers();
  LogText(0, "Scorer closed.\n");
  ResetInputState();
  delete g_World;
  g_World = nullptr;
  LogText(0, "World closed.\n");
  DoneActClassList();
  LogText(0, "Action class list closed.\n");
}

void CApp::CloseAIGraphs() {
  struct Owned {
    AIOwnedObject** object;
    const char* closedLine;
  };
  // The table holds the addresses of the global pointers, so the loop can null each one after
  // deleting it. An entry that was never created is null, and deleting null does nothing.
  const Owned owned[] = {
      {&NodesWorld, "NodesWorld closed.\n"},     {&NodesWorld2D, "NodesWorld2D closed.\n"},
      {&NodesTraffic, "NodesTraffic closed.\n"}, {&NodesTrafficInDoor, "NodesTrafficInDoor closed.\n"},
      {&AStar, "AStar closed.\n"},               {&AStar2D, "AStar2D closed.\n"},
      {&VehicleGroup, "VehicleGroup closed.\n"}, {&CharGroup, "CharGroup closed.\n"},
  };
  for (const Owned& o : owned) {
    delete *o.object;
    *o.object = nullptr;
    LogText(0, o.closedLine);
  }
}

void CApp::LoadLevel(const char* levelName) {
  // The name may point into a field that the unload below rewrites.
  HeapString name(levelName);
  double start = GetClock();
  LogPrint("Loading level at '%s'...\n", name.Str());
  SetEngineCallback(nullptr, 4);
  // A quick loading screen a script left on goes with its icon.
  StopLoadingAnimation();
  UnloadLevel();
  ClearPositionalSounds();
  SoundSys->StopAll();
  SoundSys->ResetListeners();
  // Starting the same level again, in whatever letter case, keeps the engine's level data and the
  // loaded sounds; just the world, scorers and scripts are rebuilt. gvForceReload asks for the
  // full way once. The test must come before StartLevel, which overwrites currentLevel.
  if (strcasecmp(currentLevel.Str(), name.Str()) != 0 || gvForceReload.value) {
    SoundSys->StopMusic();
    SoundSys->UnloadAll();
    LevelEndEngine3D();
    SetLevelPath(name.Str(), "Map/Map3D.m3d", 1, 1, 1);
    LevelInitEngine3D();
    SetEngineCallback(RenderScorers, 1);
    gvForceReload = 0;
  } else {
    StartLoadingAnimation();
  }
  StartLevel(name.Str());
  if (NetClientRequestFullData()) LogText(0, "'Ready to build' message send to server\n");
  ProgressBarCount();
  LogPrint("Level loaded in %.2f seconds\n", GetClock() - start);
  StopLoadingAnimation();
  // Frame calls this method before it draws, so the frame that loaded the level skips its drawing
  // and then sets the flag back to 1.
  gvDrawNextFrame = 0;
}

void CApp::StepWorld(float dt) {
  if (g_World) g_World->Update(dt);
}

void CApp::Draw() { RenderEngine3D(); }

bool CApp::Frame() {
  if (levelChangePending) LoadLevel(requestedLevel.Str());
  double now = GetClock();
  clockNow = now;
  if (netFlags == 0 && !active) {
    // The clock moves on during the pause, so the time spent inactive is not played at once on
    // return.
    clockLast = now;
    return false;
  }
  float step = static_cast<float>(now - clockLast);
  // Written as a negated test so that zero, negative and NaN steps all stop here. clockLast stays
  // put, so a tiny step is added to the next one.
  if (!(step > 1e-6f)) return false;
  clockLast = now;
  // Without a network a frame of 0.5 s counts as 0.1 s and the game slows down instead of jumping.
  // Networked games keep the full time.
  if (netFlags == 0 && step > 0.1f && gvDisableSkipSlot.value == 0) step = 0.1f;
  gameTime += step;
  if (!(netFlags & kNetDedicated)) UpdateInput(step);
  if (gvDrawNextFrame.value) Draw();
  gvDrawNextFrame = 1;
  gvAfterDrawCallback.value.Execute(true);
  // Long steps are cut into slices of at most 0.1 s: 0.35 runs as 0.1, 0.1, 0.1 and the remaining
  // 0.05 below. The input actions are latched once, after the first slice.
  if (step > 0.1f) {
    StepWorld(0.1f);
    step -= 0.1f;
    LatchInputActions();
    while (step > 0.1f) {
      StepWorld(0.1f);
      step -= 0.1f;
    }
  }
  StepWorld(step);
  // The flag is set by StartLevel, so a server opened during a running level is not polled here
  // until its own level has started.
  if (NetIsServer() && (netFlags & kNetServer)) {
    if (netFlags & kNetDedicated)
      IsGameNetServer();
    else
      while (IsGameNetServer()) {
      }
  }
  // A join from a running level polls before the server's level makes this
  // a client's level.
  if (NetIsClient())
    while (NetClientPoll()) {
    }
  NetBrowserPoll();
  return true;
}

void CApp::Close() {
  // Network sessions end first, while the level they belong to still exists.
  if (NetIsServer()) NetCloseServer("");
  if (NetIsClient()) NetLeaveServer("");
  UnloadLevel();
  ClearPositionalSounds();
  StopSoundSystem();
  EndEngine3D();
  CloseInputDevices();
  LogText(0, "Input devices closed.\n");
  ClosePacks();
  SaveConfig();
  CloseLogFile();
  LogText(0, "Debug subsystem closed.\n");
}
