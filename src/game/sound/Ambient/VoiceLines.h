#pragma once
#include "game/global/GVar.h"

#include <cstdint>

// The characters' spoken lines: one at a time on voice channel 2, the file
// chosen by the speaker's kind, started after a delay and faded by distance;
// the conversations of channels 0 and 1 fade by distance too.
extern GVarFloat gvVoicePlayDelay;    // "VoicePlayDelay"
extern GVarFloat gvMinVoiceVolumeChat; // "MinVoiceVolumeChat"
extern GVarFloat gvMaxPoliceWarnDist;  // "MaxPoliceWarnDist"
extern GVarFloat gvWarnVoiceVolume;    // "WarnVoiceVolume"

constexpr int kVoiceLineChannel = 2;

// Opens a line of `kind` for the speaker (a file, or a generic one by the
// speaker's action class); it plays after VoicePlayDelay. False, silently,
// when the line is refused.
// The file of the `counter`th line of `kind` for a speaker of the action
// class `actClass` when the line names no file (VoicePath and a generic
// name); false for a speaker who says none.
bool GenericVoiceLineFile(const char* kind, const char* actClass, uint32_t counter, char* out, int size);
bool PlayVoiceStream(const char* speaker, const char* kind, const char* file, bool voicePath);
// Stops the line and restores the reach and level of lines.
void StopVoiceStream();
// Stops the speaker's line; one still waiting to start is cancelled.
void StopVoiceStreamOf(const char* speaker);
void UpdateVoiceChannel(int channel);
// The pending line and the conversation fades, once per world step.
void UpdateVoiceLines(float step);
// Level start: the reach and level of lines back to their defaults.
void ResetVoiceLineSettings();
