// The OSound script module: loading and playing sound samples, plainly or at
// a position, stopping or unloading all of them; the positional ambient
// sounds; the music and the voice channels.
#include "game/engine3d/util/ArchFile.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/pyinterface/ScriptFileNames.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/TruncateToInt.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/pyinterface/ScriptPython.h"
#include "game/sound/Ambient/PositionalSounds.h"
#include "game/sound/MusicStreams.h"
#include "game/sound/SoundSystem.h"

namespace {

// Gives scripts access to the sound system, the positional sounds and the voice streams. Each
// function parses its Python argument tuple, converts the numbers to the engine's types and units,
// makes the engine call and returns None or a plain result. A failed parse returns null, so the
// script sees an exception, while a file name refused by ScriptFileName just ends the call with
// None. Samples and music go through Sound(), which needs the global SoundSys to exist already;
// positional sounds and voices are reached through free functions and are addressed by name or by
// channel number.
SoundSystem& Sound() {
  Check(SoundSys);
  return *SoundSys;
}

PyObject* OSoundLoadSound(PyObject*, PyObject* args) {
  const char* file;
  ScriptArgs a(args);
  if (!a.Parse("s", &file)) return nullptr;
  // A refused name ends the call with None rather than an exception, so the script carries on
  // without the sample.
  if (!ScriptFileName("LoadSound", file)) return PyNone();
  Sound().LoadPackedSample(file);
  return PyNone();
}

PyObject* OSoundPlaySound(PyObject*, PyObject* args) {
  // The parser leaves the variables of omitted optional arguments untouched, so the last three
  // must hold their defaults before the parse.
  double x, y, z, volume, attenIni = 0, attenEnd = 0, doppler = 1.0;
  const char* name;
  ScriptArgs a(args);
  // The nested group makes the position one tuple: PlaySound((1,2,3), name, 0.5) parses, three
  // loose coordinates do not.
  if (!a.Parse("(ddd)sd|ddd", &x, &y, &z, &name, &volume, &attenIni, &attenEnd, &doppler)) return nullptr;
  SoundParams p;
  p.Init();
  p.attenIni = ScriptFloat(attenIni);
  p.attenEnd = ScriptFloat(attenEnd);
  p.doppler = ScriptFloat(doppler);
  p.SetPosition(Vector3{ScriptFloat(x), ScriptFloat(y), ScriptFloat(z)});
  // Millibels are logarithmic, so a gain is applied by adding it to the volume already in p. This
  // has to come after Init, which sets the starting values.
  p.volume += GainToMillibel(ScriptFloat(volume));
  Sound().PlayParams(name, p, nullptr);
  return PyNone();
}

PyObject* OSoundPlay(PyObject*, PyObject* args) {
  const char* name;
  double volume = 1.0, pan = 0;
  ScriptArgs a(args);
  if (!a.Parse("s|dd", &name, &volume, &pan)) return nullptr;
  // The script's pan of -1..1 becomes an integer of -10000..10000, so 0.25 is passed as 2500.
  Sound().PlayVolPan(name, GainToMillibel(ScriptFloat(volume)), TruncToInt(ScriptFloat(pan * 10000.0)));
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

PyObject* OSoundCreatePS(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  return PyLong_FromLong(CreatePositionalSound(name) ? 1 : 0);
}

// The value may be text or a number, so the arguments are parsed up to twice. The text form is
// tried first; if it does not parse, the sound is unknown or Attribute answers 0, the numeric form
// follows. A text value that gets that far fails the second parse and raises an exception, whereas
// a number for an unknown sound returns None.
PyObject* OSoundSetPS(PyObject*, PyObject* args) {
  const char *name, *attr, *text;
  ScriptArgs asText(args);
  if (asText.Parse("sss", &name, &attr, &text)) {
    if (PosSound* s = FindPositionalSound(name)) {
      if (int kind = s->Attribute(attr, true, &text, nullptr, nullptr)) return PyLong_FromLong(kind);
    }
  }
  // The failed text parse leaves a Python exception pending, which must be dropped before parsing
  // again, or a successful numeric call would return a result with an error set.
  PyErr_Clear();
  double number;
  ScriptArgs asNumber(args);
  if (!asNumber.Parse("ssd", &name, &attr, &number)) return nullptr;
  PosSound* s = FindPositionalSound(name);
  if (!s) return PyNone();
  // The number is passed both as a double and truncated to an integer, so Attribute can use the
  // form that suits the attribute; 2.7 arrives as 2.7 and as 2.
  int integer = TruncateToInt(number);
  return PyLong_FromLong(s->Attribute(attr, true, nullptr, &number, &integer));
}

PyObject* OSoundGetPS(PyObject*, PyObject* args) {
  const char *name, *attr;
  ScriptArgs a(args);
  if (!a.Parse("ss", &name, &attr)) return nullptr;
  PosSound* s = FindPositionalSound(name);
  if (!s) return PyNone();
  const char* text = nullptr;
  double number = 0;
  int integer = 0;
  // With the write flag false, Attribute fills one of the three outputs and its return value tells
  // which: 1 text, 2 floating point, 3 integer. Other values mean there is nothing to return, and
  // the script gets None.
  switch (s->Attribute(attr, false, &text, &number, &integer)) {
  case 1: return PyFromText(text);
  case 2: return PyFloat_FromDouble(number);
  case 3: return PyLong_FromLong(integer);
  default: return PyNone();
  }
}

PyObject* OSoundUsePS(PyObject*, PyObject* args) {
  int on;
  ScriptArgs a(args);
  if (!a.Parse("i", &on)) return nullptr;
  return PyLong_FromLong(SetAmbientSoundsEnabled(on != 0) ? 1 : 0);
}

PyObject* OSoundSetMusic(PyObject*, PyObject* args) {
  const char* file;
  double volume = 1.0;
  ScriptArgs a(args);
  if (!a.Parse("s|d", &file, &volume)) return nullptr;
  if (!ScriptFileName("SetMusic", file)) return PyNone();
  // The volume is set before the music starts, so the new piece begins at the right level.
  // Omitting it sets 1.0, which replaces an earlier SetMusicVolume.
  Sound().SetMusicVolume(ScriptFloat(volume));
  Sound().PlayMusic(file);
  return PyNone();
}

PyObject* OSoundSetMusicVolume(PyObject*, PyObject* args) {
  double volume;
  ScriptArgs a(args);
  if (!a.Parse("d", &volume)) return nullptr;
  Sound().SetMusicVolume(ScriptFloat(volume));
  return PyNone();
}

PyObject* OSoundOpenVoice(PyObject*, PyObject* args) {
  const char* file;
  int channel, voiceOver = 1;
  ScriptArgs a(args);
  if (!a.Parse("si|i", &file, &channel, &voiceOver)) return nullptr;
  if (!ScriptFileName("OpenVoice", file)) return PyNone();
  voice_open(file, channel, voiceOver != 0);
  return PyNone();
}

PyObject* OSoundPlayVoice(PyObject*, PyObject* args) {
  int channel;
  const char* text = "";
  ScriptArgs a(args);
  if (!a.Parse("i|s", &channel, &text)) return nullptr;
  voice_play(channel);
  // The text is written on each play, so a call without one replaces what SetVoiceString stored
  // for the channel.
  voice_set_user_string(channel, text);
  return PyNone();
}

PyObject* OSoundStopVoice(PyObject*, PyObject* args) {
  int channel;
  ScriptArgs a(args);
  if (!a.Parse("i", &channel)) return nullptr;
  voice_stop(channel);
  return PyNone();
}

PyObject* OSoundVoiceRemain(PyObject*, PyObject* args) {
  int channel;
  double fallback;
  ScriptArgs a(args);
  if (!a.Parse("id", &channel, &fallback)) return nullptr;
  float seconds = 0;
  // The script's own default is returned when no remaining time can be had for the channel, so the
  // caller chooses what that case looks like.
  if (!voice_get_remaining(channel, &seconds)) return PyFloat_FromDouble(fallback);
  // Rounds to the nearest millisecond by adding a half before the truncating cast: 1.2346 s
  // becomes 1235.1, then 1235, and is returned as 1.235.
  return PyFloat_FromDouble(static_cast<double>(static_cast<int>(seconds * 1000.0f + 0.5f)) * 0.001);
}

PyObject* OSoundSetVoiceVolume(PyObject*, PyObject* args) {
  int channel;
  double volume;
  ScriptArgs a(args);
  if (!a.Parse("id", &channel, &volume)) return nullptr;
  voice_set_volume(channel, ScriptFloat(volume));
  return PyNone();
}

PyObject* OSoundSetVoiceString(PyObject*, PyObject* args) {
  int channel;
  const char* text;
  ScriptArgs a(args);
  if (!a.Parse("is", &channel, &text)) return nullptr;
  voice_set_user_string(channel, text);
  return PyNone();
}

// Python looks the functions up by the names in this table; the row of nulls ends it and must stay
// last.
PyMethodDef OSoundMethods[] = {
    {"LoadSound", OSoundLoadSound, METH_VARARGS, "LoadSound(file): loads a WAV sample under its base name."},
    {"PlaySound", OSoundPlaySound, METH_VARARGS,
     "PlaySound((x,y,z),name,volume[,attenIni,attenEnd,doppler]): plays once at a position."},
    {"Play", OSoundPlay, METH_VARARGS, "Play(name[,volume,pan]): plays once; volume 0..1, pan -1..1."},
    {"StopAllSounds", OSoundStopAllSounds, METH_VARARGS, "StopAllSounds(): stops every channel."},
    {"DeleteAllSounds", OSoundDeleteAllSounds, METH_VARARGS, "DeleteAllSounds(): stops and unloads every sample."},
    {"CreatePS", OSoundCreatePS, METH_VARARGS, "CreatePS(name): a new positional sound; 1 made, 0 name taken."},
    {"SetPS", OSoundSetPS, METH_VARARGS, "SetPS(name,attr,value): sets a positional sound's attribute."},
    {"GetPS", OSoundGetPS, METH_VARARGS, "GetPS(name,attr): a positional sound's attribute."},
    {"UsePS", OSoundUsePS, METH_VARARGS, "UsePS(on): switches the positional sounds on or off."},
    {"SetMusic", OSoundSetMusic, METH_VARARGS, "SetMusic(file[,volume]): plays a music file."},
    {"SetMusicVolume", OSoundSetMusicVolume, METH_VARARGS, "SetMusicVolume(volume): the music's volume."},
    {"OpenVoice", OSoundOpenVoice, METH_VARARGS, "OpenVoice(file,channel[,voiceover]): opens a voice stream."},
    {"PlayVoice", OSoundPlayVoice, METH_VARARGS, "PlayVoice(channel[,text]): plays an opened voice."},
    {"StopVoice", OSoundStopVoice, METH_VARARGS, "StopVoice(channel): stops and closes a voice."},
    {"VoiceRemain", OSoundVoiceRemain, METH_VARARGS, "VoiceRemain(channel,default): seconds left of a voice."},
    {"SetVoiceVolume", OSoundSetVoiceVolume, METH_VARARGS, "SetVoiceVolume(channel,volume): a voice's volume."},
    {"SetVoiceString", OSoundSetVoiceString, METH_VARARGS, "SetVoiceString(channel,text): a voice's owner text."},
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

OLVEX_SCRIPT_MODULE(OSound, OSoundMethods)
