#pragma once

class Entity;

// The local logic object an entity may own: it answers the entity's
// attributes whose names begin with "LLogic" (passed without the prefix).
class cLogic {
public:
  virtual ~cLogic() = default;
  virtual bool GetSetInt(const char* name, int* value, bool set) = 0;
  virtual bool GetSetFloat(const char* name, double* value, bool set) = 0;
  virtual bool GetSetString(const char* name, const char** value, bool set) = 0;
  virtual bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) = 0;
};

// Makes the local logic object of a new member of a named entity list (or null).
using LocalLogicCreator = cLogic* (*)(Entity* entity);
