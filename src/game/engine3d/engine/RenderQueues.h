#pragma once
#include "platform/device/D3DTypes.h"

class MallaD3D;
class NodoR;

// Hands a device mesh and every mesh after it in its chain to the frame's
// drawing; E_FAIL without a device.
HRESULT queue_mesh_chain(MallaD3D* mesh, NodoR* nodoR);
