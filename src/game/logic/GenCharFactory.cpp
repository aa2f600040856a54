/*
 * Chooses a character's logic from its active class name. A request passes the null and type
 * checks, then goes down the kind table, and the first matching row's maker builds the logic with
 * the walker as its parent. A request that fails a check or matches no row logs an error and
 * returns null, so callers must accept null.
 */
#include "game/logic/GenCharFactory.h"

#include "game/entities/WalkChar.h"
#include "game/global/Log.h"
#include "game/logic/BertoLogic.h"
#include "game/logic/BettyLogic.h"
#include "game/logic/BossLogic.h"
#include "game/logic/FunctionaryLogic.h"
#include "game/logic/GenCharKindStandIn.h"
#include "game/logic/HumphreyLogic.h"
#include "game/logic/MayorLogic.h"

#include <cstring>

namespace {

// Gives each kind a maker of the same function-pointer type, since a constructor has no address to
// put in the table.
template <class Kind> cGenCharLogic* Make(WalkChar* walker) { return new Kind(walker); }

struct GenCharKind {
  const char* className;
  bool prefix; // any class whose name begins with it
  cGenCharLogic* (*make)(WalkChar* walker);
};

// The class names in the order they are tried; each kind's row takes its own
// logic as the kind is built.
const GenCharKind kKinds[] = {
    {"Police", false, Make<cPoliceKindStandIn>},
    {"BankDirector", false, Make<cGenCharKindStandIn>},
    {"BankMaster", false, Make<cGenCharKindStandIn>},
    {"Desktop", false, Make<cGenCharKindStandIn>},
    {"Mayor", false, Make<cMayorLogic>},
    {"Berto", false, Make<cBertoLogic>},
    {"Betty", false, Make<cBettyLogic>},
    {"Bishop", false, Make<cGenCharKindStandIn>},
    {"Functionary", false, Make<cFunctionaryLogic>},
    {"Rusty", false, Make<cGenCharKindStandIn>},
    {"SputnikJunkyard", false, Make<cGenCharKindStandIn>},
    {"Maintenance", false, Make<cGenCharKindStandIn>},
    {"CrazyGambler", false, Make<cGenCharKindStandIn>},
    {"PoliceBoss", false, Make<cGenCharKindStandIn>},
    {"Messenger", false, Make<cGenCharKindStandIn>},
    {"Mercenary", true, Make<cGenCharKindStandIn>},
    {"Boss", false, Make<cBossLogic>},
    {"Humphrey", false, Make<cHumphreyLogic>},
    {"Human", false, Make<cGenCharKindStandIn>},
};

// An exact row needs the whole name, so "PoliceBoss" is not caught by the earlier "Police" row and
// reaches its own. A prefix row compares only its own length: "Mercenary2" would match
// "Mercenary".
bool Matches(const GenCharKind& kind, const char* className) {
  return kind.prefix ? std::strncmp(className, kind.className, std::strlen(kind.className)) == 0
                     : std::strcmp(className, kind.className) == 0;
}

} // namespace

cLogic* CreateGenCharLogic(Entity* entity) {
  if (!entity) {
    LogError("ERROR: a character logic was asked for no entity\n");
    return nullptr;
  }
  if (!entity->IsType("WalkChar")) {
    LogError("ERROR: '%s' is not a walking character: it gets no character logic\n", entity->GetName());
    return nullptr;
  }
  // The type check above is what makes this static cast valid.
  WalkChar* walker = static_cast<WalkChar*>(entity);
  const char* className = walker->GetActiveClassName();
  for (const GenCharKind& kind : kKinds)
    if (Matches(kind, className)) return kind.make(walker);
  LogError("ERROR: '%s' gets no character logic: no kind for the class '%.128s'\n", entity->GetName(), className);
  return nullptr;
}
