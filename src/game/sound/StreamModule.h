#pragma once
#include "game/global/GVar.h"

#include <cstdint>

class AudioStream;
struct StreamView;

// What the music and the voice files of the stream module share.

extern GVarFloat gvS_VoiceoverVolume;  // "S_VoiceoverVolume"
extern GVarFloat gvS_VoiceoverFadein;  // "S_VoiceoverFadein"
extern GVarFloat gvS_VoiceoverFadeout; // "S_VoiceoverFadeout"
extern GVarInt gvS_StreamBufferSize;   // "S_StreamBufferSize"

constexpr int kStreamPathMax = 260;
// The longest a wait for an open sleeps before the open counts as failed.
constexpr uint32_t kStreamWaitLimitMs = 5000;

uint32_t StreamNow();
// The output's mixing load in percent.
float StreamMixingLoad();
// The text of a stream error code.
const char* StreamErrorText(int code);
// Opens `path` from the packs when they hold it (`packed`, when given, is
// then set), else from the disk.
AudioStream* OpenStreamFile(const char* path, bool loop, int* error, bool* packed);
// Sleeps 10 ms at a time while `opening` answers true, at most
// kStreamWaitLimitMs; the milliseconds slept.
uint32_t WaitWhileOpening(bool (*opening)());
// Divides the frequency by TimerFreqMult when it is 2 or more.
void ApplyTimerFrequency(AudioStream& stream);
StreamView ViewOf(const AudioStream* stream);
// One line of a debug page: the stream's state and levels.
void DrawStreamLine(float x, float y, const AudioStream* stream);
void DrawVoicePage(float x, float y);

void CloseMusicForShutdown();
void ResetMusicState();
void CloseAllVoices();
