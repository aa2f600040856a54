/*
 * Splits the command line into "-name:value" options in one pass and applies each as soon as it
 * ends, so their order matters. With "-iMap:Levels/X -server" the server starts on that map; the
 * other way round it has already started on "Levels/FZ". OnOption tries the GVars first and then
 * its own switches.
 */
#include "game/engine3d/OlvexEngine.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/main/App.h"
#include "game/main/AppGVars.h"
#include "game/net/Net.h"
#include "game/world/World.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Leaves out the terminator, hence the + 1 on the buffers.
constexpr int kOptionChars = 255;

// Appends a character unless the buffer is full; over-long names and values
// are cut to 255 characters, and `cut` says so.
void Store(char* buffer, int& length, bool& cut, char c) {
  if (length < kOptionChars) {
    buffer[length++] = c;
    buffer[length] = 0;
  } else {
    cut = true;
  }
}

// Options that the window creation reads from the command line itself.
bool IsWindowOption(const char* name) { return strcasecmp(name, "widewindow") == 0; }

} // namespace

void CApp::ParseCommandLine() {
  LogPrint("Command Line : %s\n", commandLine);
  enum Mode { None, Name, Value } mode = None;
  char quote = 0;
  char name[kOptionChars + 1] = "", value[kOptionChars + 1] = "";
  int nameLen = 0, valueLen = 0;
  bool nameCut = false, valueCut = false;
  auto clear = [&]() {
    name[0] = value[0] = 0;
    nameLen = valueLen = 0;
    nameCut = valueCut = false;
  };
  // In mode None the character is dropped, so text before the first dash has no effect.
  auto store = [&](char c) {
    if (mode == Name) Store(name, nameLen, nameCut, c);
    else if (mode == Value) Store(value, valueLen, valueCut, c);
  };
  auto apply = [&]() {
    if (nameLen > 0) {
      if (nameCut || valueCut) LogError("WARNING : option '-%s' is longer than %d characters and was cut\n", name, kOptionChars);
      if (!OnOption(name, value) && !IsWindowOption(name))
        LogError("WARNING : unknown option '-%s' ignored\n", name);
    }
    clear();
    mode = None;
  };
  for (const char* p = commandLine; *p; ++p) {
    char c = *p;
    // Blanks, dashes, colons and the other kind of quote are plain text here: -iMap:"Levels/My
    // Map" gives the value Levels/My Map.
    if (quote) {
      if (c == quote) quote = 0;
      else store(c);
      continue;
    }
    switch (c) {
    case ' ': apply(); break;
    case '"':
    case '\'': quote = c; break;
    case '-':
      clear();
      mode = Name;
      break;
    case ':':
      value[0] = 0;
      valueLen = 0;
      valueCut = false;
      mode = Value;
      break;
    default: store(c); break;
    }
  }
  // The last option has no blank after it to apply it.
  apply();
}

bool CApp::OnOption(const char* name, const char* value) {
  GVar* var = FindGVar(name);
  if (var && (var->flags & GVF_CMDLINE)) {
    // A command-line GVar needs a value; "-debug" alone leaves it unchanged.
    if (!value || !*value) {
      LogWarning("WARNING : option '-%s' needs a value\n", name);
      return true;
    }
    var->SetFlag(GVF_READONLY, false);
    // A refused map still counts as handled, so gvIMap keeps its value and no unknown option is
    // reported.
    if (var == &gvIMap && !IsLevelNameAccepted(value, "-iMap")) return true;
    SetGVarFromText(var, value);
    return true;
  }
  if (strcasecmp(name, "build") == 0) {
    // "-build" gives 1 and "-build:3" gives 3. Text that is no number gives 0, which BuildPacks
    // takes as no build.
    buildLevel = (value && *value) ? std::atoi(value) : 1;
    return true;
  }
  if (strcasecmp(name, "dedicated") == 0) {
    StartServerFromOptions();
    dedicated = true;
    SetDedicatedMode();
    return true;
  }
  if (strcasecmp(name, "server") == 0) {
    if (strcasecmp(gvIMap.Str(), gvIMap.def.Str()) == 0) {
      LogPrint("Using default server map\n");
      gvIMap.value.Assign("Levels/FZ");
      gvServerMapList.value.Assign("['FZ']");
    }
    LogPrint("Init Server at %s\n", gvIMap.Str());
    StartServerFromOptions();
    return true;
  }
  return false;
}

void CApp::StartServerFromOptions() {
  // The mask keeps the port in 16 bits: 28086 stays as it is, 65537 would become 1.
  NetInitServer(gvIMap.Str(), gvDefaultMaxPlayersOnServer.value, gvDefaultServerPort.value & 0xFFFF);
}
