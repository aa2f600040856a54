#pragma once

class Entity;
class cBaseLogic;

// The logic object an entity may own: the game rules that drive it. It
// answers the entity's attributes whose names begin with "LLogic" (passed
// without the prefix); the plain logic handles none.
class cLogic {
public:
  virtual ~cLogic() = default;
  // "BaseLogic" for a walking character's logic; "" otherwise.
  virtual const char* GetType() const { return ""; }
  // The walking character's logic this is; null for any other.
  virtual cBaseLogic* AsCharLogic() { return nullptr; }
  virtual bool AllowsArrowUse() { return true; }
  virtual bool GetSetInt(const char*, int*, bool) { return false; }
  virtual bool GetSetFloat(const char*, double*, bool) { return false; }
  virtual bool GetSetString(const char*, const char**, bool) { return false; }
  virtual bool GetSetVector(const char*, double*, double*, double*, bool) { return false; }
};

// Makes the local logic object of a new member of a named entity list (or null).
using LocalLogicCreator = cLogic* (*)(Entity* entity);
