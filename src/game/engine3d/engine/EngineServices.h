#pragma once

// What the engine object and its start-up use of the model registry,
// textures, map geometry and effects. With no model reader or map built yet
// these stand-ins keep a list of named empty scenes and draw nothing.

#include "game/engine3d/engine/Escena.h"

// Scenes registered by loading; the first one, or null.
CEscena* scenes_first();
// The registered scene at the index (in registration order), or null.
CEscena* scenes_get(int index);
// Loads (here: registers an empty scene named after) a scene file.
CEscena* scenes_load(const char* path);
int scenes_command(int command, int a, int b, int c, int d);

void render_model_list();
void animate_model_list(int flag);
void models_init_device_objects();
void models_delete_device_objects();
void models_delete_all();
void textures_release_device();
void textures_delete_all();
void add_texture_path(const char* path);
void add_texture_extension(const char* rule);
void clear_texture_paths();
void clear_texture_extensions();
int texture_path_count();

void bsp_update_camera_sector();
int GetCameraSector();
void bsp_render_debug();
void render_collision_debug();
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

// Settings of the map renderer written each frame by the engine object.
struct MapRenderSettingsData {
  int collisionDisplay = 0;
  int wireframe = 0;
  bool lightmapOnly = false;
  bool noLightmap = false;
  int floorFacesPerSquare = 80;
};
extern MapRenderSettingsData MapRenderSettings;
