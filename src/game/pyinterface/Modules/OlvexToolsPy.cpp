// The Olvex module's program services: the version text, file existence,
// the video modes of the device and the console's quick loading screen.
#include "game/engine3d/frame/D3DApp.h"
#include "game/engine3d/frame/EngineStartup.h"
#include "game/engine3d/util/ArchFile.h"
#include "game/filesys/FilePack.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/menu/LoadingScreens.h"
#include "game/pyinterface/Modules/ModuleTables.h"

namespace {

PyObject* OlvexVer(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  return PyFromText(GetVersionString());
}

// Answers 1 or 0. A refused name also gives 0, so a script cannot tell it from a missing file; the
// difference shows in the log alone.
PyObject* OlvexFileExist(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  // Data names are relative to the game's folder; any other is in no pack.
  if (!IsRelativeDataPath(name)) {
    LogError("ERROR: FileExist: '%s' is no name inside the game's folder\n", name);
    return PyLong_FromLong(0);
  }
  cFilePack file;
  return PyLong_FromLong(file.Exist(name) ? 1 : 0);
}

// The video modes belong to the device: none before the engine has one.
bool HasVideoDevice(const char* function) {
  // Callers test this before they touch the mode functions, and pass their own script name so that
  // the log tells which call came too early.
  if (g_pD3DApp) return true;
  LogError("ERROR: %s: no video device\n", function);
  return false;
}

// The arguments are not looked at. Without a device the answer is 0, which reads the same as the
// index of the first mode.
PyObject* OlvexGetVideoCurrentMode(PyObject*, PyObject*) {
  return PyLong_FromLong(HasVideoDevice("GetVideoCurrentMode") ? GetVideoCurrentMode() : 0);
}

PyObject* OlvexSetVideoCurrentMode(PyObject*, PyObject* args) {
  int index;
  ScriptArgs a(args);
  if (!a.Parse("i", &index)) return nullptr;
  // Without a device the change is logged and dropped, and the script still gets None.
  if (HasVideoDevice("SetVideoCurrentMode")) SetVideoCurrentMode(index);
  return PyNone();
}

// Two questions share this call: a negative index asks for the number of modes, an index from 0 up
// asks for the text of one mode.
PyObject* OlvexGetVideoModes(PyObject*, PyObject* args) {
  int index;
  ScriptArgs a(args);
  if (!a.Parse("i", &index)) return nullptr;
  // Both forms keep a fitting result without a device: -1 gives the count 0, while 0 or above
  // gives None in place of a text.
  if (!HasVideoDevice("GetVideoModes")) return index < 0 ? PyLong_FromLong(0) : PyNone();
  const int count = GetVideoModes(-1, nullptr);
  if (index < 0) return PyLong_FromLong(count);
  // Indices run from 0 to count - 1. With 12 modes, 11 gives the last text, while 12 is logged and
  // answered with None.
  if (index >= count) {
    LogError("ERROR: GetVideoModes: no video mode %d\n", index);
    return PyNone();
  }
  char text[256];
  GetVideoModes(index, text);
  return PyFromText(text);
}

PyObject* OlvexInitLoading(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  StartLoadingAnimation();
  return PyNone();
}

PyObject* OlvexEndLoading(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  StopLoadingAnimation();
  return PyNone();
}

} // namespace

// InitLoading and EndLoading belong together as a pair: the first starts the animation and the
// second stops it. The null row has to stay last.
PyMethodDef OlvexToolsFunctions[] = {
    {"Ver", OlvexVer, METH_VARARGS, "Ver(): version, build date and time."},
    {"FileExist", OlvexFileExist, METH_VARARGS, "FileExist(name): 1 when the packs or the disk hold the file."},
    {"GetVideoCurrentMode", OlvexGetVideoCurrentMode, METH_VARARGS, "GetVideoCurrentMode(): the mode's index."},
    {"SetVideoCurrentMode", OlvexSetVideoCurrentMode, METH_VARARGS, "SetVideoCurrentMode(i): changes the mode."},
    {"GetVideoModes", OlvexGetVideoModes, METH_VARARGS, "GetVideoModes(i): the mode's text; i<0: how many."},
    {"InitLoading", OlvexInitLoading, METH_VARARGS, "InitLoading(): the console's loading animation."},
    {"EndLoading", OlvexEndLoading, METH_VARARGS, "EndLoading(): ends the loading animation."},
    {nullptr, nullptr, 0, nullptr},
};
