#pragma once
#include "game/engine3d/util/Cadena.h"
#include "game/global/Maths3D.h"

class AnimGrupoEntry;
class CEscena;
class CModelo;
class GVarInt;

// Registration flags of a scene or model request.
enum EscenaFlags : int {
  ESCENA_COMPARTIR = 0x1,  // later requests with equal names (and scale) share the scene
  ESCENA_AUTOINIC = 0x2,   // converted, given device objects, and the model listed and drawn
  ESCENA_USARANIM = 0x4,   // the scene's own animation becomes the model's first
  ESCENA_IGN_ESCALA = 0x8, // sharing ignores the scale
  ESCENA_LEER_SM3 = 0x10,  // the compiled cache is tried first
  ESCENA_GRABAR_SM3 = 0x20 // the compiled cache is written after a new read
};

// The most models drawn at once.
constexpr int MAX_MODELOS_RENDER = 1024;

// One registered scene; the record holds one reference of it.
struct ListaEscena {
  CEscena* Escena = nullptr;
  CCadena path;
  CCadena root;
  Vector3 scale{1, 1, 1};
  int flags = 0;
  ListaEscena* sig = nullptr;
};

// One registered model, owned by its record.
struct ListaModelo {
  CModelo* Modelo = nullptr;
  CCadena path;
  CCadena root;
  int flags = 0;
  ListaModelo* sig = nullptr;
  int IndiceRender = -1; // place in the render list, -1 when not drawn
  float sortKey = 0.0f;
};

// Creation. The scene is loaded once, or shared with ESCENA_COMPARTIR.
CModelo* crear_modelo(const char* path, const char* root, const Vector3& scale, float weldThreshold, int flags);
CModelo* create_model_unscaled(const char* path, const char* root, int flags);
CModelo* create_model_scaled(const char* path, const char* root, const Vector3& scale, int flags);
// A model to make its nodes unique: its scene's node table must run without
// gaps. The compiled cache of a level's map holds the world's floor, whose
// dummies were taken out after the nodes were numbered; a model of the map
// is then read from its source, and the world's cache is left as it is.
// Null (logged) when the model cannot be read.
CModelo* create_model_with_node_table(const char* path, const char* root, const Vector3& scale, int flags);
// A lower-detail model of `main`, created disabled for the caller to attach.
CModelo* create_lod_model(const char* path, const char* root, const Vector3& scale, CModelo* main, int flags);
// Reads an animation file for `model` and adds it to the model's group.
AnimGrupoEntry* crear_animacion(CModelo* model, const char* path, int flags);
// The registered scene that matches the request, else a new one read from
// the compiled cache or the model file. `shared` tells which.
CEscena* acquire_scene(bool* shared, const char* path, const char* root, const Vector3& scale, float weldThreshold,
                       int flags);

// Deletion.
void ModeloElim(CModelo** model, bool force);
bool EscenaElim(CEscena* scene, bool force);
void models_delete_all();

// Device and scene life.
void models_init_device_objects();
void models_delete_device_objects();
int scenes_command(int command, int a, int b, int c, int d);

// Queries.
CEscena* scene_registry_next(const CEscena* scene);
CModelo* find_model_by_name(const char* name);
void dump_scene_registry(int (*print)(const char* format, ...));
int models_render_count();
CModelo* models_render_entry(int i);

// Keeps the render list equal to the registered, enabled models.
void model_render_list_update(CModelo* model);

// Per frame: the animation pass and the model pass of each render pass.
void animate_model_list(int argument);
void render_model_list();

extern GVarInt gvR_SortModels, gvR_SortShow, gvR_SortInvert;
