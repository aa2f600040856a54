// The messenger game before its data packs exist (see the header).
#include "game/logic/GenCharGroup.h"
#include "game/logic/MessengerGame.h"

GVarString gvMessengerDataPack("MessengerDataPack", 0, "MessengerDataPack", "");
GVarCallback gvMessengerTakenCallback("MessengerTakenCallback", 0, "", "Called if a messager takes a datapack");

void cMessengerGame::Bind(World& world) { CreateGenCharList(world, "Messenger"); }

void cMessengerGame::Update(float step) { UpdateMemberLogics("Messenger", step); }
