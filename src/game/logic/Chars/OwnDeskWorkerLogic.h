#pragma once
#include "game/logic/Chars/FunctionaryLogic.h"

// Which desk an office worker of the story owns and how it sits there.
struct OwnDesk {
  const char* defaultName;  // only the entity of this name takes the desk by itself
  const char* deskName;     // the desk entity
  float headingOffset;      // added to the desk's heading for the seat (radians)
};

// An office worker of the story: the functionary's work cycle at a desk of
// its own rather than one from the shared list. It always accepts to talk and
// never races its clock when it escapes; repositioning leaves it at its desk.
class cOwnDeskWorkerLogic : public cFunctionaryLogic {
public:
  cOwnDeskWorkerLogic(WalkChar* parent, const OwnDesk& desk);

  void Update(float dt) override;
  void ResetOrigin(Entity*) override {}
  bool WantsToTalk() override { return true; }
  Vector3 GetSeatAngles() override;
  bool HasFastEscape() override { return false; }
  void AssignDesktop(float maxDistance) override;
  void ReleaseDesktop() override;

private:
  const OwnDesk& desk_;
  bool takeDeskOnFirstUpdate_;
};
