// The Olvex module's save variables, savegames, configuration and language
// functions, and the player-profile functions that exist on this platform
// only as fixed answers.
#include "game/engine3d/util/ArchFile.h"
#include "game/filesys/SaveGame.h"
#include "game/global/Config.h"
#include "game/global/Language.h"
#include "game/global/Log.h"
#include "game/global/SaveVars.h"
#include "game/pyinterface/Modules/ModuleTables.h"

#include <cstring>

namespace {

// Save variables, savegames, the configuration and the language strings are offered to scripts
// here as thin calls into the engine. Yes-or-no results come back as 1 or 0, and lists are built
// entry by entry with the references handled by hand. The profile, free-block and dashboard
// functions do no work: they check their arguments, log that the feature is absent and return a
// fixed answer, so scripts that call them keep running. OlvexSaveFunctions exposes them all to
// InitOlvexModule.
constexpr char kDefaultSaveDescription[] = "Tarnvelde SaveGame";
// GetFreeBlocks always answers with this. Its help text in the table below repeats the number, so
// change both together.
constexpr int kFreeBlocks = 50000;

// Scripts get the integers 1 and 0, not Python's True and False, like the other status answers of
// the module.
PyObject* PyBool01(bool value) { return PyLong_FromLong(value ? 1 : 0); }

// ---- save variables

PyObject* OlvexCreateSaveVar(PyObject*, PyObject* args) {
  const char *name, *value;
  ScriptArgs a(args);
  if (!a.Parse("ss", &name, &value)) return nullptr;
  return PyBool01(SaveVarCreate(name, value));
}

PyObject* OlvexSetSaveVar(PyObject*, PyObject* args) {
  const char *name, *value;
  ScriptArgs a(args);
  if (!a.Parse("ss", &name, &value)) return nullptr;
  return PyBool01(SaveVarSet(name, value));
}

PyObject* OlvexGetSaveVar(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  const char* value = SaveVarGet(name);
  // None marks a variable that does not exist, which a script can tell apart from one that holds
  // an empty text.
  return value ? PyFromText(value) : PyNone();
}

PyObject* OlvexIncSaveVar(PyObject*, PyObject* args) {
  const char* name;
  // Without an amount the counter goes up by one.
  int amount = 1;
  ScriptArgs a(args);
  if (!a.Parse("s|i", &name, &amount)) return nullptr;
  return PyLong_FromLong(SaveVarInc(name, amount));
}

PyObject* OlvexDelSaveVars(PyObject*, PyObject* args) {
  const char* prefix;
  ScriptArgs a(args);
  if (!a.Parse("s", &prefix)) return nullptr;
  SaveVarDelPrefix(prefix);
  return PyNone();
}

// ---- savegames and the configuration file

PyObject* OlvexSaveGameVars(PyObject*, PyObject* args) {
  const char* file;
  const char* description = kDefaultSaveDescription;
  ScriptArgs a(args);
  if (!a.Parse("s|s", &file, &description)) return nullptr;
  return PyBool01(WriteSaveGame(file, description));
}

PyObject* OlvexLoadGameVars(PyObject*, PyObject* args) {
  const char* file;
  ScriptArgs a(args);
  if (!a.Parse("s", &file)) return nullptr;
  return PyBool01(ReadSaveGame(file));
}

PyObject* OlvexGetSaveGamesList(PyObject*, PyObject* args) {
  const char* folder;
  ScriptArgs a(args);
  if (!a.Parse("s", &folder)) return nullptr;
  const std::vector<SaveGameEntry> saves = GetSaveGamesList(folder);
  // The list is made at full length with empty slots. Each slot must be filled before the list
  // reaches a script, so the loop either fills them all or drops the list.
  PyObject* list = PyList_New(static_cast<Py_ssize_t>(saves.size()));
  for (size_t i = 0; list && i < saves.size(); ++i) {
    // The N format takes over the new text's reference, so it is not released here. If the text
    // could not be made, Py_BuildValue fails too, and the one test on entry covers both cases.
    PyObject* entry = Py_BuildValue("(Ni)", PyFromText(saves[i].description), saves[i].slot);
    // Clearing the list frees the entries already stored and makes the pointer null. That ends the
    // loop and returns the failure to Python. On success PyList_SET_ITEM takes over the entry's
    // reference.
    if (!entry) Py_CLEAR(list);
    else PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), entry);
  }
  return list;
}

PyObject* OlvexSaveConfig(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  SaveConfig();
  return PyLong_FromLong(1);
}

// ---- language

PyObject* OlvexSetLanguage(PyObject*, PyObject* args) {
  const char* name;
  int force = 0;
  ScriptArgs a(args);
  if (!a.Parse("s|i", &name, &force)) return nullptr;
  // A language is a file of the Language folder.
  if (!IsRelativeDataPath(name)) {
    LogError("ERROR: SetLanguage: '%s' is no language name\n", name);
    return PyLong_FromLong(0);
  }
  // Any force other than 0 counts as yes, negative numbers included.
  return PyBool01(LoadLanguage(name, force != 0));
}

PyObject* OlvexGetLanguage(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  const char* name = GetLanguageName();
  return name ? PyFromText(name) : PyNone();
}

PyObject* OlvexGetLangStr(PyObject*, PyObject* args) {
  const char* key;
  ScriptArgs a(args);
  if (!a.Parse("s", &key)) return nullptr;
  // A missing key gives a warning in the log and an empty text, never None, so scripts can join or
  // show the result without a test.
  const char* text = GetLangStr(key);
  if (text) return PyFromText(text);
  LogWarning("STRING NOT FOUND: '%s'\n", key);
  return PyFromText("");
}

PyObject* OlvexGetLangEntries(PyObject*, PyObject* args) {
  const char* key;
  int step = 3;
  ScriptArgs a(args);
  if (!a.Parse("s|i", &key, &step)) return nullptr;
  // The length test leaves room for one more character and the closing zero: if a stem held 64
  // bytes, keys of up to 62 characters would pass. For a longer key the walk is skipped, and the
  // list is built from the stems as they were constructed.
  LangStems stems;
  // The walk takes keys shorter than its stem buffer.
  if (std::strlen(key) >= sizeof stems.stem[0] - 1)
    LogError("ERROR: GetLangEntries: the key '%.64s...' is too long\n", key);
  else
    GetLangEntries(key, step, stems);
  PyObject* list = PyList_New(0);
  for (int i = 0; list && i < stems.count; ++i) {
    PyObject* stem = PyFromText(stems.stem[i]);
    // PyList_Append takes a reference of its own, unlike PyList_SET_ITEM above, so ours is
    // released on the next line whether or not the append worked. Py_XDECREF also accepts the null
    // left by a failed text.
    if (!stem || PyList_Append(list, stem) != 0) Py_CLEAR(list);
    Py_XDECREF(stem);
  }
  return list;
}

// ---- player profiles, free blocks and the dashboard: console storage only

PyObject* OlvexProfileName(PyObject*, PyObject* args) {
  // CreateSaveProfile and DeleteProfile both lead here, so a change alters both. The name is used
  // only in the log message, and the answer is 1 although no profile is made or deleted.
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  // The message goes out in three pieces, and only the last ends the line, so nothing else should
  // be logged between them.
  LogText(kLogFault, "ERROR : ");
  LogText(kLogFault, name);
  LogText(kLogFault, " : Player Profile system not supported on PC\n");
  return PyLong_FromLong(1);
}

PyObject* OlvexSetSaveProfile(PyObject*, PyObject* args) {
  const char *path, *name;
  ScriptArgs a(args);
  if (!a.Parse("ss", &path, &name)) return nullptr;
  LogText(kLogFault, "ERROR : ");
  LogText(kLogFault, path);
  LogText(kLogFault, " , ");
  LogText(kLogFault, name);
  LogText(kLogFault, " : Player Profile system not supported on PC\n");
  return PyLong_FromLong(1);
}

PyObject* OlvexGetSavedProfilesList(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  LogText(kLogFault, "ERROR : GetSavedProfilesList not supported on PC\n");
  // An empty list and not None, so a script can loop over the answer as it is.
  return PyList_New(0);
}

PyObject* OlvexGetFreeBlocks(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  LogText(kLogFault, "ERROR : no Xbox console.\n");
  return PyLong_FromLong(kFreeBlocks);
}

PyObject* OlvexDeselectProfile(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  LogText(kLogFault, "ERROR : no Xbox console, no Profile.\n");
  return PyNone();
}

PyObject* OlvexLaunchDashboard(PyObject*, PyObject* args) {
  // The number is parsed only so that a call with wrong arguments still raises an error; its value
  // is not used.
  int ignored;
  ScriptArgs a(args);
  if (!a.Parse("i", &ignored)) return nullptr;
  LogText(kLogFault, "ERROR : no Xbox console, no Dashoboard.\n");
  // Unlike the functions that create or choose a profile, this one answers 0.
  return PyLong_FromLong(0);
}

} // namespace

// The table stands outside the unnamed namespace because InitOlvexModule, in another source file,
// has to link to it. The null entry ends it.
PyMethodDef OlvexSaveFunctions[] = {
    {"CreateSaveVar", OlvexCreateSaveVar, METH_VARARGS, "CreateSaveVar(name,default): 1 created, 0 it exists."},
    {"SetSaveVar", OlvexSetSaveVar, METH_VARARGS, "SetSaveVar(name,text): sets a save variable."},
    {"GetSaveVar", OlvexGetSaveVar, METH_VARARGS, "GetSaveVar(name): the text or None."},
    {"IncSaveVar", OlvexIncSaveVar, METH_VARARGS, "IncSaveVar(name[,amount]): the counter's new value."},
    {"DelSaveVars", OlvexDelSaveVars, METH_VARARGS, "DelSaveVars(prefix): deletes the variables so named."},
    {"SaveGameVars", OlvexSaveGameVars, METH_VARARGS, "SaveGameVars(file[,description]): 1 written, 0 not."},
    {"LoadGameVars", OlvexLoadGameVars, METH_VARARGS, "LoadGameVars(file): 1 read, 0 not."},
    {"GetSaveGamesList", OlvexGetSaveGamesList, METH_VARARGS, "GetSaveGamesList(folder): [(description,slot)]."},
    {"SaveConfig", OlvexSaveConfig, METH_VARARGS, "SaveConfig(): writes the configuration file."},
    {"SetLanguage", OlvexSetLanguage, METH_VARARGS, "SetLanguage(name[,force]): 1 loaded, 0 not."},
    {"GetLanguage", OlvexGetLanguage, METH_VARARGS, "GetLanguage(): the loaded language or None."},
    {"GetLangStr", OlvexGetLangStr, METH_VARARGS, "GetLangStr(key): the text of the key."},
    {"GetLangEntries", OlvexGetLangEntries, METH_VARARGS, "GetLangEntries(key[,step]): the key stems that follow."},
    {"CreateSaveProfile", OlvexProfileName, METH_VARARGS, "CreateSaveProfile(name): no profiles on this platform."},
    {"DeleteProfile", OlvexProfileName, METH_VARARGS, "DeleteProfile(name): no profiles on this platform."},
    {"SetSaveProfile", OlvexSetSaveProfile, METH_VARARGS, "SetSaveProfile(path,name): no profiles here."},
    {"GetSavedProfilesList", OlvexGetSavedProfilesList, METH_VARARGS, "GetSavedProfilesList(): empty here."},
    {"GetFreeBlocks", OlvexGetFreeBlocks, METH_VARARGS, "GetFreeBlocks(): 50000 on this platform."},
    {"DeselectProfile", OlvexDeselectProfile, METH_VARARGS, "DeselectProfile(): no profiles on this platform."},
    {"LaunchDashboard", OlvexLaunchDashboard, METH_VARARGS, "LaunchDashboard(n): no dashboard on this platform."},
    {nullptr, nullptr, 0, nullptr},
};
