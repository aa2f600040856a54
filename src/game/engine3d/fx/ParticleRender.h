#pragma once
#include "platform/device/D3DTypes.h"

class GVarFloat;
class GVarInt;
class NodoR;
class SistPart;

// Particle systems are drawn as camera-facing quads (stretched along their
// motion for sparks) written into one shared dynamic vertex buffer, appended
// with no-overwrite locks and restarted with a discard when full, and drawn
// with one prepared index buffer: one draw per system. Without the buffers
// (or with RenderUseVB off) each quad is drawn from memory.

constexpr int VB_PARTICLES = 512; // quads the shared buffer holds

extern GVarFloat gvR_MinSparkDist, gvR_MaxSparkSize;
extern GVarInt gvR_ParticlesOne, gvR_ParticlesDraw, gvR_ParticlesLock, gvR_ParticlesAlphaDist, gvR_ParticlesZBias;

// The shared buffers, made with the device's objects and released with them.
HRESULT particles_create_device_objects();
void particles_release_device_objects();
// Vertices used since the shared buffer last restarted.
int particles_vb_cursor();

// Draws the system's active particles that have started (`nodoR`: the render
// node whose matrix places it, else its node's).
HRESULT render_particles(SistPart* system, NodoR* nodoR);
