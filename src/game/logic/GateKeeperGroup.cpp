/*
 * Supplies the shared character group with the gate keepers' group name, step and logic maker.
 */
#include "game/logic/GateKeeperGroup.h"

#include "game/logic/GateKeeperLogic.h"

cGateKeeperGroup::cGateKeeperGroup()
    : cCharGroupLogic(cGateKeeperLogic::kGroup, kStep, MakeWalkerLogic<cGateKeeperLogic>) {}
