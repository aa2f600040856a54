#pragma once
#include "game/global/GVar.h"

// Configuration of the sound module.
extern GVarFloat gvSoundAutoplayVolume;  // "SoundAutoplayVolume" (dB)
extern GVarFloat gvSoundDopplerLevel;    // "SoundDopplerLevel"
extern GVarFloat gvSoundDistAttenuation; // "SoundDistAttenuation"
extern GVarFloat gvSoundPanningFactor;   // "SoundPanningFactor" (dB)
extern GVarInt gvSoundShowSetMode;       // "SoundShowSetMode"
extern GVarString gvVoicePath;           // "VoicePath"
extern GVarString gvStreamPath;          // "StreamPath"
extern GVarFloat gvSoundMainVolume;      // "SoundMainVolume" (0..1)
extern GVarFloat gvMusicMainVolume;      // "MusicMainVolume" (0..1)
extern GVarFloat gvVoiceMainVolume;      // "VoiceMainVolume" (0..1)

// The sound device.
extern GVarInt gvSoundStereo;       // "SoundStereo"
extern GVarInt gvSoundBits;         // "SoundBits"
extern GVarInt gvSoundFrequency;    // "SoundFrequency"
extern GVarInt gvSoundSwapChannels; // "SoundSwapChannels"
extern GVarInt gvSoundUseHardware;  // "SoundUseHardware"
extern GVarInt gvSoundChannels;     // "SoundChannels"
extern GVarInt gvSoundInit;         // "SoundInit"
extern GVarInt gvS_Show;            // "S_Show"
extern GVarInt gvS_SkipPlay;        // "S_SkipPlay"
extern GVarInt gvS_SkipUpdates;     // "S_SkipUpdates"
extern GVarInt gvS_PriorityMode;    // "S_PriorityMode"
extern GVarFloat gvS_PitchScale;    // "S_PitchScale"
extern GVarString gvS_PlayMute;     // "S_PlayMute"
