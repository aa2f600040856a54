#pragma once

class FXController;

// Makes a new behaviour of one effect class.
using EffectMaker = FXController* (*)();

// A static object files a maker under a type id (1..107) that has no class
// of the game's own, for CreateFX (behaviours that tests bring).
struct EffectRegistration {
  EffectRegistration(unsigned id, EffectMaker maker);
};
