/*
 * Keeps one rumble request for each player set and passes it to the pad. A request stores
 * strengths and a duration; each update takes off the elapsed game time, clears the request when
 * it has run out or the action set rules it out, and calls the pad when a strength differs from
 * the last one reported. InitRumbles has to run first, as it gives each entry its player number.
 */
#include "game/input/Rumble.h"

#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/input/ActionSet.h"
#include "game/world/World.h"
#include "platform/input/InputDevices.h"

#include <algorithm>

GVarInt gvLogRumble("LogRumble", 0, 0, "Log the input and output to the rumble interface.");

namespace {

Rumble g_rumbles[NUM_PLAYERS_SETS];

float RequestedStrength(float v) { return v <= 0.05f ? 0.0f : std::min(v, 1.0f); }

// "####      ": one mark per tenth of the strength.
void StrengthBar(float strength, char bar[11]) {
  // The cast drops the fraction: 0.55 gives 5 marks, and 1.0 gives all 10.
  int marks = std::clamp(static_cast<int>(strength * 10), 0, 10);
  for (int i = 0; i < 10; ++i) bar[i] = i < marks ? '#' : ' ';
  bar[10] = 0;
}

} // namespace

void Rumble::Init(int playerNumber) {
  *this = Rumble{};
  player = playerNumber;
}

void Rumble::Set(float l, float r, float duration) {
  left = RequestedStrength(l);
  right = RequestedStrength(r);
  remaining = duration <= 0 ? 0.0f : std::min(duration, 30.0f);
}

// Leaves the reported strengths alone, so the next update that runs sees a difference and sends
// the zeros to the pad.
void Rumble::Stop() { left = right = remaining = 0; }

void Rumble::Update(double gameTime) {
  // A step of 0.05 s or less is put off, not lost: lastUpdate stays, so the next difference
  // includes it.
  if (gameTime <= lastUpdate + 0.05) return;
  remaining -= static_cast<float>(gameTime - lastUpdate);
  lastUpdate = gameTime;
  int set = GetCurrentActionSet();
  if (remaining <= 0 || set == SET_MENU || (gvSplitScreen.value != 0 && set == SET_INACTIVE)) {
    left = right = 0;
    remaining = 0;
  }
  bool active = left != 0 || right != 0 || reportedLeft != 0 || reportedRight != 0;
  if (active && gvLogRumble.value != 0) {
    char l[11], r[11];
    StrengthBar(left, l);
    StrengthBar(right, r);
    LogNotice("L:%s   R:%s\n", l, r);
  }
  if (left != reportedLeft || right != reportedRight)
    RumbleInputPad(player, left, right, static_cast<uint32_t>(remaining * 1000.0f));
  reportedLeft = left;
  reportedRight = right;
}

Rumble& GetRumble(int player) { return g_rumbles[player]; }

void InitRumbles() {
  for (int p = 0; p < NUM_PLAYERS_SETS; ++p) g_rumbles[p].Init(p);
}

void UpdateRumbles(double gameTime) {
  for (Rumble& r : g_rumbles) r.Update(gameTime);
}

void StopAllRumbles() {
  for (Rumble& r : g_rumbles) r.Stop();
}
