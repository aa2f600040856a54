#include "game/engine3d/fx/Flare.h"

#include "game/engine3d/texture/LevelIni.h"

Flare::Flare() : ObjBase3D(kClase) {
  width = height = LevelSettings().flares.defaultSize;
}

void Flare::CreateGraphic(const char* image, const char* opacity, int orig, int dest, unsigned char alpha) {
  graphic.image.Set(image);
  graphic.opacity.Set(opacity);
  graphic.orig = orig;
  graphic.dest = dest;
  graphic.alpha = alpha;
}
