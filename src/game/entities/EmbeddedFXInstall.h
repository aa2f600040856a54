#pragma once
#include "game/entities/EmbeddedFX.h"

#include <functional>

// What a factory found for a model name: how to make the effect, empty when
// the name has none.
using EmbeddedFXMaker = std::function<EmbeddedFX*()>;

// Stops and deletes an effect that could not bind; null, for the slot.
EmbeddedFX* DiscardEffect(EmbeddedFX* fx);
// A known name replaces the slot's effect: the old one is stopped and deleted
// first, then the new one is made (null when its model lacks what it needs,
// which the maker has logged). An unknown name leaves the slot alone.
void InstallEmbeddedFX(EmbeddedFX** slot, const EmbeddedFXMaker& make);

// Makes, starts and binds an effect whose Attach takes the owner alone, then
// gives it the factory's settings.
template <class Effect, class Owner, class Settings>
EmbeddedFX* MakeAttached(Owner* owner, Settings settings) {
  auto* fx = new Effect();
  fx->Start();
  if (!fx->Attach(owner)) return DiscardEffect(fx);
  settings(*fx);
  return fx;
}
template <class Effect, class Owner>
EmbeddedFX* MakeAttached(Owner* owner) {
  return MakeAttached<Effect>(owner, [](Effect&) {});
}
