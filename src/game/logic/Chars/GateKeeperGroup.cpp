/*
 * Passes the gate keepers' group name, step and creator to cCharGroupLogic.
 */
#include "game/logic/Chars/GateKeeperGroup.h"

#include "game/logic/Chars/GateKeeperLogic.h"

cGateKeeperGroup::cGateKeeperGroup()
    : cCharGroupLogic(cGateKeeperLogic::kGroup, kStep, MakeWalkerLogic<cGateKeeperLogic>) {}
