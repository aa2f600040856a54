// The Olvex module's engine tools for developers and media: the console's
// input box, the model listings and preloads, and the video and music players.
#include "game/engine3d/frame/EngineInspector.h"
#include "game/engine3d/frame/Video.h"
#include "game/global/AppState.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/pyinterface/ScriptFileNames.h"
#include "game/sound/Music.h"
#include "game/world/ModelPreload.h"

namespace {

// These functions let scripts reach the engine's developer and media tools. Each one unpacks its
// Python arguments, checks file names through ScriptFileName where it takes them, and passes the
// plain C values to one engine call. Arguments that do not parse return null, Python's sign of an
// error, while a refused file name gives None and the script runs on. The table at the end is what
// InitOlvexModule adds to the Olvex module.
PyObject* OlvexDebugInput(PyObject*, PyObject* args) {
  const char* prompt;
  ScriptArgs a(args);
  if (!a.Parse("s", &prompt)) return nullptr;
  // Without an application object there is no box to show, so the script gets an empty text and
  // not None.
  return PyFromText(MainApp ? MainApp->ShowDialog(prompt) : "");
}

PyObject* OlvexModelInfo(PyObject*, PyObject* args) {
  const char* name;
  int number = 1;
  ScriptArgs a(args);
  if (!a.Parse("s|i", &name, &number)) return nullptr;
  ModelInfo(name, number);
  return PyNone();
}

PyObject* OlvexListModels(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  ListModels();
  return PyNone();
}

PyObject* OlvexPreload3DObject(PyObject*, PyObject* args) {
  const char* file;
  // Numbers the script leaves out keep these values, so a call with the file alone passes (1, 1,
  // 1).
  double x = 1.0, y = 1.0, z = 1.0;
  ScriptArgs a(args);
  if (!a.Parse("s|ddd", &file, &x, &y, &z)) return nullptr;
  if (!ScriptFileName("Preload3DObject", file)) return PyNone();
  PreloadModel(file, Vector3{ScriptFloat(x), ScriptFloat(y), ScriptFloat(z)});
  return PyNone();
}

PyObject* OlvexPreloadAnm(PyObject*, PyObject* args) {
  const char* file;
  const char* animation;
  ScriptArgs a(args);
  if (!a.Parse("ss", &file, &animation)) return nullptr;
  // The first refused name ends the test, so the animation's name is not looked at when the
  // model's name fails.
  if (!ScriptFileName("PreloadAnm", file) || !ScriptFileName("PreloadAnm", animation)) return PyNone();
  PreloadAnim(file, animation);
  return PyNone();
}

PyObject* OlvexVideoPlayer(PyObject*, PyObject* args) {
  const char* file;
  const char* command = "play";
  ScriptArgs a(args);
  if (!a.Parse("s|s", &file, &command)) return nullptr;
  if (!ScriptFileName("VideoPlayer", file)) return PyNone();
  VideoPlayer(file, command);
  return PyNone();
}

PyObject* OlvexMusicPlayer(PyObject*, PyObject* args) {
  const char* file;
  const char* command = "play";
  // The optional arguments go by position, so a script can give a value only after a command.
  double value = 0;
  ScriptArgs a(args);
  if (!a.Parse("s|sd", &file, &command, &value)) return nullptr;
  if (!ScriptFileName("MusicPlayer", file)) return PyNone();
  MusicPlayer(file, command, ScriptFloat(value));
  return PyNone();
}

} // namespace

// The entry of nulls ends the table; new functions go above it.
PyMethodDef OlvexMediaFunctions[] = {
    {"DebugInput", OlvexDebugInput, METH_VARARGS, "DebugInput(prompt): the text typed in the console's box."},
    {"ModelInfo", OlvexModelInfo, METH_VARARGS, "ModelInfo(name[,n]): logs the n-th loaded scene of the name."},
    {"ListModels", OlvexListModels, METH_VARARGS, "ListModels(): logs the loaded models and scenes."},
    {"Preload3DObject", OlvexPreload3DObject, METH_VARARGS,
     "Preload3DObject(file[,x,y,z]): loads and drops a model, leaving its caches."},
    {"PreloadAnm", OlvexPreloadAnm, METH_VARARGS, "PreloadAnm(model,anim): loads and drops a model's animation."},
    {"VideoPlayer", OlvexVideoPlayer, METH_VARARGS, "VideoPlayer(file[,cmd]): plays a video full screen."},
    {"MusicPlayer", OlvexMusicPlayer, METH_VARARGS, "MusicPlayer(file[,cmd,value]): the music stream's commands."},
    {nullptr, nullptr, 0, nullptr},
};
