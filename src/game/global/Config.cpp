/*
 * Reads and writes settings as text lines of a name, '=', a value and a '#' comment. LoadConfig
 * splits each line, looks the name up and sets the value by the setting's kind; SaveConfig walks
 * all settings and writes those flagged GVF_SAVE in the same form, so the next load can read them.
 */
#include "game/global/Config.h"

#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
const char* kConfigName = "Olvex.cfg";
}

// Works inside the caller's buffer, so both results last only as long as it does. The comment goes
// first: "Speed = 5 # fast" gives "Speed" and "5", while "# a = b" has no '=' left and returns
// false.
bool SplitConfigLine(char* line, char** value) {
  if (char* hash = std::strchr(line, '#')) *hash = 0;
  char* eq = std::strchr(line, '=');
  if (!eq) return false;
  *eq = 0;
  *value = eq + 1;
  StrTrim(line);
  StrTrim(*value);
  return true;
}

void LoadConfig() {
  FILE* f = OpenFileResolved(kConfigName, "r");
  if (!f) {
    LogWarning("Warning : '%s' not found!\n", kConfigName);
    return;
  }
  char line[512];
  while (std::fgets(line, sizeof line, f)) {
    char* value = nullptr;
    if (!SplitConfigLine(line, &value)) continue;
    GVar* var = FindGVarInList(line);
    if (!var) {
      LogWarning("Warning : '%s' variable <%s> not found!\n", kConfigName, line);
      continue;
    }
    switch (var->kind) {
    case GVK_STRING:
    case GVK_INT:
    case GVK_FLOAT:
      if (var->SetFlag(GVF_SAVE, true)) SetGVarFromText(var, value);
      break;
    case GVK_LIST:
      // The list reads on from the same open file, and this loop resumes wherever it stops.
      static_cast<GVarList*>(var)->ReadList(f);
      break;
    default:
      // No callback is ever saved; a hand-edited line naming one is skipped.
      LogWarning("Warning : '%s' variable <%s> can not be set from the file\n", kConfigName, line);
      break;
    }
  }
  std::fclose(f);
}

namespace {

// Reads errno, so it must be called straight after the step that failed.
void WarnNotSaved() { LogCannotWrite(kConfigName, errno, "the settings of this run are not saved"); }

} // namespace

void SaveConfig() {
  AtomicFileWriter writer(kConfigName);
  FILE* f = writer.File();
  if (!f) {
    WarnNotSaved();
    return;
  }
  std::fputs("## Begin\n\n", f);
  for (GVar* v = FirstGVar(); v; v = v->next) {
    if (!(v->flags & GVF_SAVE)) continue;
    switch (v->kind) {
    case GVK_STRING:
      std::fprintf(f, "%-30s = %-32s    ### %s\n", v->name, static_cast<GVarString*>(v)->Str(), v->description);
      break;
    case GVK_INT:
      std::fprintf(f, "%-30s = %-32i    ### %s\n", v->name, static_cast<GVarInt*>(v)->value, v->description);
      break;
    case GVK_FLOAT:
      std::fprintf(f, "%-30s = %-32f    ### %s\n", v->name, static_cast<double>(static_cast<GVarFloat*>(v)->value),
                   v->description);
      break;
    case GVK_LIST:
      // Loading finds the list by this name alone; the text after '=' is not looked at there.
      std::fprintf(f, "\n\n%-30s = <begin> # %s\n", v->name, v->description);
      static_cast<GVarList*>(v)->WriteList(f);
      break;
    default:
      break;
    }
  }
  std::fputs("\n## End", f);
  if (!writer.Commit()) WarnNotSaved();
}
