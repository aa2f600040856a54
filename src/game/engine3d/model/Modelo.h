#pragma once
#include "game/engine3d/collision/SectorRef.h"
#include "game/engine3d/model/AnimGrupo.h"
#include "game/engine3d/render/RenderCtx.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/util/Cadena.h"
#include "game/engine3d/util/EngineMath.h"

class CEscena;
class Direct3DDevice8;
class GVarFloat;
class GVarInt;
class Nodo3D;
class NodoR;
struct ListaModelo;
struct TabNodoR;

// Visibility of a model at its last draw.
enum ModelVisibility : unsigned char { MODEL_NOT_VISIBLE = 0, MODEL_SHADOW_ONLY = 2, MODEL_VISIBLE = 3 };

constexpr int MODEL_EFFECT_LAST = 8;
constexpr int MAX_RENDERFX_PARAM = 1;

// One animation channel of a model: the animation playing, the one it fades
// out from with that one's weight (1 → 0), and the morph targets shown.
struct CanalModelo {
  AnimGrupoEntry* anim = nullptr;
  AnimGrupoEntry* prev = nullptr;
  float blend = 0.0f;
  unsigned char morph = 0;
  unsigned char prevMorph = 0;
};

// A model's lower-detail versions.
struct LODEntry {
  class CModelo* Model = nullptr;
  void* spare = nullptr;
};

using ModelRenderCallback = void (*)(class CModelo* model, int phase, void* user, int argument);

// One placed instance of a scene: its own place, turn, scale and pivot, its
// animation channels and group, its render nodes and its LOD models. Many
// instances share one scene.
class CModelo {
public:
  CModelo();
  virtual ~CModelo();
  CModelo(const CModelo&) = delete;
  CModelo& operator=(const CModelo&) = delete;

  // Binds the scene (counted), reads its model settings and finds whether
  // the model casts shadows and has distortion nodes.
  void SetScene(CEscena* scene);
  // Gives the model its own render node for every scene node; the scene's
  // node numbers must run without gaps in table order (NodeTableFits).
  void MakeNodesUnique();
  bool NodeTableFits() const;
  void InitDeviceObjects(Direct3DDevice8* device, bool really);
  void DeleteDeviceObjects(Direct3DDevice8* device, bool really);

  // Pivot, scale, pivot rotation, rotation, position, then the parent.
  void GetMatrix(Matrix4& out) const;
  // The pivot becomes -v, or with `relative` the point of the scene box at
  // the fractions v (the box recalculated first when asked).
  Vector3 SetPivot(const Vector3& v, bool relative, bool recalcBox);
  bool SetPivotFromNode(const char* name);

  void AddAnim(CEscena* animScene, const char* name);
  AnimGrupoEntry* GetAnim(int index) const { return animGrupo.Get(index); }
  const char* obtNombreAnim(int index) const;
  int FindAnim(const char* name) const;
  void SetChannelAnim(int index, int channel);
  bool SetAnimLoop(const char* name, float first, float last);
  bool SetMorphSubset(int channel, const char* tag);
  // Advances the channels; the first argument is not used, `anim` must be -1.
  void Animate(int unused, int anim);

  void SetLODCount(int n);
  void AttachLOD(int i, CModelo* lod);

  Nodo3D* FindNode(const char* name) const;
  NodoR* FindNodeR(const char* name, int* index, bool wildcard, bool ignoreCase) const;
  // A node's unanimated world matrix under the given model matrix.
  // A node's unanimated matrix in the model's own space.
  void GetStaticNodeLocal(Matrix4& out, int index) const;
  void GetNodeTransform(Matrix4& out, int index, bool animated, int channel, unsigned char* visibility,
                        float* fov) const;
  int UpdateSector();

  void Enable() { SetEnabled(true); }
  void Disable() { SetEnabled(false); }
  void SetEnabled(bool on);
  bool IsEnable() const { return enabled != 0; }
  // Seen in the last frame's visibility test, or every model counts as seen
  // (split screen).
  bool IsSeen() const { return gvR_SplitScreen.value != 0 || (visibility & 1) != 0; }
  // Seen and drawn plainly (render effect 0). Inline: the many small effects
  // bound to a model ask it every frame.
  bool IsSeenPlain() const { return IsSeen() && renderEffect == 0; }

  // Drawing in the current render pass (the model pass of each frame).
  void Render();
  bool UpdateLOD();
  void SetupRenderCtx(RenderCtx* ctx);
  unsigned char UpdateVisibility(const Matrix4& model);

  CCadena Nombre;
  Vector3 position{0, 0, 0};
  Vector3 rotation{0, 0, 0};
  // Beside the placement: what follows a model every frame places it and
  // asks whether it is on.
  unsigned char enabled = 1;
  // The channels sit with the placement, not behind a pointer: a model placed
  // and posed every frame reads them together.
  int nCanales = MAX_ANIM_CHANNEL;
  CanalModelo canales[MAX_ANIM_CHANNEL];
  Vector3 scale{1, 1, 1};
  Vector3 pivot{0, 0, 0};
  Vector3 pivotRotation{0, 0, 0};
  Vector3 sceneScale{1, 1, 1};
  Matrix4 parentMatrix;
  unsigned char showBox = 0;
  unsigned char animate = 1;
  unsigned char dynamicLighting = 1;
  unsigned char AlwaysVisible = 0;
  unsigned char castsShadows = 0;
  unsigned char hasDistortion = 0;
  TabNodoR* tabNodoR = nullptr;
  Matrix4 world;
  ModelRenderCallback renderCallback = nullptr;
  void* callbackUser = nullptr;
  int callbackArgument = 0;
  ListaModelo* registro = nullptr;
  int nLOD = 0;
  LODEntry* lods = nullptr;
  float lodUnit = 1.0f;
  int renderEffect = 0;
  float renderEffectParam[MAX_RENDERFX_PARAM] = {};
  float SortZBias = 0.0f;
  float SortZMult = 1.0f;
  float StencilDist = 4000.0f;
  unsigned char visibility = MODEL_NOT_VISIBLE;
  CEscena* Escena = nullptr;
  CModelo* MainLOD = nullptr;
  AnimGrupo animGrupo;
  SectorRef sectorRef;

private:
  void DeleteNodeTable();
  // The frustum and portal tests of UpdateVisibility.
  unsigned char TestVisibility(const Matrix4& model);
  void DrawDebug(int lightCount);
};

// Holders riding a model's render nodes (camera and particle handles, the
// mesh effect) hear through these when those nodes go, to let go of them
// first. Adding a hook again changes nothing.
void AddModelNodesGoneHook(void (*hook)(const CModelo* model));

extern GVarInt gvR_SkipAnimInterp;
extern GVarFloat gvR_AnimInterpMult;
extern GVarInt gvR_ShowModelPos, gvR_ShowModelLights, gvR_ShowModelSector, gvR_ModelPortalVis, gvR_ModelFastIsVis;
extern GVarInt gvR_SkipUpdateVis, gvR_LightLimit, gvR_UseMLOD, gvR_DrawMLODMask, gvR_DrawMLODPart, gvR_DrawMLODMin;
extern GVarInt gvR_ShowModelBox;
extern GVarFloat gvR_DistMLOD1, gvR_DistMStencil;
