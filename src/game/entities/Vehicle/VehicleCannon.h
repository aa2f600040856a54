#pragma once
#include "game/entities/Entity.h"

class Car;

// Aims a ship's guns inside a cone around the view: off, searching (turning
// towards the best aimed ship), selecting it at once, keeping the last aim,
// or pulled by a magnet; gives the crosshair its point.
class VehicleCannon {
public:
  enum Status { Off, Search, Select, Keep, Magnet, kStatusCount };

  explicit VehicleCannon(void* owner) : target(owner) { SetAngLimit(0.05f); }
  void Update(Car& ship, float dt);
  void GetAimPoint(Vector3& point, Car& ship);
  void SetDistLimit(float value) { DistLimit = value; }
  void SetAngLimit(float angle);
  // "Can_" attributes, given without the prefix.
  bool GetSetFloat(const char* name, double* value, bool set);
  bool GetSetString(const char* name, const char** value, bool set);

  float distance = 10;
  float cosLimit = 1;
  float AngLimit = 0.05f;
  float aimX = 0, aimY = 0;
  EntityLink target;
  float Speed = 1.5f;
  float DistLimit = 20000;
  float HiAng = 0.05f, LoAng = 0.05f, DeltaAng = 0;
  float prevX = 0, prevY = 0;
  float duration = 1, startTime = 1;
  int status = Off;
  bool enabled = true;

private:
  void ClearAim(float dt);
};
