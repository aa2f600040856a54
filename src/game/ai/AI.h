#pragma once

// The AI object an entity may own: it steps with the entity's fixed steps,
// updates while the entity is inactive, and answers the entity's attributes
// whose names begin with "AI_" (passed without the prefix).
class cAI {
public:
  virtual ~cAI() = default;
  virtual void Step(float step) = 0;
  virtual void UpdateInactive(float step) = 0;
  virtual bool GetSetInt(const char* name, int* value, bool set) = 0;
  virtual bool GetSetFloat(const char* name, double* value, bool set) = 0;
  virtual bool GetSetString(const char* name, const char** value, bool set) = 0;
  virtual bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) = 0;
};

// Advances the state-change timers of the vehicle and the character AI
// groups that exist.
void AdvanceAIGroupTimers(float step);
