// The global scene's list of scenes, answered from the model registry.
#include "game/engine3d/frame/EngineServices.h"

#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"

// The global scene is chosen among the scenes of the model registry.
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
