#pragma once

// The floor's collision quads stored beside the scene file, so that a level
// need not build them at every load.

// 0 when the collision data was read into the floor being built; 1 when the
// file is older than the scene; -1 when it cannot be read.
int LoadCollision(const char* sceneName);
// 0 when written, -1 when the file cannot be written.
int SaveCollision(const char* sceneName);
