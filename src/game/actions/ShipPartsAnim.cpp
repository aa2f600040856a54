/*
 * Turns a ship's flight state into the position of one moving part, chosen by action name: running
 * parts advance the caller's time, wrapped at the animation's length, and the others follow the
 * state directly.
 */
#include "game/actions/ShipPartsAnim.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kThreeOverFourPi = 0.23873241f;
constexpr float kThreeOverPi = 0.95492965f;
constexpr float kOneOverTwoPi = 0.15915494f;

float Run(float& time, float advance, float length) {
  time = std::fmod(time + advance, length);
  return time / length;
}

} // namespace

float ShipPartPosition(const char* action, const FlightAnimState& s, float step, float& time, float length) {
  const float a = s.thrust, w = s.turnRate, r = s.roll;
  auto is = [action](const char* name) { return std::strcmp(action, name) == 0; };
  if (length > 0) {
    if (is("Motor")) return Run(time, step * (2 * std::fabs(a) + 0.5f), length);
    // The added length keeps a small backward step from going negative in fmod: time 0.1, advance
    // -0.3 and length 2 give 1.8.
    if (is("Helix")) return Run(time, step * (a + 0.1f) * 3 + length, length);
    if (is("Loop")) return Run(time, step, length);
  }
  if (is("Boost")) return 1 - s.boostLevel;
  if (is("Flaps")) return a + 0.5f;
  if (is("VRudder")) return 0.5f - w * kThreeOverFourPi;
  if (is("Rudder")) return 0.5f + r * kThreeOverPi;
  if (is("Left")) return 0.5f - r * kThreeOverPi + w * kOneOverTwoPi;
  if (is("Right")) return 0.5f + r * kThreeOverPi + w * kOneOverTwoPi;
  // With thrust 1 and roll 0.5 the left flap gives 0.5 + 0.5 = 1 and the right stays at 0.5; roll
  // -0.5 swaps them.
  if (is("LeftFlap")) return (a + 1) / 4 + (a > 0 && r > 0 ? a * r : 0);
  if (is("RightFlap")) return (a + 1) / 4 - (a > 0 && r < 0 ? a * r : 0);
  time = 0;
  return 0;
}
