#pragma once
// The data server and clients share beside the entity state: the resource
// table and the user descriptors of the ships.
#include "game/world/NetSession.h"

class Car;
class MsgChannel;
class NetMessageReader;
class NetMessageWriter;

void NetWriteResources(NetMessageWriter& out, int first, int count);
// False for a message that is malformed (nothing past the bad field taken).
bool NetReadResources(NetMessageReader& in);
void NetSendResourceTable(MsgChannel& channel);
void NetWriteUsrDescriptor(NetMessageWriter& out, Car& ship);
// Reads a descriptor; into the ship when one is given, else read and dropped.
bool NetReadUsrDescriptor(NetMessageReader& in, Car* ship);
void NetWriteUsrDescriptorOf(NetMessageWriter& out, int id);
// Writes the descriptors of the net ships from `first` on, at most
// NetMaxPlayersInitSend; the index of the entity where it stopped (-1 at the end).
class Entity;
Entity* NetWriteUsrDescriptorRun(NetMessageWriter& out, Entity* first);
bool NetReadUsrDescriptors(NetMessageReader& in);
void NetSendUsrDescriptor(int id, bool toAll);
// True for a name a peer may give as a model or level: a path inside the data root.
bool NetIsSafeDataName(const char* name);
