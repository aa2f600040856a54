#pragma once
#include "game/engine3d/OlvexEngModel.h"
#include "game/global/GVar.h"
#include "game/global/HeapString.h"
#include "game/global/Maths3D.h"

extern GVarString gvElementModelPath; // "ElementModelPath"

// An animated piece of scenery placed by a "DM_Element_<kind>..." dummy of the
// map: the model "<ElementModelPath><kind>/<kind>.m3d" playing its
// "Anm/Loop.m3d". Effect kinds derive from it and set themselves up in Init.
class MapElement {
public:
  // Without a kind nothing is loaded.
  MapElement(const char* kind, const Vector3& position, const Vector3& angles);
  virtual ~MapElement() = default;
  MapElement(const MapElement&) = delete;
  MapElement& operator=(const MapElement&) = delete;

  virtual bool Init() { return true; }
  // Animates the element while it was seen in the last frame.
  virtual void Update(float step);
  // Whether the element's model was seen in the last frame, as its last
  // update found it.
  bool WasSeen() const { return seen_; }
  // Whether an update in this frame has anything to do: the element is seen,
  // or was seen until now (its update lets go of what it drew), or its kind
  // works every frame. The list passes over the others without a call, as
  // most elements of a level are out of sight.
  bool NeedsUpdate() const { return worksUnseen_ || seen_ || (model_.HasModel() && model_.IsVisible()); }

  const char* GetKind() const { return kind_.Str(); }
  CEngModel& Model() { return model_; }
  // The model's placement, or where the element was put when it has none.
  void GetPos(Vector3& out) const;
  void GetAngles(Vector3& out) const;

  MapElement* next = nullptr;

protected:
  // For effect kinds that keep their kind name but draw no model of it.
  struct NoModel {};
  MapElement(const char* kind, const Vector3& position, const Vector3& angles, NoModel);

  CEngModel model_;
  int loopAnim_ = -1;
  bool seen_ = false;
  // Set by kinds whose update works while unseen (clocks that run on, the
  // eye's distance): they are updated every frame.
  bool worksUnseen_ = false;
  HeapString kind_;
  Vector3 position_;
  Vector3 angles_;
};

// The world's elements, newest first; the world owns them.
class MapElements {
public:
  MapElements() = default;
  ~MapElements() { DeleteAll(); }
  MapElements(const MapElements&) = delete;
  MapElements& operator=(const MapElements&) = delete;

  // Builds the elements from the map's "DM_Element_*" dummies, once a level:
  // a second call logs an error and changes nothing (false).
  bool CreateElements();
  void Update(float step);
  // Calls the script function once per element with its kind, position and
  // angles x and y in degrees.
  void CallElements(const char* function);
  // The first element of exactly that kind with a model within the radius.
  MapElement* FindNear(const char* kind, const Vector3& centre, float radius) const;
  void Push(MapElement* element);
  void DeleteAll();
  MapElement* GetRoot() const { return root_; }
  int Count() const;

private:
  MapElement* root_ = nullptr;
};

// The kind of an element dummy: the text after "DM_Element_" up to the next
// underscore; false when there is none or it does not fit.
bool ElementKindOf(const char* dummy, char* kind, int size);

// An effect kind of map element files itself by a word of its kind when the
// program starts (a `MapElementKind` in its own source): a dummy whose kind
// holds the word makes one element of it, or, for a family that reads its own
// dummies after the main pass, has the family make its elements once.
class MapElementKind {
public:
  using MakeOne = MapElement* (*)(const char* kind, const Vector3& position, const Vector3& angles);
  using MakeFamily = void (*)(MapElements& list);
  MapElementKind(const char* word, MakeOne make);
  MapElementKind(const char* word, MakeFamily makeFamily);
};

// Files the native callback "MapElementsActivate" (kind, x, y, z, radius, show).
void RegisterMapElementCallbacks();
