// Until the collision file exists, the floor builds its quads at every load
// and keeps nothing on disk.
#include "game/engine3d/engine/CollisionFile.h"

int LoadCollision(const char*) { return -1; }

int SaveCollision(const char*) { return 0; }
