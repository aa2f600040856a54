#pragma once

class FXController;

// Makes a new behaviour of one effect class.
using EffectMaker = FXController* (*)();

// A static object files a maker under a type id (1..107): every effect class
// files itself so in its own source, and tests bring behaviours of their own
// under free ids.
struct EffectRegistration {
  EffectRegistration(unsigned id, EffectMaker maker);
};

template <class T>
FXController* MakeEffect() {
  return new T;
}
