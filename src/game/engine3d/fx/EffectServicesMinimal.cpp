// Stand-ins for the mesh effects, trails, lens flares and the particle
// settings: nothing is drawn.
#include "game/engine3d/fx/EffectServices.h"

void efec_malla_render() {}
void trails_init() {}
void trails_render(int) {}
void trails_create_device_objects() {}
void trails_release_device_objects() {}
void trails_shutdown() {}
void lensflares_init() {}
void lensflares_render() {}
void lensflares_create_device_objects() {}
void lensflares_shutdown() {}
void OpenParticlesIni(const char*, const char*) {}
