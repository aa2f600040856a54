// Every character kind that fights in its own way gets its own agent,
// chosen by the exact name of its action class; any other gets the plain
// character agent.
#include "game/ai/Char/Kinds/AICharKinds.h"
#include "game/entities/Char/WalkChar.h"
#include "game/entities/EntityEffects.h"

#include <cstring>

namespace {

template <class Agent> cAIChar* MakeKindAgent(WalkChar* character, const int* parameters) {
  return new Agent(character, parameters);
}

struct CharKindEntry {
  const char* className;
  cAIChar* (*make)(WalkChar*, const int*);
};

const CharKindEntry kCharKinds[] = {
    {"Sentinel", MakeKindAgent<cAICharSentinel>},   {"Gear", MakeKindAgent<cAICharGear>},
    {"Nurse", MakeKindAgent<cAICharNurse>},         {"BankDirector", MakeKindAgent<cAICharBankDirector>},
    {"Mayor", MakeKindAgent<cAICharMayor>},         {"Police", MakeKindAgent<cAICharPolice>},
    {"Bishop", MakeKindAgent<cAICharBishop>},       {"Messenger", MakeKindAgent<cAICharMessenger>},
    {"BankMaster", MakeKindAgent<cAICharBankMaster>}, {"Desktop", MakeKindAgent<cAICharDesktop>},
    {"Human", MakeKindAgent<cAICharHuman>},
};

} // namespace

static cAIChar* MakeKindAI(WalkChar* character, const char* className, int* parameters) {
  for (const CharKindEntry& kind : kCharKinds)
    if (className && std::strcmp(className, kind.className) == 0) return kind.make(character, parameters);
  return new cAIChar(character, parameters);
}

namespace {
const bool g_kindAIHooked = (CreateKindAI.Set(MakeKindAI), true);
} // namespace
