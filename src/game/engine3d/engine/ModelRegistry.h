#pragma once
#include "game/global/Maths3D.h"

class CEscena;
class CModelo;
class AnimGrupoEntry;

// Registration flags of a scene or model request.
constexpr int ESCENA_COMPARTIR = 0x1;  // a later equal request gets the same scene
constexpr int ESCENA_AUTOINIC = 0x2;   // registered: conversions, device objects, render list
constexpr int ESCENA_USARANIM = 0x4;   // the scene's own animation becomes the model's first
constexpr int ESCENA_IGN_ESCALA = 0x8; // sharing ignores the scale
constexpr int ESCENA_LEER_SM3 = 0x10;  // try the compiled scene cache first
constexpr int ESCENA_GRABAR_SM3 = 0x20; // write the compiled scene cache after reading

constexpr int MAX_MODELOS_RENDER = 1024;

CModelo* crear_modelo(const char* path, const char* rootNode, const Vector3& scale, float weld, int flags);
CModelo* create_model_unscaled(const char* path, const char* rootNode, int flags);
CModelo* create_model_scaled(const char* path, const char* rootNode, const Vector3& scale, int flags);
// A disabled model read with `main`'s scene as its main level of detail.
CModelo* create_lod_model(const char* path, const char* rootNode, const Vector3& scale, CModelo* main, int flags);
// Reads an animation for the model and adds it to its group.
AnimGrupoEntry* crear_animacion(CModelo* model, const char* path, int flags);
CEscena* acquire_scene(bool* shared, const char* path, const char* rootNode, const Vector3& scale, float weld,
                       int flags);

// Deletes the model (null afterwards); with `force` a shared scene goes too.
void ModeloElim(CModelo** model, bool force);
bool EscenaElim(CEscena* scene, bool force);
void models_delete_all();

// The first registered model of exactly that name, or null.
CModelo* find_model_by_name(const char* name);
CEscena* scene_registry_next(CEscena* scene);
