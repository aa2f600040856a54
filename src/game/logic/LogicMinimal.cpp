// The world's logic members before the game logic exists: no alarm, money
// or group logic changes anything, and no list gets a logic of its own.
#include "game/logic/LogicManager.h"

void cAlarmStatus::Update(float) {}
void cMoneyCounter::Update(float) {}
void cLogicManager::Update(float) {}
void cLogicManager::BindGroupLogics() {}
