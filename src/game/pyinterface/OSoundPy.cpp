// The OSound script module: loading and playing sound samples, plainly or at
// a position, and stopping or unloading all of them. Positional ambient
// sounds, music and voices join the table with their own module.
#include "game/pyinterface/ScriptModules.h"
#include "game/engine3d/util/ArchFile.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/sound/SoundSystem.h"

namespace {

// The script functions below reach the sound system through here, so a missing one meets the Check
// before the pointer is followed.
SoundSystem& Sound() {
  Check(SoundSys);
  return *SoundSys;
}

// A refused name is logged and answered with None, so the calling script runs on; null, which the
// interpreter takes as a raised exception, is returned only when the arguments don't parse.
PyObject* OSoundLoadSound(PyObject*, PyObject* args) {
  const char* file;
  ScriptArgs a(args);
  if (!a.Parse("s", &file)) return nullptr;
  // Samples are data of the game's folder, like every file a script names.
  if (!IsRelativeDataPath(file)) {
    LogError("ERROR: LoadSound: '%s' is no name inside the game's folder\n", file);
    return PyNone();
  }
  Sound().LoadPackedSample(file);
  return PyNone();
}

// The position tuple, name and volume are required. The three values after the bar are optional
// and keep their presets of 0, 0 and 1.0 when the script leaves them out.
PyObject* OSoundPlaySound(PyObject*, PyObject* args) {
  double x, y, z, volume, attenIni = 0, attenEnd = 0, doppler = 1.0;
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("(ddd)sd|ddd", &x, &y, &z, &name, &volume, &attenIni, &attenEnd, &doppler)) return nullptr;
  SoundParams p;
  p.Init();
  p.attenIni = static_cast<float>(attenIni);
  p.attenEnd = static_cast<float>(attenEnd);
  p.doppler = static_cast<float>(doppler);
  p.SetPosition(Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
  // The gain is added to the volume that Init left, so Init has to run before this line.
  p.volume += GainToMillibel(static_cast<float>(volume));
  Sound().PlayParams(name, p, nullptr);
  return PyNone();
}

PyObject* OSoundPlay(PyObject*, PyObject* args) {
  const char* name;
  double volume = 1.0, pan = 0;
  ScriptArgs a(args);
  if (!a.Parse("s|dd", &name, &volume, &pan)) return nullptr;
  // Pan is scaled by 10000 and cut to a whole number: -0.25 becomes -2500.
  Sound().PlayVolPan(name, GainToMillibel(static_cast<float>(volume)), TruncToInt(static_cast<float>(pan * 10000.0)));
  return PyNone();
}

PyObject* OSoundStopAllSounds(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  Sound().StopAll();
  return PyNone();
}

PyObject* OSoundDeleteAllSounds(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  Sound().UnloadAll();
  return PyNone();
}

// Functions without parameters are METH_VARARGS too, because NoArguments inspects the argument
// tuple. The row of nulls ends the table for the interpreter.
PyMethodDef OSoundMethods[] = {
    {"LoadSound", OSoundLoadSound, METH_VARARGS, "LoadSound(file): loads a WAV sample under its base name."},
    {"PlaySound", OSoundPlaySound, METH_VARARGS,
     "PlaySound((x,y,z),name,volume[,attenIni,attenEnd,doppler]): plays once at a position."},
    {"Play", OSoundPlay, METH_VARARGS, "Play(name[,volume,pan]): plays once; volume 0..1, pan -1..1."},
    {"StopAllSounds", OSoundStopAllSounds, METH_VARARGS, "StopAllSounds(): stops every channel."},
    {"DeleteAllSounds", OSoundDeleteAllSounds, METH_VARARGS, "DeleteAllSounds(): stops and unloads every sample."},
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

OLVEX_SCRIPT_MODULE(OSound, OSoundMethods)
