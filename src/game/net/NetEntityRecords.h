#pragma once
#include "game/global/Maths3D.h"

// Writes a server's update for one client into the buffer: the index of the
// client's own ship among the records (0xFFFF when absent), the count, and
// a record (id, resource, the entity's net data) for every replicated
// entity that needs one, ships first. Records stop where the buffer would
// not hold another; the rest wait for a later update. The answer is the
// length written.
int NetWriteEntityRecords(unsigned char* buffer, int capacity, const char* ownEntity, const Vector3& reference,
                          bool full);
