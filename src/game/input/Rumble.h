#pragma once

class GVarInt;

// A player's request for pad rumble: left and right strengths 0..1 for a
// duration. The input update ages it and hands it to the player's pad.
class Rumble {
public:
  void Init(int playerNumber);
  // Strengths at or below 0.05 count as 0; strengths are kept in 0..1 and
  // the duration in 0..30 s.
  void Set(float left, float right, float duration);
  void Stop();
  // `gameTime` is the application's game time in seconds.
  void Update(double gameTime);

  int player = 0;
  float reportedLeft = 0, reportedRight = 0;
  float left = 0, right = 0;
  double lastUpdate = 0;
  float remaining = 0;
};

Rumble& GetRumble(int player);
void InitRumbles();
void UpdateRumbles(double gameTime);

// "LogRumble": logs each update's strengths as two bars.
extern GVarInt gvLogRumble;
