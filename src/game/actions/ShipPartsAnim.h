#pragma once

// What a ship's moving parts are animated from: its smoothed thrust, the
// first component of its smoothed angular velocity, the roll of its centre
// angles (radians) and the level of its boost effect.
struct FlightAnimState {
  float thrust = 0;
  float turnRate = 0;
  float roll = 0;
  float boostLevel = 0;
};

// Where on its animation a ship part named `action` stands, as a fraction of
// the animation (limited to 0..1 by the caller). The running parts ("Motor",
// "Helix", "Loop") advance `time` (seconds, within `length`) by `step`; the
// others follow the state; an unknown name stands at the start.
float ShipPartPosition(const char* action, const FlightAnimState& state, float step, float& time, float length);
