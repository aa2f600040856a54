// Stand-ins for the model registry, textures, map geometry and effects:
// named empty scenes and nothing drawn. Replaced by those subsystems.
#include "game/engine3d/engine/EngineServices.h"

#include "game/engine3d/engine/ModelRegistry.h"
#include "game/engine3d/engine/Modelo.h"

MapRenderSettingsData MapRenderSettings;

// The global scene's stand-ins answer from the model registry.
CEscena* scenes_first() { return scene_registry_next(nullptr); }

// The registered scene at the index, in the registry's order.
CEscena* scenes_get(int index) {
  CEscena* scene = index >= 0 ? scenes_first() : nullptr;
  for (int i = 0; scene && i < index; ++i) scene = scene_registry_next(scene);
  return scene;
}

// The empty scene of a model registered for it, as the engine object asks.
CEscena* scenes_load(const char* path) {
  CModelo* model = create_model_unscaled(path, nullptr, ESCENA_AUTOINIC);
  return model ? model->Escena : nullptr;
}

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
