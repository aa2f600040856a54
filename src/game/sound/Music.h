#pragma once

// The music stream: one music file at a time, with its own volume, a main
// volume over it and a fade towards a target volume.

// Plays "%s%s" of folder and file; the file already playing only resumes.
// Answers whether it plays.
bool music_play(const char* file, const char* folder);
void music_pause(bool pause);
bool music_close();
void music_set_volume(float volume);
void music_set_main_volume(float volume);
void music_fade_to(float target, float speed);
// Lowers (or restores) the music under the voices: the ducking level glides
// to `target` at `speed` per second.
void music_voiceover(float target, float speed);
// The per-frame step: starts a stream that has opened, moves the levels by
// the engine's frame step and draws the debug pages.
bool music_update();

// The scripts' music command (also the sound system's): "play", "pause",
// "stop", "volume", "mainvol" and "fadeout" (any letter case) with the file
// and the value they need. Other commands are logged and answer false.
bool MusicPlayer(const char* file, const char* command, float value);
