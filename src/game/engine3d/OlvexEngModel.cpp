/*
 * Puts one loaded model behind a handle, with its animations and detail levels, and passes game
 * code's animation, visibility and drawing calls on to it. LoadScaled builds everything and
 * ReleaseModel undoes it; the calls in between need a loaded model, which the small helpers check.
 * Two numberings run through the methods: an animation index picks an entry of the model's group,
 * while a channel picks a slot that plays one of them. SetAnim joins the two, after which game
 * code either steps the channels with UpdateAnim or places them on a time with SetAnimTime or
 * SetAnimTimes.
 */
#include "game/engine3d/OlvexEngModel.h"

#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/model/AnimGrupo.h"
#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/FieldParser.h"
#include "game/engine3d/world/Mundo.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace {

constexpr int kModelFlags = 0x37;
constexpr int kAnimFlags = ESCENA_COMPARTIR | ESCENA_AUTOINIC;
constexpr int kMaxLODs = 10;

// These coefficients are read once, while a model loads, and multiplied into its lodUnit; a later
// change reaches only models loaded after it.
GVarFloat gvR_CoefMLODShips("R_CoefMLODShips", 0, 8000.0f, "Ships LOD coef.");
GVarFloat gvR_CoefMLODPilots("R_CoefMLODPilots", 0, 4500.0f, "Pilots LOD coef.");
GVarFloat gvR_CoefMLODEngines("R_CoefMLODEngines", 0, 8000.0f, "Engines LOD coef.");
GVarFloat gvR_CoefMLODTraffic("R_CoefMLODTraffic", 0, 12000.0f, "Traffic LOD coef.");
GVarFloat gvR_CoefMLODCharacters("R_CoefMLODCharacters", 0, 1500.0f, "Characters LOD coef.");
GVarFloat gvR_CoefMLODOutElement("R_CoefMLODOutElement", 0, 80000.0f, "OutElement LOD coef.");
GVarFloat gvR_CoefMLODMenuElement("R_CoefMLODMenuElement", 0, 11700.0f, "MenuElement LOD coef.");

// Holds a reference to the variable rather than a copy of its value, so a load sees the
// coefficient as it stands at that moment.
struct LodGroup {
  const char* word;
  GVarFloat& coefficient;
};
const LodGroup kLodGroups[] = {
    {"Ships", gvR_CoefMLODShips},         {"Pilots", gvR_CoefMLODPilots},
    {"Engines", gvR_CoefMLODEngines},     {"Traffic", gvR_CoefMLODTraffic},
    {"Characters", gvR_CoefMLODCharacters}, {"OutElement", gvR_CoefMLODOutElement},
    {"MenuElement", gvR_CoefMLODMenuElement},
};

// The common gate to the model: a handle whose load failed has a null Model, and the check catches
// that before it is dereferenced.
CModelo* Loaded(const CEngModel& handle) {
  CheckText(handle.Model, "Model");
  return handle.Model;
}

// Looks up by animation index, whether or not a channel is playing the entry; ChannelLink is the
// counterpart for channels.
AnimGrupoEntry* Link(const CEngModel& handle, int index) {
  AnimGrupoEntry* link = Loaded(handle)->GetAnim(index);
  CheckText(link, "link");
  return link;
}

// The frame a channel shows `time` seconds in, held within its animation.
float FrameAt(const ControlAnim& c, float time) {
  const float first = static_cast<float>(c.firstFrame);
  // At least one frame is assumed, so last is never below first and the clamp gets a valid range.
  // With firstFrame 10, 21 frames and 30 fps, 0.5 seconds gives frame 25, while 2 seconds gives 70
  // and is held at 30.
  const float last = first + static_cast<float>(std::max(c.numFrames, 1) - 1);
  return std::clamp(first + c.fps * time, first, last);
}

// The result is null when the channel plays nothing, and each caller decides what that means. The
// unsigned comparison also rejects negative channels, since -1 turns into a huge number.
AnimGrupoEntry* ChannelLink(const CEngModel& handle, int channel) {
  CModelo* model = Loaded(handle);
  CheckText(static_cast<unsigned>(channel) < static_cast<unsigned>(model->nCanales), "p && (dword)i<(dword)n");
  return model->canales[channel].anim;
}

// Level files beside the model: numbered from 1 without gaps, at most 10.
int LoadLODs(CModelo* model, const char* path, const Vector3& scale) {
  // Levels are collected first because SetLODCount needs the final number before any of them can
  // be attached.
  CModelo* levels[kMaxLODs];
  int count = 0;
  for (int i = 1; i <= kMaxLODs; ++i) {
    char compiledTemplate[32], sourceTemplate[32], compiled[MAX_RUTA], source[MAX_RUTA];
    std::snprintf(compiledTemplate, sizeof compiledTemplate, "&U&D&N.LOD%d.SM3", i);
    std::snprintf(sourceTemplate, sizeof sourceTemplate, "&U&D&N.LOD%d&E", i);
    path_template(compiled, path, compiledTemplate);
    path_template(source, path, sourceTemplate);
    // Either form of the file is enough for a level to count. The first number with neither ends
    // the search: with levels 1, 2 and 4 present, only 1 and 2 are loaded.
    if (!file_exists(compiled) && !file_exists(source)) break;
    CModelo* level = create_lod_model(source, nullptr, scale, model, kModelFlags);
    // A level that cannot be created also ends the list, keeping the levels before it, so the
    // attached indices stay contiguous.
    if (!level) break;
    levels[count++] = level;
  }
  if (!count) return 0;
  model->SetLODCount(count);
  for (int i = 0; i < count; ++i) {
    model->AttachLOD(i, levels[i]);
    levels[i]->MakeNodesUnique();
    levels[i]->Disable();
  }
  return count;
}

}  // namespace

CEngModel::CEngModel(const char* file) { Load(file); }

// Passing false also makes this valid for a handle that holds no model, because the check on Model
// belongs to the other branch.
CEngModel::~CEngModel() { ReleaseModel(false); }

void CEngModel::Load(const char* file) { LoadScaled(file, Vector3{1, 1, 1}); }

void CEngModel::LoadScaled(const char* file, const Vector3& scale) {
  // The old model goes before the new name is looked at, so a null or unknown file leaves the
  // handle empty rather than keeping what it had.
  ReleaseModel(false);
  if (!file) return;
  if (!M3DOrCacheExists(file)) {
    CEngineLog::Error("Model not found: %s", file);
    return;
  }
  Model = create_model_with_node_table(file, nullptr, scale, kModelFlags);
  if (!Model) return;
  // AcquireRenderNode later insists on nodes flagged as unique, so they are made so as soon as the
  // model exists.
  Model->MakeNodesUnique();
  // A new model's nodes are transformed by the next vertex query, even
  // within the frame of an earlier model's query.
  VertexFrameStamp = EngineTime.frame - 1;
  CEscena* scene = Model->Escena;
  // A model that comes with animations starts with number 0 on channel 0; one without any leaves
  // its channels as they were created.
  if (Model->animGrupo.Count() > 0) {
    CheckText(scene->animM3D, "Model->obtEscena()->AnimM3D");
    Model->SetAnimLoop(Model->obtNombreAnim(0), -1.0f, -1.0f);
    Model->SetChannelAnim(0, 0);
  }
  const int lods = LoadLODs(Model, file, scale);
  CArchINI* ini = scene->FileINI;
  char group[64];
  if (ini && ini->ReadString("Model", "LOD_Group", group, sizeof group, nullptr)) {
    CEngineLog::Debug2("LOD_%s: %s", group, Model->Nombre.Str());
    const LodGroup* found = nullptr;
    // Group words match without regard to case, so "ships" in the INI finds "Ships". An unknown
    // word is only logged and lodUnit keeps its value.
    for (const LodGroup& g : kLodGroups)
      if (strcasecmp(g.word, group) == 0) found = &g;
    if (found)
      Model->lodUnit *= found->coefficient.value;
    else
      CEngineLog::Error("LOD group not found: %s [Model: %s]", group, Model->Nombre.Str());
  } else if (lods > 0) {
    LogWarning("Model without LOD group: %s\n", Model->Nombre.Str());
  }
  if (ini) {
    // Multiplies on top of the group's coefficient: group Ships at its default 8000 with LOD_Mult
    // 0.5 scales lodUnit by 4000 in all.
    Model->lodUnit *= ini->ReadFloat("Model", "LOD_Mult", 1.0f);
    // Zero means that no base rate is given; FrameToAnimTime then counts frames at the animation's
    // own rate.
    AnimBaseFPS = ini->ReadFloat("Model", "AnimBaseFPS", 0.0f);
  }
}

// With deleteScenes the animations' scenes are eliminated as well as the model, and a loaded model
// and an engine world are required. Without it only the model is dropped, and an empty handle is
// accepted.
void CEngModel::ReleaseModel(bool deleteScenes) {
  ReleaseCollision();
  if (deleteScenes) {
    CheckText(Model, "Model");
    CheckText(gMundo, "gMundo");
    LogNotice("Release model: %s\n", Model->Nombre.Str());
    // Walks the group while the model still exists, since the entries are reached through it.
    // Empty entries and those that use the model's own scene are passed over; that scene is left
    // to the ModeloElim call below.
    for (int i = 0; i < MAX_ANIM_GRUPO; ++i) {
      AnimGrupoEntry* link = Model->GetAnim(i);
      CheckText(!link || link->anim == Model->Escena || EscenaElim(link->anim, true),
                "!link || EscenaElim(link->obtEscena(), true)");
    }
    ModeloElim(&Model, true);
  }
  // Dropping a model needs no engine world: a game world without one (a
  // menu, a test) may still give its objects models.
  if (Model) ModeloElim(&Model, false);
  Model = nullptr;
}

const char* CEngModel::GetName() const { return Loaded(*this)->Nombre.Str(); }

int CEngModel::LoadAnim(const char* file) {
  CModelo* model = Loaded(*this);
  if (!crear_animacion(model, file, kAnimFlags)) return -1;
  // The new animation is taken to be the last of the group; its index is what the other methods
  // expect. A failed load returns -1.
  const int index = model->animGrupo.Count() - 1;
  CheckText(model->obtNombreAnim(index), "Model->obtNombreAnim(index)");
  model->SetAnimLoop(model->obtNombreAnim(index), -1.0f, -1.0f);
  return index;
}

const char* CEngModel::GetAnimName(int index) const { return Loaded(*this)->obtNombreAnim(index); }

int CEngModel::FindAnim(const char* name) const { return Loaded(*this)->FindAnim(name); }

bool CEngModel::GetAnimLength(int index, float* length, float* fps) const {
  const ControlAnim& c = Link(*this, index)->control;
  // Counts the intervals between frames, not the frames: 31 frames at 30 fps last 1 second.
  if (length) *length = static_cast<float>(c.numFrames - 1) / c.fps;
  if (fps) *fps = c.fps;
  return true;
}

bool CEngModel::SetAnimSpeed(int index, float speed) {
  Link(*this, index)->control.speed = speed;
  return true;
}

bool CEngModel::SetAnimLoop(int index, bool loop) {
  Link(*this, index)->control.noLoop = loop ? 0 : 1;
  return true;
}

void CEngModel::SetAnimBlendTime(int index, float seconds) {
  // Times under a hundredth of a second become exactly 0.
  Link(*this, index)->control.blendTime = seconds < 0.01f ? 0.0f : seconds;
}

// Turns a frame number into seconds from the animation's first frame. When AnimBaseFPS differs
// from the animation's fps, the number is taken as counted at the base rate and rescaled first.
bool CEngModel::FrameToAnimTime(int index, float frame, float* time) const {
  CheckText(Model && time, "Model && Time");
  const ControlAnim& c = Link(*this, index)->control;
  const float fps = c.fps, first = static_cast<float>(c.firstFrame);
  const int n = c.numFrames;
  if (AnimBaseFPS == 0.0f || AnimBaseFPS == fps) {
    // With firstFrame 10, 21 frames and 30 fps, frame 25 gives 0.5 seconds and true. Frame 40
    // gives false, yet 1 second is still written to time, unlike the refusal further down, which
    // leaves it untouched.
    const float f = frame - first;
    *time = f / fps;
    return f >= 0.0f && f <= static_cast<float>(n - 1);
  }
  // At a base of 30 and an fps of 15, frame 20 becomes frame 10 when firstFrame is 0, which is
  // about 0.67 seconds.
  const float f = frame * (fps / AnimBaseFPS) - first;
  // A frame a script asks for is refused, not the program's end.
  if (!(f >= -0.5f && f <= static_cast<float>(n))) {
    CEngineLog::Error("Frame out of range:  orig.Frame: %f  frame: %f  nframes: %d  priframe: %d", frame, f, n,
                      c.firstFrame);
    return false;
  }
  // The accepted range is slightly wider than the animation to absorb rescaling, so the ends are
  // pulled in here: 30.5 of 31 frames becomes frame 30.
  if (f <= 0.0f)
    *time = 0.0f;
  else if (f >= static_cast<float>(n - 1))
    *time = static_cast<float>(n - 1) / fps;
  else
    *time = f / fps;
  return true;
}

AnimGrupoEntry* CEngModel::GetChannelControl(int channel) const { return ChannelLink(*this, channel); }

void CEngModel::SetAnim(int index, int channel) {
  CModelo* model = Loaded(*this);
  model->SetChannelAnim(index, channel);
  // From now on game code advances the channels and moves the model.
  model->animate = 0;
}

// Index -1 stands for no animation on the channel.
void CEngModel::StopAnim(int channel) { Loaded(*this)->SetChannelAnim(-1, channel); }

bool CEngModel::SetAnimTime(int channel, float time, Vector3* displacement) {
  AnimGrupoEntry* link = ChannelLink(*this, channel);
  if (!link) {
    if (displacement) displacement->Set(0, 0, 0);
    return false;
  }
  ControlAnim& c = link->control;
  const float frame = FrameAt(c, time);
  // The root's ground-plane motion between the frames, turned like the
  // motion of a step. A channel held on its frame has not moved. Only the
  // caller reads it: the channel's own record is cleared by its next step
  // before anything looks at it, so the root track is sampled only when the
  // caller asks.
  Vector3 moved{0, 0, 0};
  if (displacement && frame != c.frame) {
    // Must run before SetFrame, because c.frame still holds the old frame here. A root going from
    // z 1 to z 3 yields (0, 0, 2) before the pivot turn; height changes are left out.
    const Vector3 from = c.RootAt(c.frame), to = c.RootAt(frame);
    moved.Set(to.x - from.x, 0, to.z - from.z);
    const Vector3& pivot = Model->pivotRotation;
    if (pivot.x != 0 || pivot.y != 0 || pivot.z != 0) rotate_euler(moved, moved, pivot);
  }
  // Left stopped there, with no events: it moves again only when restarted.
  // Its record of motion stays cleared unless the caller asked for it.
  c.SetFrame(frame);
  if (displacement) c.displacement = *displacement = moved;
  return true;
}

// times[i] belongs to channel first + i. A channel without an animation is skipped but still uses
// up its entry in the array.
void CEngModel::SetAnimTimes(int first, int count, const float* times) {
  CModelo* model = Loaded(*this);
  CheckText(first >= 0 && first + count <= model->nCanales, "p && (dword)i<(dword)n");
  for (int i = 0; i < count; ++i)
    if (AnimGrupoEntry* link = model->canales[first + i].anim) link->control.SetFrame(FrameAt(link->control, times[i]));
}

bool CEngModel::UpdateAnim(float dt, Vector3* displacement, unsigned* events) {
  CModelo* model = Loaded(*this);
  for (int i = 0; i < model->nCanales; ++i) {
    CanalModelo& channel = model->canales[i];
    if (channel.anim) channel.anim->control.Advance(&model->pivotRotation, dt);
    // The previous animation is stepped by the same dt, but only while the channel also has a
    // current one.
    if (channel.anim && channel.prev) channel.prev->control.Advance(&model->pivotRotation, dt);
  }
  // Channel 0 reports its root motion and how often it wrapped this step.
  const AnimGrupoEntry* first = model->canales[0].anim;
  if (displacement) *displacement = first ? first->control.displacement : Vector3{0, 0, 0};
  if (events) *events = first ? static_cast<unsigned>(first->control.loops) : 0u;
  return first != nullptr;
}

void CEngModel::GetAnimTime(int channel, float* time) const {
  AnimGrupoEntry* link = ChannelLink(*this, channel);
  CheckText(link, "link");
  if (time) *time = link->control.Seconds();
}

void CEngModel::GetChannelState(int channel, int* state, int* index) const {
  AnimGrupoEntry* link = ChannelLink(*this, channel);
  CheckText(link, "link");
  // Callers see two values only: 4 for the stopped state that IsAnimStopped tests, and 1 for
  // everything else.
  if (state) *state = link->control.state == 3 ? 4 : 1;
  if (index) *index = Model->FindAnim(link->Name());
}

bool CEngModel::IsAnimStopped(int channel) const {
  AnimGrupoEntry* link = ChannelLink(*this, channel);
  CheckText(link, "link");
  return link->control.state == 3;
}

bool CEngModel::AnimCommand(const char* command) {
  CheckText(command, "AnimCmd");
  CModelo* model = Loaded(*this);
  unsigned channel = 0;
  char tag[32] = "";
  // Both fields must be read for the command to count, as in "Morph,0,smile". The length passed is
  // 31, which leaves room in tag for the terminator.
  if (procesa_formato(command, "Morph,&d,&.*t", &channel, static_cast<int>(sizeof tag - 1), tag) == 2)
    return model->SetMorphSubset(static_cast<int>(channel), tag);
  CEngineLog::Error("Invalid anim command: %s", command);
  return false;
}

void CEngModel::Enable() { Loaded(*this)->Enable(); }
void CEngModel::Disable() { Loaded(*this)->Disable(); }
bool CEngModel::IsEnabled() const { return Loaded(*this)->IsEnable(); }

bool CEngModel::IsVisible() const { return Loaded(*this)->IsSeen(); }

bool CEngModel::IsVisiblePlain() const { return Loaded(*this)->IsSeenPlain(); }

// Draws the model at once, even when it is disabled. The globals and model fields changed for the
// draw are saved first and put back afterwards, so a new early return in between would leak them
// into later drawing.
void CEngModel::RenderNow(int flags) {
  CModelo* model = Loaded(*this);
  Check(obt_ancho_render());
  // Drawn outside the world pass: none of that pass's filters apply.
  const int pass = StencilPass;
  const RenderFilterData filter = RenderFilter;
  const bool fog = RenderFogOn;
  StencilPass = 0;
  RenderFilter = RenderFilterData{};
  RenderFogOn = false;
  const unsigned char lighting = model->dynamicLighting, visible = model->AlwaysVisible;
  const bool enabled = model->IsEnable();
  model->AlwaysVisible = 1;
  if (!enabled) model->Enable();
  // Dynamic lighting is turned off for flags 2 but kept for 3; both switch the monitor lights on
  // around the draw.
  if ((flags & 3) == 2) model->dynamicLighting = 0;
  if (flags & 2) EnableMonitorLights(true);
  model->Render();
  if (flags & 2) EnableMonitorLights(false);
  model->dynamicLighting = lighting;
  if (!enabled) model->Disable();
  model->AlwaysVisible = visible;
  StencilPass = pass;
  RenderFilter = filter;
  RenderFogOn = fog;
}

// Hands out a pointer into the model's own node table and adds a reference that the caller now
// holds. The node must be unique, so that changes to it do not show on another model.
NodoR* CEngModel::AcquireRenderNode(int node) {
  CModelo* model = Loaded(*this);
  CheckText(model->tabNodoR && static_cast<unsigned>(node) < static_cast<unsigned>(model->tabNodoR->n),
            "p && (dword)i<(dword)n");
  NodoR* r = &model->tabNodoR->p[node];
  CheckText(r->Flags & RNODE_UNIQUE, "RNode->Flags & RNODE_UNIQUE");
  ++r->Refs;
  return r;
}
