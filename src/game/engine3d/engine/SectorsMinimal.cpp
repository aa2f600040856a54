// Until the map is cut into sectors, every node, triangle and point lies in
// no sector, and a trace through portals stays where it starts.
#include "game/engine3d/engine/Sectors.h"

int GetSectorCount() { return 0; }

int FindSectorOfNode(Nodo3D*) { return -1; }

bool IsOutSector(int) { return false; }

const char* GetSectorName(int) { return "_unasigned_"; }

int Portal_calc_corte(int sector, const Vector3*, const Vector3*, bool) { return sector; }
