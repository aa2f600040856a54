#pragma once

// The floor's collision meshes and quads stored beside the scene file (the
// scene's path with the extension ".amc"), so that a level need not build
// them at every load. The sectors must be built before a file is read: the
// file names the sector of each mesh.

class Suelo;

// 0 when the collision data was read into the floor; 1 when the file is
// older than the scene (only with `checkTime`); -1 when it is missing or
// cannot be used, with the floor's collision left empty to be built.
int LoadCollision(Suelo* floor, const char* sceneName, bool checkTime = true);
// 0 when written, -1 when the file cannot be written (a previous file stays).
int SaveCollision(Suelo* floor, const char* sceneName);
