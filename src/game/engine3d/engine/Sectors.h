#pragma once

// The map's sectors as the floor and the collision queries ask for them.
// Sectors are numbered from 0; -1 means no sector.

#include "game/global/Maths3D.h"

class Nodo3D;

int GetSectorCount();
// The sector named by the node or by one of the nodes after it; -1 for none.
int FindSectorOfNode(Nodo3D* node);
// Whether the sector is an out sector; false for -1.
bool IsOutSector(int sector);
// The sector node's name; "_unasigned_" for -1.
const char* GetSectorName(int sector);
// The sector that holds `to` when moving from `from` (in `sector`) through
// the portals the segment crosses.
int Portal_calc_corte(int sector, const Vector3* from, const Vector3* to, bool frontOnly);
