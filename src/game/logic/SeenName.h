#pragma once
#include "game/actions/ClassDeletions.h"

// A class or action name read before, so that what was decided from it is
// decided again only when the name changes: while no action class has gone,
// the same pointer is still the same name.
class SeenName {
public:
  bool Is(const char* name) const { return name == name_ && deletedClasses_ == DeletedActClasses; }
  void Set(const char* name) {
    name_ = name;
    deletedClasses_ = DeletedActClasses;
  }
  void Forget() { name_ = nullptr; }

private:
  const char* name_ = nullptr;
  unsigned deletedClasses_ = 0;
};
