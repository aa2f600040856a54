#include "game/sound/Ambient/MusicSwitch.h"

#include "game/engine3d/core/EngineState.h"
#include "game/global/Log.h"
#include "game/global/SaveVars.h"
#include "game/global/StrUtil.h"
#include "game/sound/SoundSystem.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

GVarString gvOutRelaxMusic("OutRelaxMusic", 0, "Music/Track%d.ogg", "Relax Music path for outdoors.\n");
GVarInt gviOutRelaxMusic("iOutRelaxMusic", 0, 3, "Num of Relax Music path for outdoors.\n");
GVarFloat gvOutRelaxMusicVolume("OutRelaxMusicVolume", 0, 1.0f, "Volume of Relax Music path for outdoors.\n");
GVarString gvOutActionMusic("OutActionMusic", 0, "Music/Outdoor%d.ogg", "Action Music path for outdoors.\n");
GVarInt gviOutActionMusic("iOutActionMusic", 0, 7, "Num of Action Music path for outdoors.\n");
GVarFloat gvOutActionMusicVolume("OutActionMusicVolume", 0, 1.0f, "Volume of Action Music path for outdoors.\n");
GVarFloat gvActionMusicTimeFade("ActionMusicTimeFade", 0, 5.0f, "Time to fade off the action musics.\n");
GVarFloat gvMusicTimeChange("MusicTimeChange", 0, 15.0f, "minimun time of musicplay after the fade.\n");
GVarInt gvisActionMusic("isActionMusic", 0, 0, "Modify this value to start/end the action!\n");
GVarInt gvisActionIndoor("isActionIndoor", 0, 0, "True if the indoormap uses DinaMusic.\n");
GVarInt gvuseDynamicMusic("useDynamicMusic", 0, 1, "Uses dynamic music when set to true.\n");
GVarInt gvForceNoActionMusic("ForceNoActionMusic", 0, 0, "Deactivates the action music.\n");

namespace {

int g_mode = 0;            // M: 0 relaxed, 1 action
float g_fade = 0.00001f;   // F: a change is under way while positive
float g_hold = 0;          // H: the least time left to the current track

float ModeVolume(int mode) { return mode ? gvOutActionMusicVolume.value : gvOutRelaxMusicVolume.value; }

// A track name pattern is a setting, formatted with the track number: it may
// hold exactly one "%d" (and "%%"), so that no setting can make the format
// read what is not there.
bool IsTrackPattern(const char* p) {
  int numbers = 0;
  for (; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == 'd') ++numbers;
    else if (*p != '%') return false;
  }
  return numbers == 1;
}

void StartTrack(int mode) {
  SoundSys->SetMusicVolume(ModeVolume(mode));
  const int k = SaveVarInc(mode ? "OutMusicAction" : "OutMusicRelax", 1);
  const int count = mode ? gviOutActionMusic.value : gviOutRelaxMusic.value;
  // A count below 1 would divide by zero: one track then.
  const int n = count > 0 ? (k % count + count) % count + 1 : 1;
  const GVarString& pattern = mode ? gvOutActionMusic : gvOutRelaxMusic;
  if (!IsTrackPattern(pattern.Str())) {
    LogError("ERROR: %s must hold one %%d and no other conversion: '%s'\n", pattern.name, pattern.Str());
    return;
  }
  char name[256];
  // The setting is a text scripts may change: its %d is filled in, it is
  // never a format.
  FormatLangNumber(name, sizeof name, pattern.Str(), n);
  SoundSys->PlayMusic(name);
}

bool AlarmOn() { return g_World && g_World->Alarm().IsOn(); }

// The flight HUD's radar counts the enemies it shows.
bool EnemiesInRadar() { return gvNumEnemiesInRadar.value > 0; }

} // namespace

void UpdateMusicSwitch(float step) {
  if (bEngineDedicated || !SoundSys) return;
  int wanted;
  if (gvForceNoActionMusic.value) {
    wanted = 0;
    if (g_mode != 0) {
      g_hold = 0;
      g_fade = step;
      g_mode = 0;
    }
  } else {
    wanted = EnemiesInRadar() || AlarmOn() ? 1 : (gvisActionMusic.value ? 1 : 0);
  }
  if (g_fade > 0) {
    g_fade -= step;
    if (g_fade > 0) {
      float ratio = g_fade / gvActionMusicTimeFade.value;
      int playing = 1 - g_mode;
      if (ratio > 1) {
        ratio = 1;
        if (wanted != g_mode) {
          g_mode = wanted;
          g_fade = 0;
          playing = g_mode;
        }
      }
      SoundSys->SetMusicVolume(ratio * ModeVolume(playing));
    } else {
      SoundSys->StopMusic();
      if (wanted != g_mode) g_hold = 0;
      else StartTrack(g_mode);
    }
    return;
  }
  if (g_hold > 0) {
    g_hold -= step;
    return;
  }
  if (wanted == g_mode) return;
  g_mode = wanted;
  g_fade = wanted ? 0.00001f : gvMusicTimeChange.value;
  g_hold = gvMusicTimeChange.value;
}

void ResetMusicSwitch() {
  for (GVarInt* v : {&gvisActionMusic, &gvisActionIndoor, &gvuseDynamicMusic, &gvForceNoActionMusic}) v->value = v->def;
  g_fade = gvActionMusicTimeFade.value;
  g_hold = 0;
  g_mode = 0;
}

int GetMusicMode() { return g_mode; }
