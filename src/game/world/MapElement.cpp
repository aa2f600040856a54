/*
 * Creates the elements of a level from its named dummies and keeps them in a linked list that it
 * owns. CreateElements turns each dummy name into a kind, then picks a registered maker or a plain
 * model element; DeleteAll must empty the list before it can run again. Update animates the
 * visible elements, and scripts reach them through CallElements and the MapElementsActivate
 * callback.
 */
#include "game/world/MapElement.h"
#include "game/world/MapElementSightings.h"

#include "game/filesys/CallParams.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstring>
#include <vector>

GVarString gvElementModelPath("ElementModelPath", 0, "Models/Elements/", "Path for the element list\n", 64);

namespace {

constexpr int kPathSize = 128;
constexpr double kDegreesPerRadian = 57.29577951308232;

const char kElementPrefix[] = "DM_Element_";
constexpr int kPrefixLength = sizeof kElementPrefix - 1;

// Exactly one of the two makers is set by the constructors below; CreateElements tells the entries
// apart by that.
struct KindEntry {
  const char* word;
  MapElementKind::MakeOne make;
  MapElementKind::MakeFamily makeFamily;
};

// A static inside the function exists from the first call, so kinds can register during static
// initialisation in any order.
std::vector<KindEntry>& ElementKinds() {
  static std::vector<KindEntry> kinds;
  return kinds;
}

const KindEntry* KindOfWord(const char* kind) {
  // The word may stand anywhere in the kind, and the first one registered wins: a word Fire would
  // also take a kind BigFire.
  for (const KindEntry& k : ElementKinds())
    if (std::strstr(kind, k.word)) return &k;
  return nullptr;
}

} // namespace

MapElement::MapElement(const char* kind, const Vector3& position, const Vector3& angles, NoModel)
    : kind_(kind ? kind : ""), position_(position), angles_(angles) {}

MapElement::MapElement(const char* kind, const Vector3& position, const Vector3& angles)
    : MapElement(kind, position, angles, NoModel{}) {
  if (!kind || !*kind) return;
  char file[kPathSize];
  // A kind Tree gives Models/Elements/Tree/Tree.m3d with the default path. On any failure here the
  // element remains, without a model, and answers with its stored position.
  if (StrFormat(file, sizeof file, "%s%s/%s.m3d", gvElementModelPath.Str(), kind, kind) >= kPathSize) {
    LogError("ERROR : Element '%s': its model path is too long\n", kind);
    return;
  }
  model_.Load(file);
  if (!model_.HasModel()) {
    LogError("ERROR : Element '%s': no model %s\n", kind, file);
    return;
  }
  model_.SetPivotNode("DC_Root");
  model_.SetPos(position);
  model_.SetAngles(angles);
  model_.EnableCollision(true, true);
  char anim[kPathSize];
  // The loop animation is optional: without one the element stands still and nothing is logged.
  if (StrFormat(anim, sizeof anim, "%s%s/Anm/Loop.m3d", gvElementModelPath.Str(), kind) >= kPathSize) return;
  loopAnim_ = model_.LoadAnim(anim);
  if (loopAnim_ >= 0) model_.SetAnim(loopAnim_, 0);
}

unsigned g_MapElementSightings = 0;

void MapElement::Update(float step) {
  // An element out of sight skips its animation, and that time is not made up later.
  seen_ = model_.HasModel() && model_.IsVisible();
  if (!seen_) return;
  ++g_MapElementSightings;
  model_.UpdateAnim(step, nullptr, nullptr);
}

void MapElement::GetPos(Vector3& out) const {
  if (model_.HasModel()) model_.GetPos(out);
  else out = position_;
}

void MapElement::GetAngles(Vector3& out) const {
  if (model_.HasModel()) model_.GetAngles(out);
  else out = angles_;
}

bool ElementKindOf(const char* dummy, char* kind, int size) {
  if (std::strncmp(dummy, kElementPrefix, kPrefixLength) != 0) return false;
  const char* rest = dummy + kPrefixLength;
  // DM_Element_Tree_03 gives Tree. An empty kind, or one that leaves no room for the terminator,
  // is refused.
  const size_t length = std::strcspn(rest, "_");
  if (length == 0 || length >= static_cast<size_t>(size)) return false;
  std::memcpy(kind, rest, length);
  kind[length] = 0;
  return true;
}

MapElementKind::MapElementKind(const char* word, MakeOne make) { ElementKinds().push_back({word, make, nullptr}); }
MapElementKind::MapElementKind(const char* word, MakeFamily makeFamily) { ElementKinds().push_back({word, nullptr, makeFamily}); }

bool MapElements::CreateElements() {
  if (root_) {
    LogError("ERROR : CreateElements: the map elements of this level exist already\n");
    return false;
  }
  // The families found, each made once after the main pass.
  std::vector<MapElementKind::MakeFamily> families;
  StartDummySearch("DM_Element_*", true);
  char name[256];
  Vector3 position, angles;
  while (NextDummySearchEuler(name, sizeof name, &position, &angles)) {
    char kind[kPathSize];
    if (!ElementKindOf(name, kind, sizeof kind)) {
      LogError("ERROR : Dummy %s names no element kind\n", name);
      continue;
    }
    MapElement* element = nullptr;
    const KindEntry* effect = KindOfWord(kind);
    if (!effect) element = new MapElement(kind, position, angles);
    else if (effect->make) element = effect->make(kind, position, angles);
    else if (std::find(families.begin(), families.end(), effect->makeFamily) == families.end())
      families.push_back(effect->makeFamily);
    if (!element) continue;
    element->Init();
    Push(element);
  }
  // A family maker runs once however many dummies name it, and receives the whole list so it can
  // add its own elements.
  for (MapElementKind::MakeFamily make : families) make(*this);
  return true;
}

void MapElements::Push(MapElement* element) {
  // Added at the front, so walks meet the newest element first.
  element->next = root_;
  root_ = element;
}

void MapElements::Update(float step) {
  for (MapElement* e = root_; e; e = e->next)
    if (e->NeedsUpdate()) e->Update(step);
}

void MapElements::CallElements(const char* function) {
  cPy_Function call;
  if (!call.SetFunc(function)) return;
  for (MapElement* e = root_; e; e = e->next) {
    Vector3 p, a;
    e->GetPos(p);
    e->GetAngles(a);
    call.AddParamString(e->GetKind());
    call.AddParamFloat(p.x);
    call.AddParamFloat(p.y);
    call.AddParamFloat(p.z);
    // The script gets angles in degrees, 1.5708 becoming 90; only x and y are passed.
    call.AddParamFloat(static_cast<float>(a.x * kDegreesPerRadian));
    call.AddParamFloat(static_cast<float>(a.y * kDegreesPerRadian));
    call.Execute();
  }
}

MapElement* MapElements::FindNear(const char* kind, const Vector3& centre, float radius) const {
  for (MapElement* e = root_; e; e = e->next) {
    if (strcmp(e->GetKind(), kind) != 0 || !e->Model().HasModel()) continue;
    Vector3 p, d;
    e->GetPos(p);
    d.Sub(p, centre);
    // Returns the first match in list order, not the nearest; a distance equal to the radius
    // counts.
    if (d.LengthSq() <= radius * radius) return e;
  }
  return nullptr;
}

void MapElements::DeleteAll() {
  while (MapElement* e = root_) {
    // The root moves on before the delete, because the element's next cannot be read afterwards.
    root_ = e->next;
    delete e;
  }
}

int MapElements::Count() const {
  int count = 0;
  for (MapElement* e = root_; e; e = e->next) ++count;
  return count;
}

namespace {

void MapElementsActivate(cAbstractFile* params) {
  char kind[128] = "";
  float values[4] = {};
  int show = 0;
  CallParams in(params, "MapElementsActivate");
  // Arguments are read in call order: kind, x, y, z, radius, then the show flag. Incomplete
  // arguments change nothing.
  in.Name(kind);
  for (float& v : values) v = in.Float();
  show = in.Int();
  if (!in.Complete() || !g_World) return;
  MapElement* element = g_World->Elements().FindNear(kind, Vector3{values[0], values[1], values[2]}, values[3]);
  if (!element) return;
  if (show) element->Model().Enable();
  else element->Model().Disable();
}

} // namespace

void RegisterMapElementCallbacks() {
  // Being static, the callback is registered on the first call only and stays alive afterwards.
  static NativeCallback callback("MapElementsActivate", MapElementsActivate);
  (void)callback;
}
