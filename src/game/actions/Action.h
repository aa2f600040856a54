#pragma once
#include "game/actions/ActEvent.h"
#include "game/global/GVar.h"
#include "game/global/HeapString.h"

class cActClass;

extern GVarFloat gvDefInterpTime;  // "DefInterpTime": a new action's InterpTime

// One named animation of an action class with the rules for playing it: the
// controller channel (0..3), priority, blend-in time, loop, speed range,
// movement flags and its timed events, kept sorted by time. Only the class
// makes actions; they live as long as it does.
class cAction {
public:
  static constexpr int kChannels = 4;

  cAction(cActClass* owner, const char* actionName);
  ~cAction();
  cAction(const cAction&) = delete;
  cAction& operator=(const cAction&) = delete;

  // Loads the animation into the class model (found there by its file name
  // first); the first file set stays. False, logged, when none was taken.
  bool SetAnimFile(const char* path);
  // A new event of that time, before the events of the same or a later
  // time; it becomes the current event.
  cActEvent* AddEventAtTime(float t);
  // The action's properties by name (any case); the kind answered, 0 for a
  // name it does not have or a value it refuses.
  int GetSetVar(const char* name, bool set, const char** text, double* number, int* integer);

  const char* GetName() const { return name.Str(); }
  cActClass* GetClass() const { return actClass; }

  int animIndex = -1;  // in the class model; -1 without animation
  HeapString name;
  HeapString animFilePath;
  HeapString animName;  // the file's name without folder and extension
  cActClass* actClass;
  cAction* next = nullptr;  // the class's creation order
  float totalTime = -1;
  float fps = -1;
  cActEvent* firstEvent = nullptr;
  cActEvent* currentEvent = nullptr;
  int nodeModifier = -1;  // offset pair -1..8 of the class's node modifiers
  float angleModifierSpeed = 5;
  bool isLoop = false;
  float rotSpeed = 0;
  float angRotLimit;
  float maxSpeed = 1;
  float minSpeed = 1;
  bool useDisp = false;
  bool useFlyDisp = true;
  bool useFlyFall = true;
  int slideAsFly = 0;
  float autoFaceSpeed = 0;
  float autoFaceOffsetH = 0;
  float autoFaceOffsetV = 0;
  float interpTime;
  bool coneView = false;
  int priority = 0;
  int channel = 0;

private:
  int TimeOfFrame(const char* frameText, double* number);
};
