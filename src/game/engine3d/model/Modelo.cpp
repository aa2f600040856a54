/*
 * Gives a model its shared scene, its own table of nodes, its animation channels and its
 * lower-detail models, and turns its placement into matrices. SetScene comes first, since most
 * other methods read the scene. MakeNodesUnique then builds the table that FindNodeR,
 * GetNodeTransform and GetStaticNodeLocal look into, and that table is dropped whenever the scene
 * is set again. SetChannelAnim picks what a channel plays, Animate moves it on and fades out what
 * came before, and GetNodeTransform samples the channel's current frame. Playback state sits in
 * the animation group's entries, while fade weights and morph targets sit in the channels.
 */
#include "game/engine3d/model/Modelo.h"

#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/core/EngineHost.h"
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/global/Random.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <strings.h>

GVarInt gvR_SkipAnimInterp("R_SkipAnimInterp", 0, 0, "Disable interpolation between animations (0/1)");
GVarFloat gvR_AnimInterpMult("R_AnimInterpMult", 0, 1.0f, "Multiplier of interpolation between animations");

namespace {

// The holders' hooks, each once.
constexpr int kMaxNodesGoneHooks = 4;
// Slots fill from the front and are not emptied here, so a registered hook must stay callable for
// as long as models exist.
void (*g_nodesGone[kMaxNodesGoneHooks])(const CModelo* model) = {};

bool DrawsGeometry(const Nodo3D* n) {
  const unsigned c = n->clase_obj3D();
  return (c == CLASE_OBJ3D_MALLATRI || c == CLASE_OBJ3D_MALLAD3D) && !n->HasFlag(NODO_HIDDEN | NODO_NO_RENDER);
}

// The cross-fade time into an entry.
float BlendTime(const AnimGrupoEntry* e) {
  // Zero means "no fade": SetChannelAnim then switches at once and Animate ends a running fade.
  // With a multiplier of 0.5, an entry of 0.4 fades in 0.2.
  if (!e || gvR_SkipAnimInterp.value) return 0.0f;
  return gvR_AnimInterpMult.value * e->control.blendTime;
}

// True only when both halves are there: the entry's table of morph steps and an animation that
// carries morph data.
bool IsMorph(const AnimGrupoEntry* e) {
  return e->morphData && e->anim && e->anim->animM3D && e->anim->animM3D->AnimMorph;
}

// A lower-cased copy of a name shorter than the buffer.
void LowerCopy(char* out, size_t size, const char* in, const char* check) {
  // The length must be strictly smaller than the buffer, which leaves room for the closing zero.
  CheckText(std::strlen(in) < size, check);
  size_t i = 0;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // accented letters give where char is signed.
  for (; in[i]; ++i) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(in[i])));
  out[i] = 0;
}

} // namespace

CModelo::CModelo() {
  Nombre.Set("Modelo");
  parentMatrix.SetIdentity();
  world.SetIdentity();
}

// The lower-detail models go first, through the registry, which must null each pointer. Setting a
// null scene then drops the node table, with its hooks, and the scene reference.
CModelo::~CModelo() {
  for (int i = 0; i < nLOD; ++i) {
    ModeloElim(&lods[i].Model, false);
    CheckText(!lods[i].Model, "!Model");
  }
  SetScene(nullptr);
  animGrupo.Clear();
  delete[] lods;
}

// The hooks run while the table is still whole, so a holder can still compare its pointers with
// the table's nodes before letting go. Without a table nothing is called.
void CModelo::DeleteNodeTable() {
  if (!tabNodoR) return;
  for (auto hook : g_nodesGone)
    if (hook) hook(this);
  delete[] tabNodoR->p;
  delete tabNodoR;
  tabNodoR = nullptr;
}

// The new scene gains its reference before the old one loses its own, so setting the same scene
// again cannot free it in between. The node table goes before both, as its entries point at the
// old scene's nodes.
void CModelo::SetScene(CEscena* scene) {
  DeleteNodeTable();
  if (scene) scene->AddRef();
  if (Escena) Escena->Release();
  Escena = scene;
  if (!scene) return;
  if (CArchINI* ini = scene->FileINI) {
    if (ini->ReadBool("Model", "StaticLighting", false)) {
      dynamicLighting = 0;
      CEngineLog::Debug2("MODEL: StaticLighting: %s", scene->Name());
    }
    if (ini->ReadBool("Model", "AlwaysVisible", false)) {
      AlwaysVisible = 1;
      CEngineLog::Debug2("MODEL: AlwaysVisible: %s", scene->Name());
    }
    const float r = ini->ReadFloat("Model", "BBoxRadius", 0.0f);
    if (r != 0.0f) {
      // This writes to the scene, so all models sharing it get the new box. A radius of 5 gives a
      // cube from -5 to 5 on each axis; 0, also the default, keeps the box as it was.
      scene->bbox = {{-r, -r, -r}, {r, r, r}};
      CEngineLog::Debug2("MODEL: BBoxRadius: %f [%s]", r, scene->Name());
    }
    // The present value is passed as the default, so a missing key leaves the field unchanged.
    SortZBias = ini->ReadFloat("Model", "SortZBias", SortZBias);
    SortZMult = ini->ReadFloat("Model", "SortZMult", SortZMult);
    StencilDist = ini->ReadFloat("Model", "StencilDist", StencilDist);
  }
  Vector3 diagonal;
  diagonal.Sub(scene->bbox.max, scene->bbox.min);
  // A box without size forces static lighting and constant visibility. The warning is left out
  // only when the model already had both settings, since nothing changes then.
  if (diagonal.Length() * 0.5f == 0.0f) {
    if (dynamicLighting || !AlwaysVisible) LogWarning("ERROR: Model with invalid BBox: %s [%s]\n", Nombre.Str(), scene->Name());
    dynamicLighting = 0;
    AlwaysVisible = 1;
  }
  // Both flags are worked out afresh from the new scene. One shown mesh that may cast shadows is
  // enough for the first; particle systems count only towards distortion.
  castsShadows = 0;
  hasDistortion = 0;
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    if (DrawsGeometry(n) && !n->HasFlag(NODO_NO_CASTSHADOWS)) castsShadows = 1;
    const bool drawn = DrawsGeometry(n) ||
                       (n->clase_obj3D() == CLASE_OBJ3D_SISTPART && !n->HasFlag(NODO_HIDDEN | NODO_NO_RENDER));
    if (drawn && n->HasFlag(NODO_DUDV_PASS)) hasDistortion = 1;
  }
}

// Walks the nodes in the same two passes as MakeNodesUnique and reports the mismatch that would
// fail its check. Unflagged nodes numbered 0 and 1 followed by a flagged 2 fit; 0 followed by 2
// does not. A scene without nodes fits.
bool CModelo::NodeTableFits() const {
  if (!Escena) return false;
  int next = 0;
  for (bool withFlag : {false, true})
    for (const Nodo3D* n = Escena->primero; n; n = n->sig)
      if (n->HasFlag(NODO_NO_TABNODOR) == withFlag && n->iNodeTab != next++) return false;
  return true;
}

// Builds one table entry for each scene node: first those without NODO_NO_TABNODOR, then those
// with it. Any earlier table is dropped first, so pointers into it die here.
void CModelo::MakeNodesUnique() {
  CheckText(Escena, "Escena");
  DeleteNodeTable();
  for (Nodo3D* n = Escena->primero; n; n = n->sig) {
    // Lights are only reported; they still get their table entry below.
    if (n->clase_obj3D() != CLASE_OBJ3D_LUZ) continue;
    if (static_cast<Luz*>(n->obj3D)->activa)
      LogWarning("WARN: Active light [%s] in model: %s\n", n->Name(), Nombre.Str());
    else
      CEngineLog::Warning("WARN: Unhidden light [%s] in model: %s", n->Name(), Nombre.Str());
  }
  tabNodoR = new TabNodoR;
  tabNodoR->n = Escena->CountNodes();
  tabNodoR->p = tabNodoR->n > 0 ? new NodoR[tabNodoR->n] : nullptr;
  int filled = 0;
  for (bool withFlag : {false, true}) {
    for (Nodo3D* n = Escena->primero; n; n = n->sig) {
      if (n->HasFlag(NODO_NO_TABNODOR) != withFlag) continue;
      // A node's own number must equal its place in the table, so that iNodeTab can serve as an
      // index into it.
      CheckText(n->iNodeTab == filled, withFlag ? "nodo->iNodeTab == nNodosAB" : "nodo->iNodeTab == nNodosA");
      NodoR& r = tabNodoR->p[filled++];
      r.modelo = this;
      r.SetNode(n);
      r.Flags |= RNODE_UNIQUE;
    }
  }
  CheckText(filled == tabNodoR->n, "nNodosAB == TabNodoR->nElem()");
}

// The device objects belong to the scene, which models may share; with `really` false only the
// scene's presence is checked.
void CModelo::InitDeviceObjects(Direct3DDevice8* device, bool really) {
  CheckText(Escena, "Escena");
  if (really) Escena->CreateDeviceObjects(device);
}

void CModelo::DeleteDeviceObjects(Direct3DDevice8* device, bool really) {
  CheckText(Escena, "Escena");
  if (really) Escena->ReleaseDeviceObjects(device);
}

// The order matters: pivot, scale, pivot turn, model turn, position, then parent. With pivot x -1,
// scale 2 and position x 10, a point at x 1 goes to 0, stays 0 and lands at 10, so the pivot point
// is what ends up at the position.
void CModelo::GetMatrix(Matrix4& out) const {
  out.SetIdentity();
  matrix_translate(out, pivot);
  matrix_scale(out, scale);
  // Most models turn only about their own origin and hang from no parent:
  // the turns and products that would change nothing are left out.
  if (pivotRotation.x != 0 || pivotRotation.y != 0 || pivotRotation.z != 0) matrix_rotate_euler(out, pivotRotation);
  matrix_rotate_euler(out, rotation);
  matrix_translate(out, position);
  if (!IsIdentityMatrix(parentMatrix)) matrix_multiply(out, out, parentMatrix);
}

// The pivot is stored negated, ready for GetMatrix to add. When relative, `v` is a fraction of the
// scene's box: with x from -2 to 6, 0.5 picks the middle, 2, and stores -2. Only this form needs a
// scene.
Vector3 CModelo::SetPivot(const Vector3& v, bool relative, bool recalcBox) {
  if (!relative) {
    pivot.Set(-v.x, -v.y, -v.z);
    return pivot;
  }
  CheckText(Escena, "Escena");
  if (recalcBox) Escena->CalcBBox(nullptr, true);
  const BoundingBox& b = Escena->bbox;
  pivot.Set(-(b.min.x + (b.max.x - b.min.x) * v.x), -(b.min.y + (b.max.y - b.min.y) * v.y),
            -(b.min.z + (b.max.z - b.min.z) * v.z));
  return pivot;
}

// Uses the node's rest position, not an animated one. A missing scene or node leaves the pivot
// unchanged.
bool CModelo::SetPivotFromNode(const char* name) {
  Nodo3D* n = Escena ? Escena->FindNode(name) : nullptr;
  if (!n) return false;
  pivot.Set(-n->pos.x, -n->pos.y, -n->pos.z);
  return true;
}

// A name already in the group is only warned about; the new entry is added all the same.
void CModelo::AddAnim(CEscena* animScene, const char* name) {
  AnimGrupoEntry* entry = anim_entry_create(Escena, animScene, name);
  if (animGrupo.Find(entry->Name(), nullptr))
    LogWarning("WARN: Animation '%s' already in model '%s'\n", entry->Name(), Nombre.Str());
  animGrupo.Add(entry);
}

const char* CModelo::obtNombreAnim(int index) const {
  const AnimGrupoEntry* e = animGrupo.Get(index);
  return e ? e->Name() : nullptr;
}

// The slot counts only when the search succeeds; otherwise the result is -1.
int CModelo::FindAnim(const char* name) const {
  int slot = -1;
  return animGrupo.Find(name, &slot) ? slot : -1;
}

// Choosing the animation already playing does nothing, so it does not restart. A null entry, from
// an index the group does not have, stops the channel at once.
void CModelo::SetChannelAnim(int index, int channel) {
  CheckText(static_cast<unsigned>(channel) < static_cast<unsigned>(nCanales), "(dword)canal < MAX_ANIM_CHANNEL");
  CanalModelo& c = canales[channel];
  AnimGrupoEntry* a = animGrupo.Get(index);
  if (a == c.anim) return;
  if (a && BlendTime(a) != 0.0f) {
    // `blend` is the weight of the outgoing animation. With no fade running, the current one
    // starts to leave at full weight.
    if (!c.prev) {
      c.prev = c.anim;
      c.blend = 1.0f;
    } else if (c.blend < 0.5f) {
      // A fade past its middle is turned round: at 0.3 the incoming animation weighs 0.7, so it
      // becomes the outgoing one at 0.7. At 0.5 or more the old outgoing one stays and the
      // half-arrived one is dropped, which keeps the visible jump small.
      c.prev = c.anim;
      c.blend = 1.0f - c.blend;
    }
    c.anim = a;
    // Going back to the animation that was fading out leaves nothing to fade between.
    if (c.prev == a) {
      c.prev = nullptr;
      c.blend = 0.0f;
    }
  } else {
    // The switch is immediate, but the morph targets are carried over.
    c = {a, nullptr, 0.0f, c.morph, c.prevMorph};
  }
  if (a) a->control.Start();
}

bool CModelo::SetAnimLoop(const char* name, float first, float last) {
  AnimGrupoEntry* e = animGrupo.Find(name, nullptr);
  if (!e) return false;
  ControlAnim& c = e->control;
  // Negative (or not-a-number) bounds are the animation's own.
  if (!(last >= 0.0f)) last = static_cast<float>(c.firstFrame + c.numFrames - 1);
  if (!(first >= 0.0f)) first = static_cast<float>(c.firstFrame);
  c.SetLoop(first, last);
  return true;
}

// The channel must already play a morph animation. An unknown tag is logged and leaves the entry
// as it was.
bool CModelo::SetMorphSubset(int channel, const char* tag) {
  CheckText(static_cast<unsigned>(channel) < static_cast<unsigned>(nCanales), "(dword)canal < MAX_ANIM_CHANNEL");
  AnimGrupoEntry* link = canales[channel].anim;
  CheckText(link && link->morphData && link->obtAnim()->animM3D && link->obtAnim()->animM3D->AnimMorph,
            "link && link->MorphData && link->obtAnim()->AnimMorph");
  CEngineLog::Debug2("SetMorphSubset: [%s] [%s]", Nombre.Str(), tag);
  const int i = find_morph_tag(link->morphData, tag);
  if (i < 0 || i >= MAX_MORPHDATA) {
    CEngineLog::Error("Morph tag not found: %s", tag);
    return false;
  }
  link->iMorphData = static_cast<unsigned char>(i);
  // Animate takes one off per morph step before it may pick at random, so the extra one guarantees
  // the chosen step is used even when its Hold is 0.
  link->hold = static_cast<unsigned char>(link->morphData[i].Hold + 1);
  // Animate divides by this time, so the cap makes the step now running give way sooner to the
  // chosen one.
  if (link->control.blendTime > 0.08f) link->control.blendTime = 0.08f;
  return true;
}

// Each channel advances its animation, then its fade, then its morph step. The fade must come
// before the morph, which starts only once no fade is left, possibly in the same call.
void CModelo::Animate(int, int anim) {
  CheckText(anim == -1, "iAnim == -1");
  const float fade = EngineWorldTimeSpeed() * EngineTime.frameDelta;
  for (int ch = 0; ch < nCanales; ++ch) {
    CanalModelo& r = canales[ch];
    if (r.anim && animate) {
      r.anim->control.Advance(&pivotRotation, -1.0f);
      // Only channel 0 moves the model, so animations on other channels add no travel. The
      // displacement is in the model's own axes and is turned by its rotation first.
      if (ch == 0) {
        Vector3 d;
        rotate_euler(d, r.anim->control.displacement, rotation);
        position.AddTo(d);
      }
    }
    if (r.prev) {
      if (animate) r.prev->control.Advance(&pivotRotation, -1.0f);
      const float t = BlendTime(r.anim);
      // Ends the fade at once and keeps the division below from meeting zero.
      if (t == 0.0f) {
        r.blend = 0.0f;
      } else {
        // The weight falls in proportion to time: with a fade step of 0.016 and a blend time of
        // 0.2 it loses 0.08 a call and is gone on the 13th.
        r.blend -= fade / t;
        if (r.blend <= 0.0f) r.blend = 0.0f;
      }
      if (r.blend == 0.0f) r.prev = nullptr;
    }
    if (r.anim && !r.prev && IsMorph(r.anim)) {
      AnimGrupoEntry& e = *r.anim;
      // A morph step reuses the fade with the same animation on both sides, so what changes is the
      // move from the previous target to the new one.
      r.prev = r.anim;
      r.blend = 1.0f;
      r.prevMorph = r.morph;
      CheckText(e.iMorphData < MAX_MORPHDATA, "iMorphData < MAX_MORPHDATA");
      const MorphData& d = e.morphData[e.iMorphData];
      // The time comes from the step being left, even if another is picked below: an Interp of 8
      // gives 0.08.
      e.control.blendTime = d.Interp * 0.01f;
      r.morph = d.Target;
      if (e.hold > 0) {
        // While held, the step keeps its own target and no random pick is made.
        --e.hold;
      } else if (Random15() % 100 < d.Chance) {
        const int next = random_int_except(d.NextMin, d.NextMax, e.iMorphData, 3);
        CheckText(next < MAX_MORPHDATA, "iMorphData < MAX_MORPHDATA");
        r.morph = e.morphData[next].Target;
        e.iMorphData = static_cast<unsigned char>(next);
        e.hold = e.morphData[next].Hold;
      }
    }
  }
}

// May succeed only once per model, with a positive count; the array is never resized.
void CModelo::SetLODCount(int n) {
  if (lods || n <= 0) eng_assert_fail("!p && num>0", __FILE__, __LINE__);
  lods = new LODEntry[n];
  nLOD = n;
}

// The lower-detail scene must name this model's scene as its main one. File names are compared
// without case; a scene not read from the compiled cache must also match in full, case included.
// From then on this model deletes the attached one in its destructor.
void CModelo::AttachLOD(int i, CModelo* lod) {
  if (static_cast<unsigned>(i) >= static_cast<unsigned>(nLOD)) eng_assert_fail("(dword)i < (dword)nLOD", __FILE__, __LINE__);
  if (!lod) eng_assert_fail("Model", __FILE__, __LINE__);
  if (!lod->Escena->MainLOD.Get()) eng_assert_fail("Model->Escena->MainLOD", __FILE__, __LINE__);
  if (strcasecmp(path_find_name(lod->Escena->MainLOD.Get()), path_find_name(Escena->Name())) != 0)
    eng_assert_fail("!stricmp( ruta_nombre(Model->Escena->MainLOD), ruta_nombre(Escena->Nombre) )", __FILE__, __LINE__);
  if (!Escena->ReadFromSM3 && std::strcmp(lod->Escena->MainLOD.Get(), Escena->Name()) != 0)
    eng_assert_fail("Escena->ReadFromSM3 || !strcmp( Model->Escena->MainLOD, Escena->Nombre )", __FILE__, __LINE__);
  if (lod->MainLOD) eng_assert_fail("!Model->MainLOD", __FILE__, __LINE__);
  lods[i].Model = lod;
  lod->MainLOD = this;
}

Nodo3D* CModelo::FindNode(const char* name) const { return Escena ? Escena->FindNode(name) : nullptr; }

// Returns the first match in table order. When nothing matches, `index` is not written, so the
// caller must test the pointer.
NodoR* CModelo::FindNodeR(const char* name, int* index, bool wildcard, bool ignoreCase) const {
  CheckText(tabNodoR, "TabNodoR");
  CheckText(name, "nombre_buscar");
  char pattern[1024], candidate[1024];
  // The pattern is lowered once, before the loop; each candidate is lowered as its turn comes.
  if (wildcard && ignoreCase) LowerCopy(pattern, sizeof pattern, name, "strlen(nombre_buscar) < sizeof(tmp)");
  for (int i = 0; i < tabNodoR->n; ++i) {
    NodoR* r = &tabNodoR->p[i];
    const char* own = r->Nombre();
    bool match;
    if (!wildcard) {
      match = ignoreCase ? !strcasecmp(own, name) : !std::strcmp(own, name);
    } else if (!ignoreCase) {
      match = match_wildcard(name, own);
    } else {
      LowerCopy(candidate, sizeof candidate, own, "strlen(nodoR->Nombre()) < sizeof(tmp2)");
      match = match_wildcard(pattern, candidate);
    }
    if (match) {
      if (index) *index = i;
      return r;
    }
  }
  return nullptr;
}

namespace {

// The position goes into the fourth row, the layout in which a matrix applied earlier stands on
// the left of a product.
void NodeLocal(Matrix4& out, const Vector3& p, const Quaternion& q) {
  quat_to_matrix_conj(out, q);
  out.m[3][0] = p.x;
  out.m[3][1] = p.y;
  out.m[3][2] = p.z;
}

void NodeWorld(Matrix4& out, const Vector3& p, const Quaternion& q, const Matrix4& model) {
  Matrix4 local;
  NodeLocal(local, p, q);
  matrix_multiply(out, local, model);
}

} // namespace

// Starts from the node's rest pose, which stays when the channel has no animation or no track for
// the node. Only the channel's current animation is sampled, without the one fading out.
// `visibilityOut` and `fov` are written only from a track, so the caller must set them beforehand.
void CModelo::GetNodeTransform(Matrix4& out, int index, bool animated, int channel, unsigned char* visibilityOut,
                               float* fov) const {
  CheckText(tabNodoR && static_cast<unsigned>(index) < static_cast<unsigned>(tabNodoR->n), "(dword)i < nElem()");
  const Nodo3D* n = tabNodoR->p[index].Nodo;
  Vector3 p = n->pos;
  Quaternion q = n->rot;
  if (animated) {
    CheckText(static_cast<unsigned>(channel) < static_cast<unsigned>(nCanales), "(dword)canal < MAX_ANIM_CHANNEL");
    const AnimGrupoEntry* e = canales[channel].anim;
    const AnimM3D* anim = e && e->anim ? e->anim->animM3D : nullptr;
    if (const AnimNodo* track = anim ? anim->GetNodeForObject(n->iObjeto) : nullptr) {
      const float frame = e->control.frame;
      const int whole = static_cast<int>(frame);
      // Frame 12.25 splits into 12 and 0.25, so the track can interpolate between frames.
      const float fraction = frame - static_cast<float>(whole);
      track->SamplePosRot(&p, &q, whole, fraction);
      if (visibilityOut) track->SampleVisible(visibilityOut, whole, fraction);
      // A node of a model file without a field-of-view track keeps the
      // caller's value rather than ending the program.
      if (fov && (track->obtFlags() & ANIM_FOV)) track->SampleFOV(fov, whole, fraction);
    }
  }
  Matrix4 model;
  GetMatrix(model);
  NodeWorld(out, p, q, model);
}

// The rest pose relative to the model: neither animation nor the model's matrix is applied.
void CModelo::GetStaticNodeLocal(Matrix4& out, int index) const {
  CheckText(tabNodoR && static_cast<unsigned>(index) < static_cast<unsigned>(tabNodoR->n), "(dword)i < nElem()");
  const Nodo3D* n = tabNodoR->p[index].Nodo;
  NodeLocal(out, n->pos, n->rot);
}

int CModelo::UpdateSector() {
  sectorRef.UpdateSector(position, Nombre.Str());
  return sectorRef.sector;
}

// Registering the same hook twice has no further effect. As slots fill from the front, the first
// empty one proves the hook is new; a fifth different hook fails the check.
void AddModelNodesGoneHook(void (*hook)(const CModelo* model)) {
  for (auto& slot : g_nodesGone) {
    if (slot == hook) return;
    if (!slot) {
      slot = hook;
      return;
    }
  }
  Check(!"a free model-nodes hook");
}
