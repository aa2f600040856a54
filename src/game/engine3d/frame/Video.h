#pragma once

// Full-screen video playback: one file or a "|"-separated list, looked up in
// the selected language's folder first.
constexpr int kVideoNotFound = 0;
constexpr int kVideoPlayedToEnd = 1;  // also a video that was found but could not be shown
constexpr int kVideoSkipped = 2;

int play_video(const char* names, const char* folder);
int play_video_file(const char* path, const char* folder, bool reportMissing);
// The scripts' video command: "play" (any letter case) plays the file and
// answers whether it was found; any other command is logged and answers false.
bool VideoPlayer(const char* file, const char* command);
