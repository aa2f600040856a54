#pragma once
#include "game/world/FX/Elements/ElementParts.h"

#include <string>
#include <vector>

// One map dummy of an element family.
struct ElementDummy {
  std::string name;
  Vector3 position, angles;
};
// The dummies matching the pattern, gathered before any element is built
// (an element's Init may run a dummy search of its own).
std::vector<ElementDummy> FindElementDummies(const char* pattern, bool wildcards);

// Builds an element of class T for every dummy named exactly `dummy`: named
// by its kind, at the dummy's position, turned by its first two angles; each
// gets Init and joins the head of the list. Answers the last one built.
template <class T>
T* CreateNamedElements(MapElements& list, const char* dummy) {
  T* last = nullptr;
  for (const ElementDummy& d : FindElementDummies(dummy, false)) {
    char kind[128];
    if (!ElementKindOf(d.name.c_str(), kind, sizeof kind)) continue;
    T* element = new T(kind, d.position, Vector3{d.angles.x, d.angles.y, 0});
    element->Init();
    list.Push(element);
    last = element;
  }
  return last;
}
