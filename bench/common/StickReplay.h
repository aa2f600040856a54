#pragma once

// The flights of AI-piloted ships, recorded update by update and replayed
// into the same ships in a world without AI: the reference ships fly the same
// routes at the same speeds and meet each other as often, so a benchmark's
// figure counts the AI's own work, not the flight and collisions it causes.

#include "game/entities/Vehicle/Car.h"

#include <algorithm>
#include <vector>

// What a pilot holds on the stick for one update.
struct StickInputs {
  float HRot, VRot, Acc, Str, VStr;
  bool boost;

  void Take(const VehicleControl& c) { *this = StickInputs{c.HRot, c.VRot, c.Acc, c.Str, c.VStr, c.boost}; }
  void Give(VehicleControl& c) const {
    c.HRot = HRot;
    c.VRot = VRot;
    c.Acc = Acc;
    c.Str = Str;
    c.VStr = VStr;
    c.boost = boost;
  }
};

// What an AI sets on its ship besides the stick: the traffic lane it keeps
// to.
struct LaneState {
  Vector3 Begin, End;
  float Speed;
  bool active, ignoreCollision;

  void Take(VehicleTraffic& t) { *this = LaneState{t.Begin, t.End, t.Speed, t.IsActive(), t.IgnoresCollision()}; }
  void Give(VehicleTraffic& t) const {
    t.Begin = Begin;
    t.End = End;
    t.Speed = Speed;
    t.SetActive(active);
    t.SetIgnoreCollision(ignoreCollision);
  }
};

// Every ship's inputs and lane in each update of an AI run, and how it ended
// the update: where, headed where, how fast and whether in play (an AI takes
// its ships out of play and back). An AI may steer directly instead of
// through the stick (traffic turns straight to the heading it wants and its
// lane keeps the speed): with `steersDirectly` a replayed ship flies each
// update with the heading its AI ship flew it with, from the velocity its AI
// ship started it with. An AI that puts its ships somewhere (traffic placed
// near the camera) moves them farther in one update than they fly: with
// `placeBeyond` above 0, a replayed ship that far from where its AI ship
// started an update is put there first as the AI did it, appear effect and
// all.
class FlightLog {
public:
  FlightLog(int ships, int steps, bool steersDirectly = false, float placeBeyond = 0)
      : ships_(ships), records_(size_t(ships) * size_t(steps)), steersDirectly_(steersDirectly),
        placeBeyond_(placeBeyond) {}

  // After update `step` of the AI run.
  void Record(int step, Car* const* ships) {
    Update* r = &records_[size_t(step) * size_t(ships_)];
    for (int s = 0; s < ships_; ++s, ++r) {
      Car& ship = *ships[s];
      r->stick.Take(ship.Control());
      r->lane.Take(ship.Traffic());
      r->place = ship.GetPosition();
      r->velocity = ship.GetVelocity();
      r->active = ship.IsActive();
      ship.GetAng(r->heading);
    }
  }

  // Before update `step` of the run without AI.
  void Replay(int step, Car* const* ships) {
    const Update* r = &records_[size_t(step) * size_t(ships_)];
    for (int s = 0; s < ships_; ++s, ++r) {
      Car& ship = *ships[s];
      if (placeBeyond_ > 0 && step > 0) {
        const Vector3& start = r[-ships_].place;
        Vector3 d;
        if (d.Sub(ship.GetPosition(), start).Length() > placeBeyond_) {
          ship.SetActive(false);
          ship.SetActive(true);
          ship.SetPos(start);
          ship.StartAppearEffect();
          ++placed_;
        }
      }
      if (ship.IsActive() != r->active) ship.SetActive(r->active);
      if (steersDirectly_) {
        ship.SetAng(r->heading);
        if (step > 0) ship.SetVel(r[-ships_].velocity);
      }
      r->stick.Give(ship.Control());
      r->lane.Give(ship.Traffic());
    }
  }

  // After the last update of the run without AI: the farthest a replayed ship
  // ended from where its AI flew it.
  float Drift(Car* const* ships) const {
    const Update* r = &records_[records_.size() - size_t(ships_)];
    float drift = 0;
    for (int s = 0; s < ships_; ++s, ++r) {
      Vector3 d;
      drift = std::max(drift, d.Sub(ships[s]->GetPosition(), r->place).Length());
    }
    return drift;
  }

  // How many times replayed ships were put where the AI had put them.
  long Placed() const { return placed_; }
  void ClearPlaced() { placed_ = 0; }

private:
  struct Update {
    StickInputs stick;
    LaneState lane;
    Vector3 place, heading, velocity;
    bool active;
  };

  int ships_;
  std::vector<Update> records_;
  bool steersDirectly_;
  float placeBeyond_;
  long placed_ = 0;
};
