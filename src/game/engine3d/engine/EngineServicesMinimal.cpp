// Stand-ins for the model registry, textures, map geometry and effects:
// named empty scenes and nothing drawn. Replaced by those subsystems.
#include "game/engine3d/engine/EngineServices.h"

#include "game/global/StrUtil.h"

#include <vector>

MapRenderSettingsData MapRenderSettings;

namespace {
std::vector<CEscena*> g_scenes;
} // namespace

CEscena* scenes_first() { return g_scenes.empty() ? nullptr : g_scenes.front(); }

CEscena* scenes_get(int index) {
  return index >= 0 && index < int(g_scenes.size()) ? g_scenes[size_t(index)] : nullptr;
}

void dump_scene_registry(RegistryPrinter printer) {
  printer("\nEscenas: %d", int(g_scenes.size()));
  for (CEscena* scene : g_scenes) printer("\n  %s (%d)", scene->Name(), scene->RefCount());
  printer("\n");
}

// No lights are registered yet.
void dump_lights(RegistryPrinter printer) { printer("\nLuces:\n"); }

CEscena* scenes_load(const char* path) {
  auto* scene = new CEscena;
  scene->Nombre.Set(path);
  scene->AddRef(); // the registry's reference
  g_scenes.push_back(scene);
  return scene;
}

int scenes_command(int, int, int, int, int) { return 0; }

void scenes_release_all() {
  std::vector<CEscena*> registered;
  registered.swap(g_scenes);
  for (CEscena* scene : registered) scene->Release();
}

void render_model_list() {}
void animate_model_list(int) {}
void models_init_device_objects() {}
void models_delete_device_objects() {}
// Models own their scenes: deleting them drops the scenes they loaded.
void models_delete_all() { scenes_release_all(); }

void bsp_update_camera_sector() {}
int GetCameraSector() { return -1; }
void bsp_render_debug() {}
void render_collision_debug() {}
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
