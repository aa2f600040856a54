#pragma once
#include "game/engine3d/scene/Obj3D.h"
#include "game/global/Maths3D.h"

// Light kinds.
enum LuzKind { LUZ_OMNI = 5000, LUZ_FOCO = 5001, LUZ_DIREC = 5002 };

// The most lights active at once, and the most a drawn object is lit by.
constexpr int MAX_LUCES = 1024;
constexpr int kMaxObjectLights = 16;
// The range of a light without one.
constexpr float kUnlimitedRange = 1.8446e19f;
// Device light slots 0 to 2 belong to the monitor lights; scene lights
// start above them.
constexpr int kFirstLightSlot = 4;

// A light on a scene node: an omni light, a spot or a directional light,
// with its colour, intensity, attenuation range and cone. Stored in scene
// blocks as "LUZ". Every active light is in the global light list and owns
// one device light slot; it rebuilds its device light each frame from its
// node, and the light choice of each drawn model switches it on or off.
class Luz : public Obj3D {
public:
  static constexpr unsigned kClase = CLASE_OBJ3D_LUZ;
  // An active light in the list, with its device light built.
  Luz();
  ~Luz() override;

  void Update(NodoR* nodoR) override;
  void Render(Direct3DDevice8*, NodoR*) override {}
  HRESULT CreateDeviceObjects(Direct3DDevice8* device) override;
  void ReleaseDeviceObjects(Direct3DDevice8* device) override;
  bool SaveObject3D(CArchIO* f, ObjFileCtx* ctx) override;
  bool LoadObject3D(CArchIO* f, ObjFileCtx* ctx) override;

  void SetNode(Nodo3D* node);
  void SetTarget(Nodo3D* node);
  // Enters or leaves the active list; answers the previous state.
  bool SetActive(bool on);

  // The device light of the fields alone (no node, no settings).
  void BuildD3DLight(D3DLIGHT8& out) const;
  // The engine's vertex-lighting settings applied to a device light built
  // from this light.
  void ApplyLightSettings(D3DLIGHT8& light) const;
  // Follows activity (and `forceOff`) on the device; while on, sends the
  // device light to its slot.
  void UpdateD3D(bool forceOff);
  // The device's enable of the slot, through the enable cache.
  void EnableD3D(bool enable);
  const char* NodeName() const;
  const char* KindName() const;

  int kind = LUZ_DIREC;
  unsigned char shadow = 0;
  Vector3 position{0, 0, 0};
  Vector3 direction{0, -1, 0};
  unsigned char color[4] = {255, 255, 255, 0};
  float intensity = 1.0f;
  float attenStart = 0.0f;
  float attenEnd = 0.0f; // 0: unlimited range
  float hotspot = 43.0f;
  float falloff = 45.0f;
  float multiplier = 1.0f;
  float radiosityCoef = 1.0f;
  float weight = 0.0f; // sort weight of the last light choice
  D3DLIGHT8 d3d{};
  int deviceIndex = 0;
  unsigned char act_D3D = 0;
  unsigned char ena_D3D = 0;
  unsigned char activa = 0;
  int ind_lista = -1;
  int sector = -1;
  Nodo3D* nodo = nullptr;
  Nodo3D* nodo_objetivo = nullptr;
};

// The global light list.
int lights_count();        // lights in existence
int lights_active_count(); // lights in the active list
int lights_d3d_count();    // lights set on the device
Luz* lights_active(int i);

// Chooses the lights of an object at `position` in `sector`, bounded by the
// sphere (centre, radius): at most 16 device lights that reach it, sorted by
// weight, into `out`; the first `limit` are enabled, the rest disabled. Also
// picks the light that casts the object's stencil shadows. Answers the count.
int choose_lights_for_object(const Vector3& position, int sector, const Vector3& centre, float radius,
                             Luz* out[kMaxObjectLights], int limit);
// Three fixed directional lights for drawing a model into a monitor, or
// back to the scene's lights.
void EnableMonitorLights(bool on);
// The device enable of every active light (with deferred activation the
// light choice enables them).
void lights_enable_all(bool on);
void dump_lights();
