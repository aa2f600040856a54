/*
 * Replaces the effect in an owner's slot, stopping and deleting the old one before making the new.
 */
#include "game/entities/EmbeddedFXInstall.h"

EmbeddedFX* DiscardEffect(EmbeddedFX* fx) {
  fx->Stop();
  delete fx;
  return nullptr;
}

void InstallEmbeddedFX(EmbeddedFX** slot, const EmbeddedFXMaker& make) {
  if (!make) return;
  if (*slot) *slot = DiscardEffect(*slot);
  *slot = make();
}
