// Native callbacks that the timed events of actions name ("!Name") to
// animate and sound their entity without a script. Each reads the entity
// name, the event name (its arguments, fields split by ':') and the time.
#include "game/actions/Events/ActEventFunctions.h"

#include "game/actions/ActCtrl.h"
#include "game/entities/WithLife.h"
#include "game/filesys/CallParams.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/global/StrUtil.h"
#include "game/pyinterface/PyFunction.h"
#include "game/sound/EntitySound.h"
#include "game/sound/SoundSystem.h"
#include "game/sound/Ambient/VoiceLines.h"
#include "game/world/World.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kFieldSize = 128;
constexpr int kMaxRandomActions = 9999;

// The parameters a function reads; the others stay empty or 0.
struct EventArgs {
  char entity[kFieldSize] = "";
  char event[kFieldSize] = "";
  float time = 0;
};

// False (logged) when the stream does not hold the parameters: a script
// may run any of these with any parameters.
bool ReadArgs(cAbstractFile* params, const char* function, int count, EventArgs& a) {
  CallParams in(params, function);
  in.Name(a.entity);
  if (count > 1) in.Name(a.event);
  if (count > 2) a.time = in.Float();
  return in.Complete();
}

Entity* FindNamed(const char* name) { return g_World && *name ? g_World->FindEntity(name) : nullptr; }

// The entity of an event function; null (logged) when the world has none of
// that name. It must bear life.
WithLife* EventEntity(const char* function, const EventArgs& a) {
  Entity* e = FindNamed(a.entity);
  if (!e) {
    LogError("ERROR!:%s('%s','%s',%f):\n\tEntity Not found!\n", function, a.entity, a.event, double(a.time));
    return nullptr;
  }
  if (!e->IsType("WithLife")) {
    LogError("ERROR!:%s('%s','%s',%f):\n\tthe entity bears no life\n", function, a.entity, a.event, double(a.time));
    return nullptr;
  }
  return static_cast<WithLife*>(e);
}

cActCtrl* ControllerOf(const char* function, const EventArgs& a) {
  WithLife* e = EventEntity(function, a);
  return e ? e->GetActCtrl() : nullptr;
}

// Splits the event name at its ':' into at most `n` fields; the number of
// fields found. A name without ':' is logged and has one field.
int SplitFields(const char* function, const EventArgs& a, char* text, char** fields, int n) {
  StrCopy(text, a.event, kFieldSize);
  int count = 0;
  for (char* p = text; count < n;) {
    fields[count++] = p;
    p = std::strchr(p, ':');
    if (!p) break;
    *p++ = 0;
  }
  for (int i = count; i < n; ++i) fields[i] = nullptr;
  if (count < 2) LogError("ERROR!:%s('%s','%s',%f):\n\tNo ':' in the event name\n", function, a.entity, a.event,
                          double(a.time));
  return count;
}

float FieldNumber(const char* field) { return field ? static_cast<float>(std::atof(field)) : 0.0f; }

void AnmChangeRandomAnm(cAbstractFile* params) {
  EventArgs a;
  if (!ReadArgs(params, "AnmChangeRandomAnm", 3, a)) return;
  WithLife* e = EventEntity("AnmChangeRandomAnm", a);
  char text[kFieldSize];
  char* fields[2];
  if (!e || SplitFields("AnmChangeRandomAnm", a, text, fields, 2) < 2) return;
  // The count only makes an action name: larger ones cannot name one.
  const long asked = std::strtol(fields[1], nullptr, 10);
  const int n = asked < 0 ? 0 : asked > kMaxRandomActions ? kMaxRandomActions : static_cast<int>(asked);
  const int low = n >= 1 && e->IsType("WalkChar") && PlayerUserIndex(e) == -1 ? 1 : 0;
  const float r = static_cast<float>(Random15() & 0x7FFF) / 32767.0f;
  const int k = static_cast<int>(static_cast<float>(low) + r * static_cast<float>(n - low) - 0.001f);
  char action[kFieldSize];
  StrFormat(action, sizeof action, "%s%d", fields[0], k);
  if (cActCtrl* c = e->GetActCtrl()) c->SetAction(action, false, 1);
}

void AnmSetDefaultLoop(cAbstractFile* params) {
  EventArgs a;
  if (!ReadArgs(params, "AnmSetDefaultLoop", 2, a)) return;
  if (cActCtrl* c = ControllerOf("AnmSetDefaultLoop", a)) c->SetDefLoop(a.event, false);
}

void AnmSetAction(cAbstractFile* params) {
  EventArgs a;
  if (!ReadArgs(params, "AnmSetAction", 2, a)) return;
  if (cActCtrl* c = ControllerOf("AnmSetAction", a)) c->SetAction(a.event, false, 1);
}

void AnmStopChan(cAbstractFile* params) {
  EventArgs a;
  if (!ReadArgs(params, "AnmStopChan", 2, a)) return;
  if (cActCtrl* c = ControllerOf("AnmStopChan", a)) c->StopChannel(std::atoi(a.event));
}

void AnmCommand(cAbstractFile* params) {
  EventArgs a;
  if (!ReadArgs(params, "AnmCommand", 2, a)) return;
  if (cActCtrl* c = ControllerOf("AnmCommand", a)) c->Command(a.event);
}

void AnmSetDisplAng(cAbstractFile* params) {
  EventArgs a;
  if (!ReadArgs(params, "AnmSetDisplAng", 2, a)) return;
  WithLife* e = EventEntity("AnmSetDisplAng", a);
  if (!e) return;
  if (!e->IsType("WalkChar")) {
    LogError("ERROR!:AnmSetDisplAng('%s','%s',%f):\n\tno walking character\n", a.entity, a.event, double(a.time));
    return;
  }
  // The attribute shows the angle in degrees.
  double degrees = std::atof(a.event) * 57.29577951308232;
  e->GetSetFloat("DisplAng", &degrees, true);
}

void AnmSoundLoopEvent(cAbstractFile* params) {
  EventArgs a;
  if (!ReadArgs(params, "AnmSoundLoopEvent", 3, a)) return;
  WithLife* e = EventEntity("AnmSoundLoopEvent", a);
  if (!e) return;
  char text[kFieldSize];
  char* fields[3];
  if (SplitFields("AnmSoundLoopEvent", a, text, fields, 3) < 2) return;
  EntitySound* slot = e->GetSndInterface().GetSound(std::atoi(fields[0]));
  if (!slot) return;
  slot->volume = FieldNumber(fields[1]);
  // Without a third field the slot plays at its own pitch.
  slot->pitch = FieldNumber(fields[2]);
  if (!slot->playing) slot->PlayAt(e);
}

void AnmSoundEvent(cAbstractFile* params) {
  EventArgs a;
  if (!ReadArgs(params, "AnmSoundEvent", 3, a)) return;
  WithLife* e = EventEntity("AnmSoundEvent", a);
  if (!e) return;
  char text[kFieldSize];
  char* fields[3];
  const int n = SplitFields("AnmSoundEvent", a, text, fields, 3);
  if (n < 2 || !SoundSys) return;
  SoundParams p;
  p.Init();
  p.loop = false;
  Vector3 at;
  e->GetSoundPos(at);
  p.SetPosition(at);
  p.volume += GainToMillibel(FieldNumber(fields[1]));
  if (n > 2) p.ApplyPitch(FieldNumber(fields[2]));
  SoundSys->PlayParams(fields[0], p, nullptr);
}

void AnmSound2DEvent(cAbstractFile* params) {
  EventArgs a;
  if (!ReadArgs(params, "AnmSound2DEvent", 3, a)) return;
  if (!EventEntity("AnmSound2DEvent", a)) return;
  char text[kFieldSize];
  char* fields[4];
  if (SplitFields("AnmSound2DEvent", a, text, fields, 4) < 2 || !SoundSys) return;
  SoundParams p;
  p.Init();
  p.loop = false;
  p.volume = GainToMillibel(FieldNumber(fields[1]));
  p.pan = TruncToInt(FieldNumber(fields[3]) * 10000.0f);
  p.frequency = 1;
  p.ApplyPitch(FieldNumber(fields[2]));
  SoundSys->PlayParams(fields[0], p, nullptr);
}

void WarningPolice(cAbstractFile* params) {
  EventArgs a;
  if (!ReadArgs(params, "WarningPolice", 2, a)) return;
  PlayVoiceStream(a.entity, a.event, nullptr, true);
}

void StreamingVoice(cAbstractFile* params) {
  EventArgs a;
  if (!ReadArgs(params, "StreamingVoice", 3, a)) return;
  char text[kFieldSize];
  char* fields[3];
  if (SplitFields("StreamingVoice", a, text, fields, 3) < 2) return;
  if (!PlayVoiceStream(a.entity, "AnmStr", fields[0], false)) return;
  gvWarnVoiceVolume.value = FieldNumber(fields[1]);
  // Without a distance the line keeps the usual reach (a reach of 0 would
  // end it at once).
  if (fields[2]) gvMaxPoliceWarnDist.value = FieldNumber(fields[2]);
}

void StopStreamingVoice(cAbstractFile* params) {
  EventArgs a;
  if (!ReadArgs(params, "StopStreamingVoice", 1, a)) return;
  StopVoiceStreamOf(a.entity);
}

} // namespace

void RegisterActEventFunctions() {
  // Filed by name once, on the first call.
  static NativeCallback functions[] = {
      {"AnmChangeRandomAnm", AnmChangeRandomAnm}, {"AnmSetDefaultLoop", AnmSetDefaultLoop},
      {"AnmSetAction", AnmSetAction},             {"AnmStopChan", AnmStopChan},
      {"AnmCommand", AnmCommand},                 {"AnmSetDisplAng", AnmSetDisplAng},
      {"AnmSoundLoopEvent", AnmSoundLoopEvent},   {"AnmSoundEvent", AnmSoundEvent},
      {"AnmSound2DEvent", AnmSound2DEvent},       {"WarningPolice", WarningPolice},
      {"StreamingVoice", StreamingVoice},         {"StopStreamingVoice", StopStreamingVoice},
  };
  (void)functions;
}

namespace {
const bool g_eventFunctionsFiled = (RegisterActEventFunctions(), true);
} // namespace
