// The messenger game before its data packs exist (see the header).
#include "game/logic/GenCharGroup.h"

void cMessengerGame::Bind(World& world) { CreateGenCharList(world, "Messenger"); }

void cMessengerGame::Update(float step) { UpdateMemberLogics("Messenger", step); }
