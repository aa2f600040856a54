/*
 * Defines the settings that the sound code reads through their value members, each with its name,
 * flags, default and help text. SoundDX8 reads the device settings in Init, whereas the switches
 * for skipping, muting and stealing are looked at during plays and updates. The main volume and
 * pitch scale take effect when UpdateVolumes runs.
 */
#include "game/sound/SoundGVars.h"

// SoundInstance multiplies this by 100 to compare it with a sound's volume, so -60 dB becomes
// -6000.
GVarFloat gvSoundAutoplayVolume("SoundAutoplayVolume", 0, -60.0f, "Sound autoplay volume (dB)\n");
GVarFloat gvSoundDopplerLevel("SoundDopplerLevel", 0, 1.0f, "Sound doppler effect level");
GVarFloat gvSoundDistAttenuation("SoundDistAttenuation", 0, 0.5f, "Sound distance attenuation factor");
GVarFloat gvSoundPanningFactor("SoundPanningFactor", 0, 12.0f, "Sound panning factor (dB)");
GVarInt gvSoundShowSetMode("SoundShowSetMode", 0, 0, "Sound show SetMode info");
GVarString gvVoicePath("VoicePath", 0, "Sounds/Voices/", "Voice default path");
GVarString gvStreamPath("StreamPath", 0, "Sounds/Stream/", "Stream default path");
GVarFloat gvSoundMainVolume("SoundMainVolume", GVF_SAVE | GVF_8, 1.0f, "Sound main volume (0..1)\n");
GVarFloat gvMusicMainVolume("MusicMainVolume", GVF_SAVE | GVF_8, 0.5f, "Music main volume (0..1)");
GVarFloat gvVoiceMainVolume("VoiceMainVolume", GVF_SAVE | GVF_8, 1.0f, "Voice main volume (0..1)");

GVarInt gvSoundStereo("SoundStereo", GVF_SAVE, 1, "0 = Mono, 1 = Stereo\n");
GVarInt gvSoundBits("SoundBits", GVF_SAVE, 16, "Bits (8/16)");
GVarInt gvSoundFrequency("SoundFrequency", GVF_SAVE, 44100, "Frequency (11025/22050/44100)");
GVarInt gvSoundSwapChannels("SoundSwapChannels", GVF_SAVE, 0, "0 = Normal, 1 = Swap left/right channels");
GVarInt gvSoundUseHardware("SoundUseHardware", GVF_SAVE, 1, "0 = Software only, 1 = Use hardware if available");
GVarInt gvSoundChannels("SoundChannels", GVF_SAVE, 24, "Sound channels (max. 32)");
GVarInt gvSoundInit("SoundInit", 0, 1, "Initialize sound system");
GVarInt gvS_Show("S_Show", 0, 0, "Show sound debug info on screen (0/1/2)");
GVarInt gvS_SkipPlay("S_SkipPlay", 0, 0, "Disable sound playing (0/1)");
// Sounds already playing keep the volume, pan and rate they last had.
GVarInt gvS_SkipUpdates("S_SkipUpdates", 0, 0, "Disable sound updates (0/1)");
// Any value other than 0 and 1 acts like 2.
GVarInt gvS_PriorityMode("S_PriorityMode", 0, 1, "Priority mode (0=time,1=vol,2=time&vol)");
GVarFloat gvS_PitchScale("S_PitchScale", 0, 1.0f, "Pitch scale (def. 1.0)");
GVarString gvS_PlayMute("S_PlayMute", 0, "", "Mute all sounds but those specified here");
