/*
 * Loads scenes and models and keeps the process-wide lists of them, sharing one scene among models
 * that ask for the same file, root and scale. A model is built on a scene from acquire_scene,
 * which finds a registered one or reads and registers a new one; models with the ESCENA_AUTOINIC
 * flag get a record too, and enabled ones a slot in the render array that is animated and drawn.
 * The registry holds one reference of each listed scene, and removal relies on that count. Models
 * must be removed before their scenes.
 */
#include "game/engine3d/model/ModelRegistry.h"

#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/model/AnimGrupo.h"
#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/model/M3DReader.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <strings.h>

GVarInt gvR_SortModels("R_SortModels", 0, 1, "Sort models by distance");
GVarInt gvR_SortShow("R_SortShow", 0, 0, "Show sorting info (0/1/2)");
GVarInt gvR_SortInvert("R_SortInvert", 0, 0, "Invert models sorting (0/1)");

namespace {

// Both lists are linked through sig in order of creation. The render array has no gaps: entries 0
// to nRender - 1 are in use, and each record's IndiceRender is its own slot, or -1 while it is not
// listed.
struct Registry {
  ListaEscena* scenes = nullptr;
  ListaModelo* models = nullptr;
  ListaModelo* render[MAX_MODELOS_RENDER] = {};
  int nRender = 0;
};
Registry g_registry;

// Null and empty are the same name; otherwise equal without case.
bool NamesMatch(const char* a, const char* b) {
  const bool emptyA = !a || !*a, emptyB = !b || !*b;
  if (emptyA || emptyB) return emptyA && emptyB;
  return strcasecmp(a, b) == 0;
}

// Walks the links themselves instead of the records, so an empty list needs no case of its own.
template <typename Record>
void Append(Record*& head, Record* record) {
  Record** at = &head;
  while (*at) at = &(*at)->sig;
  *at = record;
}

// Only takes the record out of the list; the caller still has to delete it. Answers false when the
// record is not there.
template <typename Record>
bool Unlink(Record*& head, Record* record) {
  for (Record** at = &head; *at; at = &(*at)->sig)
    if (*at == record) {
      *at = record->sig;
      record->sig = nullptr;
      return true;
    }
  return false;
}

void RegisterScene(CEscena* scene, const char* path, const char* root, const Vector3& scale, int flags) {
  auto* record = new ListaEscena;
  record->Escena = scene;
  // The registry's own reference. EscenaElim and models_delete_all count on exactly one per
  // record.
  scene->AddRef();
  record->path.Set(path);
  record->root.Set(root);
  record->scale = scale;
  record->flags = flags;
  Append(g_registry.scenes, record);
}

ListaEscena* FindSceneRecord(const CEscena* scene) {
  for (ListaEscena* r = g_registry.scenes; r; r = r->sig)
    if (r->Escena == scene) return r;
  return nullptr;
}

void RegisterModel(CModelo* model, const char* path, const char* root, int flags) {
  auto* record = new ListaModelo;
  record->Modelo = model;
  record->path.Set(path);
  record->root.Set(root);
  record->flags = flags;
  // Must be set before the render list is updated, because model_render_list_update does nothing
  // for a model without a record.
  model->registro = record;
  Append(g_registry.models, record);
  model_render_list_update(model);
}

// Takes an unlinked model record apart: the model leaves the render list
// and is deleted with the record.
void DestroyModelRecord(ListaModelo* record) {
  ENG_CHECK(record->flags & ESCENA_AUTOINIC);
  ENG_CHECK(record->Modelo);
  CModelo* model = record->Modelo;
  // The record is still attached at this point, since the render list finds the model's slot
  // through it. It is detached next, so nothing run by the model's deletion can reach a record
  // that is about to go.
  model->Disable();
  model->registro = nullptr;
  delete model;
  delete record;
}

void CheckListed(const ListaModelo* lm, int i) {
  ENG_CHECK(lm->flags & ESCENA_AUTOINIC);
  ENG_CHECK(lm->IndiceRender == i);
  ENG_CHECK(lm->Modelo->IsEnable());
}

// Keeps the low 32 bits, enough for the eight digits the dump prints. On a 64-bit platform two
// objects may show the same number.
unsigned Address(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }

} // namespace

// Answers a scene that is in the registry, or null if it can't be loaded. The reference belongs to
// the registry's record; none is added for the caller. `shared` tells whether the scene existed
// already.
CEscena* acquire_scene(bool* shared, const char* path, const char* root, const Vector3& scale, float weldThreshold,
                       int flags) {
  ENG_CHECK(path && shared);
  if (flags & ESCENA_COMPARTIR) {
    for (ListaEscena* r = g_registry.scenes; r; r = r->sig) {
      // Both sides must agree to share: a scene loaded without ESCENA_COMPARTIR is passed over
      // even when path and root match.
      if (!(r->flags & ESCENA_COMPARTIR) || !NamesMatch(r->path.Get(), path) || !NamesMatch(r->root.Get(), root))
        continue;
      // The scale is built into the scene's data by ApplyScale, so only an exactly equal one can
      // be shared, unless the request says to ignore it.
      if (!(flags & ESCENA_IGN_ESCALA) && !(r->scale.x == scale.x && r->scale.y == scale.y && r->scale.z == scale.z))
        continue;
      CEscena* scene = r->Escena;
      ENG_CHECK(scene);
      *shared = true;
      eng_debug_printf("  [%s]", "compartido");
      ENG_CHECK(scene->UmbralUnirVert == weldThreshold);
      return scene;
    }
  }
  *shared = false;
  // Save_SM3 below writes a scene after scaling, bounds and both commands, which is why a compiled
  // one is only registered and skips those steps.
  CEscena* scene = (flags & ESCENA_LEER_SM3) ? Load_SM3(path) : nullptr;
  if (scene) {
    eng_debug_printf("  [sm3]");
    RegisterScene(scene, path, root, scale, flags);
  } else {
    // A model file that cannot be read or holds no node is refused with a
    // logged error: model files come from levels and scripts. Animation
    // files keep their keys on the model's own nodes.
    scene = lee_M3D_try(path, root, nullptr, 0);
    if (scene && !scene->primero && !lee_M3D_Estatica) {
      CEngineLog::Error("ERROR: Model without nodes: %s", path);
      scene->Release();
      scene = nullptr;
    }
    if (!scene) return nullptr;
    eng_debug_printf("  [%s]", "creado");
    RegisterScene(scene, path, root, scale, flags);
    scene->UmbralUnirVert = weldThreshold;
    // Scaling comes before the box so that the box measures the scaled scene. Both come before the
    // save, which must store the final state.
    scene->ApplyScale(scale);
    scene->CalcBBox(nullptr, true);
    if (flags & ESCENA_AUTOINIC) {
      scene->Command(ESC_TO_D3D, 0, 0, 0, 0);
      scene->Command(ESC_BLEND_WEIGHTS, 0, 0, 0, 0);
      if (flags & ESCENA_GRABAR_SM3) Save_SM3(path, scene);
    }
  }
  // Scenes kept outside the registry's device life (the map's own model)
  // get their device objects from their owner.
  if (_pd3dDevice && (flags & ESCENA_AUTOINIC)) {
    scene->CreateDeviceObjects(_pd3dDevice);
    ListaMat.LoadTextures(_pd3dDevice);
  }
  return scene;
}

// Builds a model on a shared or new scene. Without ESCENA_AUTOINIC the model gets no record: it
// takes no slot in the render list, the lookups by name don't find it, and ModeloElim deletes it
// directly.
CModelo* crear_modelo(const char* path, const char* root, const Vector3& scale, float weldThreshold, int flags) {
  eng_debug_printf("\ncrear_modelo(): '%s'", path ? path : "");
  auto* model = new CModelo;
  bool shared = false;
  CEscena* scene = acquire_scene(&shared, path, root, scale, weldThreshold, flags);
  if (!scene || !scene->primero) {
    delete model;
    return nullptr;
  }
  model->Nombre.Set(path_find_name(scene->Name()));
  model->sceneScale = scale;
  model->SetScene(scene);
  // Here the scene is its own animation: the file held both the nodes and their keys.
  if ((flags & ESCENA_USARANIM) && scene->animM3D) model->AddAnim(scene, nullptr);
  if (flags & ESCENA_AUTOINIC) RegisterModel(model, path, root, flags);
  return model;
}

CModelo* create_model_unscaled(const char* path, const char* root, int flags) {
  return crear_modelo(path, root, {1, 1, 1}, -1.0f, flags);
}

CModelo* create_model_scaled(const char* path, const char* root, const Vector3& scale, int flags) {
  return crear_modelo(path, root, scale, -1.0f, flags);
}

// Tries the scene as the flags ask, and if its node table does not fit, once more from the source
// file. A second misfit ends in null, so a model answered here has a table that fits.
CModelo* create_model_with_node_table(const char* path, const char* root, const Vector3& scale, int flags) {
  CModelo* model = create_model_scaled(path, root, scale, flags);
  if (!model || model->NodeTableFits()) return model;
  ModeloElim(&model, false);
  CEngineLog::Warning("WARN: The compiled scene has no node table for a model, reading the source: %s", path);
  // A scene of its own: the shared one stays registered for the world.
  model = create_model_scaled(path, root, scale, flags & ~(ESCENA_LEER_SM3 | ESCENA_GRABAR_SM3 | ESCENA_COMPARTIR));
  if (model && !model->NodeTableFits()) {
    CEngineLog::Error("ERROR: Model without a node table: %s", path);
    ModeloElim(&model, false);
  }
  return model;
}

// The global tells the reader whose lower-detail version it is loading, and is set only for this
// one call. lee_M3D_try catches the reader's errors, so a damaged file still reaches the reset.
// The new model starts disabled and so leaves the render list at once.
CModelo* create_lod_model(const char* path, const char* root, const Vector3& scale, CModelo* main, int flags) {
  lee_M3D_MainLOD = main ? main->Escena : nullptr;
  CModelo* lod = create_model_scaled(path, root, scale, flags);
  lee_M3D_MainLOD = nullptr;
  if (lod) lod->Disable();
  return lod;
}

AnimGrupoEntry* crear_animacion(CModelo* model, const char* path, int flags) {
  CEscena* scene = model->Escena;
  ENG_CHECK(scene);
  eng_debug_printf("\ncrear_animacion(): '%s'", path ? path : "");
  bool shared = false;
  lee_M3D_Estatica = scene;
  // Root, scale and weld threshold come from the model, so an animation is shared only between
  // models with the same root name and, unless the flags ignore it, the same scale.
  CEscena* anim = acquire_scene(&shared, path, scene->rootNodeName.Get(), model->sceneScale, scene->UmbralUnirVert, flags);
  lee_M3D_Estatica = nullptr;
  if (!anim) return nullptr;
  // Animation files are named by levels and scripts: one without keys is
  // refused, not a broken invariant.
  if (!anim->animM3D) {
    CEngineLog::Error("ERROR: No animation in: %s", path);
    return nullptr;
  }
  model->AddAnim(anim, nullptr);
  // AddAnim puts the new entry last, so the highest index is the one just added.
  return model->GetAnim(model->animGrupo.Count() - 1);
}

// Called while the caller's model still holds its reference, so 2 means the registry and this one
// user. With 3 someone else uses the scene too and it stays; `force` then only adds a warning and
// answers true. At 2 a shared scene is kept for later requests unless forced.
bool EscenaElim(CEscena* scene, bool force) {
  if (!scene || !g_registry.scenes) return false;
  ENG_CHECK(scene->Refs > 1);
  if (scene->Refs != 2) {
    if (!force) return false;
    LogWarning("WARN: Trying to release a nonzero reference scene: %s\n", scene->Name());
    return true;
  }
  ListaEscena* record = FindSceneRecord(scene);
  if (!record) return false;
  if ((record->flags & ESCENA_COMPARTIR) && !force) return false;
  Unlink(g_registry.scenes, record);
  // Drops the registry's reference only. The scene lives on with the caller's until that is
  // released too.
  record->Escena->Release();
  delete record;
  return true;
}

void ModeloElim(CModelo** model, bool force) {
  ENG_CHECK(model);
  CModelo* m = *model;
  if (!m) return;
  if (g_registry.scenes) {
    ENG_CHECK(m->Escena);
    ENG_CHECK(m->Escena->Refs > 1);
    // Has to run before the model is deleted, because EscenaElim counts the model's reference
    // among the two it expects.
    EscenaElim(m->Escena, force);
  }
  ListaModelo* record = m->registro;
  // A registered model goes together with its record; one without a record is simply deleted.
  // Either way the caller's pointer ends up null.
  if (record && Unlink(g_registry.models, record))
    DestroyModelRecord(record);
  else
    delete m;
  *model = nullptr;
}

void models_delete_all() {
  if (g_registry.models) LogWarning("WARN: Model list not empty.\n");
  // Models go first: they hold references of the scenes and of their LODs'
  // scenes; each scene record must then hold the last one.
  while (ListaModelo* record = g_registry.models) {
    // The head moves on before the record is destroyed, and the loop reads it afresh each turn, so
    // it keeps no pointer to a record that deleting a model might remove.
    g_registry.models = record->sig;
    record->sig = nullptr;
    DestroyModelRecord(record);
  }
  while (ListaEscena* record = g_registry.scenes) {
    g_registry.scenes = record->sig;
    Check(record->Escena->Refs == 1);
    record->Escena->Release();
    delete record;
  }
}

// Device objects are created by the scenes; the models are only checked. Scenes without
// ESCENA_AUTOINIC are left out here and in the release below.
void models_init_device_objects() {
  ENG_CHECK(_pd3dDevice);
  for (ListaModelo* lm = g_registry.models; lm; lm = lm->sig) {
    ENG_CHECK(lm->flags & ESCENA_AUTOINIC);
    ENG_CHECK(lm->Modelo->Escena);
  }
  for (ListaEscena* le = g_registry.scenes; le; le = le->sig)
    if (le->flags & ESCENA_AUTOINIC) le->Escena->CreateDeviceObjects(_pd3dDevice);
}

void models_delete_device_objects() {
  ENG_CHECK(_pd3dDevice);
  for (ListaEscena* le = g_registry.scenes; le; le = le->sig)
    if (le->flags & ESCENA_AUTOINIC) le->Escena->ReleaseDeviceObjects(_pd3dDevice);
  for (ListaModelo* lm = g_registry.models; lm; lm = lm->sig) {
    ENG_CHECK(lm->flags & ESCENA_AUTOINIC);
    ENG_CHECK(lm->Modelo->Escena);
  }
}

// Sends the command to the ESCENA_AUTOINIC scenes and answers what the last of them returned, or 0
// when there is none.
int scenes_command(int command, int a, int b, int c, int d) {
  int result = 0;
  for (ListaEscena* le = g_registry.scenes; le; le = le->sig)
    if (le->flags & ESCENA_AUTOINIC) result = le->Escena->Command(command, a, b, c, d);
  return result;
}

// Walks the scenes without exposing the records: null asks for the first, and null comes back
// after the last or for a scene that isn't registered. Fetch the next scene before removing the
// current one.
CEscena* scene_registry_next(const CEscena* scene) {
  if (!scene) return g_registry.scenes ? g_registry.scenes->Escena : nullptr;
  for (ListaEscena* le = g_registry.scenes; le; le = le->sig)
    if (le->Escena == scene) return le->sig ? le->sig->Escena : nullptr;
  return nullptr;
}

// Case matters here, unlike in the path comparison. Among equal names the model created first is
// found.
CModelo* find_model_by_name(const char* name) {
  for (ListaModelo* lm = g_registry.models; lm; lm = lm->sig) {
    ENG_CHECK(lm->Modelo);
    const char* own = lm->Modelo->Nombre.Get();
    if (own && name && std::strcmp(own, name) == 0) return lm->Modelo;
  }
  return nullptr;
}

int models_render_count() { return g_registry.nRender; }
// The index must lie between 0 and models_render_count() - 1; it is not checked.
CModelo* models_render_entry(int i) { return g_registry.render[i]->Modelo; }

// Brings the render list in line with the model's enabled state, and does nothing when they
// already agree. It has to be called after each change of that state.
void model_render_list_update(CModelo* model) {
  ListaModelo* lm = model->registro;
  if (!lm) return;
  Registry& r = g_registry;
  const int at = lm->IndiceRender;
  if (!model->IsEnable() && at >= 0) {
    Check(at < MAX_MODELOS_RENDER);
    Check(r.nRender <= MAX_MODELOS_RENDER);
    Check(r.render[at] == lm);
    Check(lm->Modelo == model);
    // The last entry fills the gap. With 5 listed and slot 1 leaving, the record of slot 4 moves
    // to 1, slot 4 becomes null and 4 remain. If the leaving record is itself the last, its index
    // is first set to its old slot, so the -1 must be written afterwards.
    ListaModelo* last = r.render[--r.nRender];
    r.render[at] = last;
    last->IndiceRender = at;
    r.render[r.nRender] = nullptr;
    lm->IndiceRender = -1;
  } else if (model->IsEnable() && at < 0) {
    // Scripts decide how many models there are: past the limit a model is
    // left out of the drawing with a message instead of ending the game.
    if (r.nRender >= MAX_MODELOS_RENDER) {
      CEngineLog::Error("ERROR: More than %d models shown at once; not drawn: %s", MAX_MODELOS_RENDER,
                        model->Nombre.Str() ? model->Nombre.Str() : "");
      // IndiceRender is still negative, so a later update of the same model tries again and
      // succeeds once a slot is free.
      return;
    }
    lm->IndiceRender = r.nRender;
    r.render[r.nRender++] = lm;
  }
}

void animate_model_list(int argument) {
  for (int i = 0; i < g_registry.nRender; ++i) {
    ListaModelo* lm = g_registry.render[i];
    CheckListed(lm, i);
    lm->Modelo->Animate(argument, -1);
  }
}

void render_model_list() {
  if (!gRenderSettings.renderModels) return;
  Registry& r = g_registry;
  const Vector3& camera = RenderGetCameraPos();
  // In these two passes the keys are negated, which turns the order round to nearest first.
  const bool nearFirst = StencilPass == 1 || StencilPass == 2;
  for (int i = 0; i < r.nRender; ++i) {
    ListaModelo* lm = r.render[i];
    // The slots are checked before sorting, since the sort moves the records without touching
    // their IndiceRender.
    CheckListed(lm, i);
    const CModelo* m = lm->Modelo;
    Vector3 d;
    d.Sub(m->position, camera);
    // With multiplier 1 and bias 0 the key is the distance: models at 10 and 30 are drawn 30
    // first. Negated, -10 is greater than -30 and the near one goes first. Both negations together
    // cancel out.
    float key = d.Length() * m->SortZMult + m->SortZBias;
    if (nearFirst) key = -key;
    if (gvR_SortInvert.value) key = -key;
    lm->sortKey = key;
  }
  // Greatest key first; the list is an array of pointers sorted in place.
  if (gvR_SortModels.value)
    std::sort(r.render, r.render + r.nRender,
              [](const ListaModelo* a, const ListaModelo* b) { return a->sortKey > b->sortKey; });
  // Drawing may list and unlist LOD models at the end: only the entries of
  // the sorted list are drawn.
  const int count = r.nRender;
  for (int j = 0; j < count; ++j) {
    // Writes the slot back after the sort; removal from the list and the next CheckListed rely on
    // it.
    r.render[j]->IndiceRender = j;
    r.render[j]->Modelo->Render();
  }
}

// Prints the registered models, the scenes and the render list with totals. A null `print` sends
// the text to the debug console.
void dump_scene_registry(int (*print)(const char* format, ...)) {
  if (!print) print = eng_debug_printf;
  auto modelLine = [print](const ListaModelo* lm) {
    const int f = lm->flags;
    print("\n  '%s' (%08Xh %08Xh)%s%s%s", lm->path.Str(), Address(lm->Modelo), Address(lm->Modelo->Escena),
          (f & ESCENA_COMPARTIR) ? "  COMPARTIR" : "", (f & ESCENA_AUTOINIC) ? "  AUTOINIC" : "",
          (f & ESCENA_USARANIM) ? "  USARANIM" : "");
    print("   Render: %d  Vis: %d", lm->Modelo->enabled, lm->Modelo->visibility);
  };
  int models = 0, enabled = 0, visible = 0, scenes = 0, animations = 0;
  print("\nModelos:");
  for (const ListaModelo* lm = g_registry.models; lm; lm = lm->sig) {
    modelLine(lm);
    ++models;
    if (lm->Modelo->IsEnable()) ++enabled;
    if (lm->Modelo->visibility & 1) ++visible;
  }
  print("\n\nEscenas:");
  for (const ListaEscena* le = g_registry.scenes; le; le = le->sig) {
    const int f = le->flags;
    print("\n  '%s' (%08Xh)%s%s%s%s%s", le->path.Str(), Address(le->Escena), (f & ESCENA_COMPARTIR) ? "  COMPARTIR" : "",
          (f & ESCENA_AUTOINIC) ? "  AUTOINIC" : "", (f & ESCENA_USARANIM) ? "  USARANIM" : "",
          (f & ESCENA_IGN_ESCALA) ? "  IGN_ESCALA" : "", le->Escena->animM3D ? "  [AnimM3D]" : "");
    print("   escala: %s", vector_to_text(le->scale, 0, 6));
    ++scenes;
    // A scene with keys but no nodes of its own came from an animation file and is counted apart.
    if (le->Escena->animM3D && !le->Escena->primero) ++animations;
  }
  print("\n\nModelos activos:");
  // Counted from the render array, separately from the model list above, so that the closing
  // checks can compare the two.
  int listedVisible = 0;
  for (int i = 0; i < g_registry.nRender; ++i) {
    modelLine(g_registry.render[i]);
    if (g_registry.render[i]->Modelo->visibility & 1) ++listedVisible;
  }
  print("\n\n%d modelos (%d render, %d vis), %d escenas (%d anim)\n\n", models, enabled, visible, scenes, animations);
  ENG_CHECK(enabled == g_registry.nRender);
  ENG_CHECK(visible == listedVisible);
}
