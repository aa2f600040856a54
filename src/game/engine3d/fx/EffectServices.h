#pragma once

// The effects the engine object starts, draws and ends each frame: mesh
// effects, trails and lens flares, and the particle settings file. Until the
// effects are built these do nothing.

void efec_malla_render();
void trails_init();
void trails_render(int textureSlot);
void trails_create_device_objects();
void trails_release_device_objects();
void trails_shutdown();
void lensflares_init();
void lensflares_render();
void lensflares_create_device_objects();
void lensflares_shutdown();
void OpenParticlesIni(const char* name, const char* extension);
