#pragma once
#include "game/world/FX/Elements/ElementParts.h"

// A buoy of an orbit level's flight paths: its model with a two-light
// particle system at "DF_Light", which its controller makes blink.
class cFXOrbitBoya : public FXElement {
public:
  using FXElement::FXElement;
  ~cFXOrbitBoya() override;
  bool Init() override;

  CEngParticles light;
};

// Drives the blinking of up to 4 columns of 8 buoys, so that a light runs
// down each column once every 1.25 s.
class cFXOrbitBoyaController : public MapElement {
public:
  static constexpr int kColumns = 4;  // FXORBITBOYACOLUMNS
  static constexpr int kPerColumn = 8; // FXORBITBOYACOLUMNCOUNT

  cFXOrbitBoyaController(const char* kind, const Vector3& position, const Vector3& angles);
  void Update(float dt) override;
  // Registers a buoy; a column or number out of range is refused (false). A
  // later buoy of the same place replaces the earlier one.
  bool AddBoya(int kind, int column, int number, cFXOrbitBoya* buoy);
  // The brightness of a light at blink phase e.
  static float Brightness(float e);

  cFXOrbitBoya* buoys[kColumns * kPerColumn] = {};
  int kinds[kColumns * kPerColumn] = {};
  float phases[kColumns * kPerColumn] = {};
};
