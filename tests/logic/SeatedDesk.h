#pragma once
#include "game/entities/WithLife.h"

#include <cstring>

// A desk for the office workers: an entity with life whose seat node
// "DC_Sit" lies `seatOffset` along z from it, or that has no seat at all.
class SeatedDesk : public WithLife {
public:
  SeatedDesk(const char* name, const Vector3& p, float seatOffset, bool seated = true)
      : WithLife(name, p.x, p.y, p.z), seatOffset_(seatOffset), seated_(seated) {}
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) override {
    if (!seated_ || set || std::strcmp(name, "NT_NodePos_DC_Sit") != 0) return WithLife::GetSetVector(name, x, y, z, set);
    const Vector3 seat = Seat();
    *x = seat.x;
    *y = seat.y;
    *z = seat.z;
    return true;
  }
  Vector3 Seat() const { return Vector3{position.x, position.y, position.z + seatOffset_}; }

private:
  float seatOffset_;
  bool seated_;
};
