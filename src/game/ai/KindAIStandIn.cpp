// Until the kinds have agents of their own, every kind of character gets the
// plain character agent with the control of its movement, whatever its class.
#include "game/ai/AIChar.h"
#include "game/entities/WalkChar.h"

cAIChar* CreateKindAI(WalkChar* character, const char*, int* parameters) {
  return new cAIChar(character, parameters);
}
