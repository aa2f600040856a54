#pragma once

class FXController;

// Makes a new behaviour of one effect class.
using EffectMaker = FXController* (*)();

// A static object beside an effect class files its maker under its type id
// (1..107) for CreateFX.
struct EffectRegistration {
  EffectRegistration(unsigned id, EffectMaker maker);
};
