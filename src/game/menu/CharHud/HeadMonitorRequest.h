#pragma once

// A talking head a script asks the HUD monitors to show while a speech line
// is up (radio messages): the head, the message typed beneath it and the
// animation (its absolute value; a negative one starts with static). One for
// the program; the scorers' start-up empties it.
struct HeadMonitorRequest {
  static constexpr int kTextMax = 127;
  char head[kTextMax + 1] = "";
  char message[kTextMax + 1] = "";
  int animation = 0;
};
HeadMonitorRequest& PendingHeadMonitor();
// Stores the request, each text cut to 127 characters.
void SetScorerHeadMonitor(const char* head, const char* message, int animation);
