#include "game/global/GVar.h"

#include "game/global/Check.h"
#include "game/global/HashTable.h"
#include "game/global/Log.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Constant-initialised, so declarations in any translation unit may link
// themselves in during static initialisation.
GVar* g_gvarList = nullptr;
CHashTable3<GVar>* hgVar = nullptr;

bool StartsWithNoCase(const char* name, const char* prefix) {
  return strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

} // namespace

GVar::GVar(const char* n, unsigned char f, const char* d, GVarKind k)
    : next(g_gvarList), name(n), description(d ? d : ""), flags(f), kind(k) {
  g_gvarList = this;
}

bool GVar::SetFlag(unsigned bits, bool on) {
  if (IsReadOnly() && bits != GVF_READONLY) return false;
  if (on)
    flags |= bits;
  else
    flags &= ~bits;
  return true;
}

GVar* FirstGVar() { return g_gvarList; }

void InitGVars() {
  Check(hgVar==NULL);
  hgVar = new CHashTable3<GVar>(457, false);
  for (GVar* v = g_gvarList; v; v = v->next)
    if (!hgVar->Add(v->name, v, true)) FatalError("InitGVars: variable already defined: %s", v->name);
}

void DoneGVars() {
  Check(hgVar!=NULL);
  delete hgVar;
  hgVar = nullptr;
}

GVar* FindGVarInList(const char* name) {
  if (!name) return nullptr;
  for (GVar* v = g_gvarList; v; v = v->next)
    if (strcasecmp(v->name, name) == 0) return v;
  return nullptr;
}

GVar* FindGVar(const char* name) {
  if (!name) return nullptr;
  return hgVar ? hgVar->Find(name) : FindGVarInList(name);
}

const char* CompleteGVarName(const char* prefix) {
  int count = 0;
  GVar* last = nullptr;
  for (GVar* v = g_gvarList; v; v = v->next) {
    if (StartsWithNoCase(v->name, prefix)) {
      ++count;
      last = v;
    }
  }
  return count == 1 ? last->name : nullptr;
}

void ShowGVars(const char* prefix) {
  LogText(0, "\n");
  int count = 0;
  for (GVar* v = g_gvarList; v; v = v->next) {
    if (prefix && !StartsWithNoCase(v->name, prefix)) continue;
    switch (v->kind) {
    case GVK_STRING:
      LogPrint("%-30s = %-32s    ### %s\n", v->name, static_cast<GVarString*>(v)->Str(), v->description);
      break;
    case GVK_INT:
      LogPrint("%-30s = %-32i    ### %s\n", v->name, static_cast<GVarInt*>(v)->value, v->description);
      break;
    case GVK_FLOAT:
      LogPrint("%-30s = %-32f    ### %s\n", v->name, static_cast<double>(static_cast<GVarFloat*>(v)->value),
               v->description);
      break;
    case GVK_LIST:
      LogPrint("\n\n%-30s = <List of defines>                   ### %s\n", v->name, v->description);
      break;
    case GVK_CALLBACK:
      LogPrint("\n\n%-30s = <Callback function>                 ### %s\n", v->name, v->description);
      break;
    default:
      LogText(0, "??????????????????????????????????\n");
      break;
    }
    ++count;
  }
  if (prefix) LogPrint(" %d vars with \"%s\"\n", count, prefix);
}

bool SetGVarFromText(GVar* var, const char* text) {
  if (!var || !text) return false;
  switch (var->kind) {
  case GVK_STRING: {
    auto* target = static_cast<GVarString*>(var);
    if (target->maxLength > 0 && std::strlen(text) > static_cast<size_t>(target->maxLength)) {
      LogWarning("WARNING : '%s' is longer than %d characters; the default '%s' is used\n", var->name,
                 target->maxLength, target->def.Str());
      target->value.Assign(target->def.Str());
      return true;
    }
    target->value.Assign(text);
    return true;
  }
  case GVK_INT: static_cast<GVarInt*>(var)->value = std::atoi(text); return true;
  case GVK_FLOAT: static_cast<GVarFloat*>(var)->value = static_cast<float>(std::atof(text)); return true;
  default: return false;
  }
}
