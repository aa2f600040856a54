// The scene and model registry at its least: scenes shared by path, root
// node and scale, models listed while registered and enabled, deletion by
// reference count. Device objects and the sorted model pass come with the
// model renderer.
#include "game/engine3d/engine/ModelRegistry.h"

#include "game/engine3d/engine/AnimGrupo.h"
#include "game/engine3d/engine/EngineServices.h"
#include "game/engine3d/engine/Escena.h"
#include "game/engine3d/engine/M3DCache.h"
#include "game/engine3d/engine/M3DReader.h"
#include "game/engine3d/engine/Modelo.h"
#include "game/engine3d/engine/Nodo3D.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/Log.h"

#include <cstring>
#include <strings.h>

// The registry's record of a model, reachable from it as `registro`. IndiceRender is its slot in
// g_render, or -1 while it is not listed there.
struct ListaModelo {
  CModelo* Modelo = nullptr;
  int flags = 0;
  ListaModelo* sig = nullptr;
  int IndiceRender = -1;
};

namespace {

// One loaded scene with the request that produced it, which later requests are compared with. Each
// record holds one reference on its scene.
struct ListaEscena {
  CEscena* Escena = nullptr;
  CCadena path, root;
  Vector3 scale{1, 1, 1};
  int flags = 0;
  ListaEscena* sig = nullptr;
};

ListaEscena* g_scenes = nullptr;
ListaModelo* g_models = nullptr;
// Kept dense: slots 0 to g_renderCount - 1 are the enabled registered models, in no fixed order.
ListaModelo* g_render[MAX_MODELOS_RENDER];
int g_renderCount = 0;

// Null and empty names are the same and match only each other; otherwise case is ignored.
bool NamesMatch(const char* a, const char* b) {
  const bool emptyA = !a || !*a, emptyB = !b || !*b;
  if (emptyA || emptyB) return emptyA && emptyB;
  return strcasecmp(a, b) == 0;
}

template <class T>
void Append(T*& head, T* record) {
  // Walking the links themselves, not the records, makes an empty list no special case.
  T** tail = &head;
  while (*tail) tail = &(*tail)->sig;
  *tail = record;
}

// Detaches the first matching record and hands it to the caller, who must delete it; null when
// none matches.
template <class T, class Pred>
T* Unlink(T*& head, Pred match) {
  for (T** p = &head; *p; p = &(*p)->sig)
    if (match(*p)) {
      T* found = *p;
      *p = found->sig;
      found->sig = nullptr;
      return found;
    }
  return nullptr;
}

// Brings the model's place in g_render into line with its enabled state. It does nothing for an
// unregistered model or when both already agree.
void UpdateRenderList(CModelo* model) {
  ListaModelo* lm = model->registro;
  if (!lm) return;
  if (!model->IsEnable() && lm->IndiceRender >= 0) {
    const int i = lm->IndiceRender;
    ENG_CHECK(g_render[i] == lm);
    // The last entry fills the hole: removing A from A, B, C leaves C, B, with C now at index 0.
    g_render[i] = g_render[--g_renderCount];
    g_render[i]->IndiceRender = i;
    // Must come after the line above: when the removed model was the last entry, that line has
    // just written its old index back.
    lm->IndiceRender = -1;
  } else if (model->IsEnable() && lm->IndiceRender < 0) {
    ENG_CHECK(g_renderCount < MAX_MODELOS_RENDER);
    lm->IndiceRender = g_renderCount;
    g_render[g_renderCount++] = lm;
  }
}

void DestroyRecord(ListaModelo* lm) {
  ENG_CHECK(lm->flags & ESCENA_AUTOINIC);
  ENG_CHECK(lm->Modelo);
  // Disabling comes while registro is still set, because UpdateRenderList ignores a model without
  // its record and would leave the slot in use.
  lm->Modelo->Disable();
  lm->Modelo->registro = nullptr;
  delete lm->Modelo;
  delete lm;
}

}  // namespace

void CModelo::SetEnabled(bool on) {
  // An unchanged state returns early, so visibility is reset only on a real change.
  if ((enabled != 0) == on) return;
  enabled = on ? 1 : 0;
  visibility = MODEL_NOT_VISIBLE;
  UpdateRenderList(this);
}

// Answers a registered scene that matches the request, or reads and registers a new one. `shared`
// tells which. The only reference added here is the registry's, so a caller that keeps the scene
// must take its own.
CEscena* acquire_scene(bool* shared, const char* path, const char* rootNode, const Vector3& scale, float weld,
                       int flags) {
  ENG_CHECK(path && shared);
  if (flags & ESCENA_COMPARTIR) {
    for (ListaEscena* le = g_scenes; le; le = le->sig) {
      // Both sides must allow sharing: a scene registered without ESCENA_COMPARTIR is not handed
      // out again.
      if (!(le->flags & ESCENA_COMPARTIR) || !NamesMatch(le->path.Str(), path) ||
          !NamesMatch(le->root.Str(), rootNode))
        continue;
      if (!(flags & ESCENA_IGN_ESCALA) &&
          (le->scale.x != scale.x || le->scale.y != scale.y || le->scale.z != scale.z))
        continue;
      *shared = true;
      eng_debug_printf("  [%s]", "compartido");
      return le->Escena;
    }
  }
  *shared = false;
  // A cache that gives no scene falls back to reading the source file.
  CEscena* scene = (flags & ESCENA_LEER_SM3) ? Load_SM3(path) : nullptr;
  const bool fromCache = scene != nullptr;
  if (!scene) scene = lee_M3D(path, rootNode ? rootNode : "");
  auto* le = new ListaEscena;
  le->Escena = scene;
  le->path.Set(path);
  le->root.Set(rootNode ? rootNode : "");
  le->scale = scale;
  le->flags = flags;
  scene->AddRef();
  Append(g_scenes, le);
  // The cache is written below after scaling, box and conversion, so a scene read from it must not
  // go through them again.
  if (!fromCache) {
    scene->UmbralUnirVert = weld;
    scene->ApplyScale(scale);
    scene->CalcBBox(&scene->bbox, true);
    if (flags & ESCENA_AUTOINIC) {
      // Conversion comes before the blend weights, and the cache is saved after both so that it
      // holds the finished scene.
      scene->Command(ESC_TO_D3D, 0, 0, 0, 0);
      scene->Command(ESC_BLEND_WEIGHTS, 0, 0, 0, 0);
      if (flags & ESCENA_GRABAR_SM3) Save_SM3(path, scene);
    }
  }
  return scene;
}

CModelo* crear_modelo(const char* path, const char* rootNode, const Vector3& scale, float weld, int flags) {
  auto* model = new CModelo;
  eng_debug_printf("\ncrear_modelo(): '%s'", path);
  bool shared = false;
  CEscena* scene = acquire_scene(&shared, path, rootNode, scale, weld, flags);
  // The name comes from the scene, so models that share one scene start with the same name.
  model->Nombre.Set(path_find_name(scene->Name()));
  model->sceneScale = scale;
  ENG_CHECK(scene->primero);
  model->SetScene(scene);
  if ((flags & ESCENA_USARANIM) && scene->animM3D) model->AddAnim(scene, "");
  // Without ESCENA_AUTOINIC the model gets no record: it is not found by name, not put in
  // g_render, and not deleted by models_delete_all.
  if (flags & ESCENA_AUTOINIC) {
    auto* lm = new ListaModelo;
    lm->Modelo = model;
    lm->flags = flags;
    model->registro = lm;
    Append(g_models, lm);
    UpdateRenderList(model);
  }
  return model;
}

CModelo* create_model_unscaled(const char* path, const char* rootNode, int flags) {
  return crear_modelo(path, rootNode, Vector3{1, 1, 1}, -1.0f, flags);
}

CModelo* create_model_scaled(const char* path, const char* rootNode, const Vector3& scale, int flags) {
  return crear_modelo(path, rootNode, scale, -1.0f, flags);
}

CModelo* create_lod_model(const char* path, const char* rootNode, const Vector3& scale, CModelo* main, int flags) {
  // A global that passes the main scene to the reader; it is set for this one read and cleared so
  // that later reads do not see it.
  lee_M3D_MainLOD = main->Escena;
  CModelo* lod = create_model_scaled(path, rootNode, scale, flags);
  lee_M3D_MainLOD = nullptr;
  lod->Disable();
  return lod;
}

AnimGrupoEntry* crear_animacion(CModelo* model, const char* path, int flags) {
  CEscena* base = model->Escena;
  ENG_CHECK(base);
  eng_debug_printf("\ncrear_animacion(): '%s'", path);
  // Set only around the read, like the main scene of a level of detail. Root node, scale and weld
  // threshold are taken from the model so that the animation matches its scene.
  lee_M3D_Estatica = base;
  bool shared = false;
  CEscena* anim = acquire_scene(&shared, path, base->rootNodeName.Str(), model->sceneScale, base->UmbralUnirVert,
                                flags);
  lee_M3D_Estatica = nullptr;
  ENG_CHECK(anim && anim->animM3D);
  model->AddAnim(anim, "");
  // The animation just added is the last of the group.
  return model->GetAnim(model->animGrupo.Count() - 1);
}

bool EscenaElim(CEscena* scene, bool force) {
  if (!scene || !g_scenes) return false;
  // The registry holds one reference and the caller's model another, so 2 means nobody else uses
  // the scene.
  ENG_CHECK(scene->RefCount() > 1);
  if (scene->RefCount() != 2) {
    if (!force) return false;
    LogWarning("WARN: Trying to release a nonzero reference scene: %s\n", scene->Name());
    return true;
  }
  ListaEscena** p = &g_scenes;
  while (*p && (*p)->Escena != scene) p = &(*p)->sig;
  // A shareable scene stays registered for later requests unless forced out.
  if (!*p || (((*p)->flags & ESCENA_COMPARTIR) && !force)) return false;
  ListaEscena* le = *p;
  *p = le->sig;
  // Gives up the registry's reference only; the other holder's keeps the scene alive.
  scene->Release();
  delete le;
  return true;
}

void ModeloElim(CModelo** model, bool force) {
  ENG_CHECK(model);
  CModelo* m = *model;
  if (!m) return;
  // The registry lets go of the scene first, while the model still holds its own reference.
  if (g_scenes && m->Escena) {
    ENG_CHECK(m->Escena->RefCount() > 1);
    EscenaElim(m->Escena, force);
  }
  // A registered model is deleted through its record, which also takes it off the render list;
  // others are deleted directly.
  if (ListaModelo* lm = Unlink(g_models, [m](ListaModelo* r) { return r->Modelo == m; }))
    DestroyRecord(lm);
  else
    delete m;
  *model = nullptr;
}

void models_delete_all() {
  if (g_models) LogWarning("WARN: Model list not empty.\n");
  // Each record leaves the list before its scene is released, so the list stays valid throughout.
  while (ListaEscena* le = g_scenes) {
    g_scenes = le->sig;
    le->Escena->Release();
    delete le;
  }
  while (ListaModelo* lm = g_models) {
    g_models = lm->sig;
    DestroyRecord(lm);
  }
  scenes_release_all();
}

CModelo* find_model_by_name(const char* name) {
  for (ListaModelo* lm = g_models; lm; lm = lm->sig) {
    ENG_CHECK(lm->Modelo);
    const char* own = lm->Modelo->Nombre.Str();
    // Unlike the path comparison, this one respects case, and unnamed models are skipped.
    if (own && *own && std::strcmp(own, name) == 0) return lm->Modelo;
  }
  return nullptr;
}

// Walks the registry: null gives the first scene, and the last or an unregistered scene gives
// null. Fetch the next scene before removing the current one.
CEscena* scene_registry_next(CEscena* scene) {
  if (!scene) return g_scenes ? g_scenes->Escena : nullptr;
  for (ListaEscena* le = g_scenes; le; le = le->sig)
    if (le->Escena == scene) return le->sig ? le->sig->Escena : nullptr;
  return nullptr;
}

// Models draw nothing until the model renderer is built.
void CModelo::Render() {}
