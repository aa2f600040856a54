#pragma once
#include "platform/device/D3DTypes.h"

class CMaterial;
class CMapaMat;

// All drawing sets its render state through MatLog: it turns a material into
// device states, material colours, the shader mode and the stage-0 texture,
// and does nothing when the same material was already set in the same frame.

// Pass 0 draws normally; a null material with pass -1 forgets the current one.
HRESULT MatLog(CMaterial* material, int pass);
// True when a draw with the material (and the overrides in force) replaces
// the colour of each pixel it passes and writes its depth there, whatever was
// drawn before: no blending, depth written and tested less or less-equal.
// Resolves the material's shader mode as MatLog does.
bool MaterialDrawsOpaque(CMaterial* m);
// Calls the mode function; modes from 256 on are rows of the lightmap table.
void RenderShaderCall(int mode, CMaterial* material, unsigned flags);
// Binds a map's current texture to a stage (null unbinds), with filters and
// addressing.
void SetStageTexture(unsigned stage, CMapaMat* map);
// Sets (or with null clears) the lightmap material; type 2 blends MODULATE2X,
// 4 MODULATE4X, anything else MODULATE. Answers type.
int SetRenderLightmapMat(CMaterial* material, int type);
// The blend operation of the lightmap stage.
DWORD RenderLightmapBlendOp();
// Flushes the queues, clears the four overrides and forgets the current material.
void RenderResetMaterial();
void RenderSetMaterialColors(const CMaterial* material, const D3DMATERIAL8& colours);
// The shader mode in force (plus 256 for the lightmap table).
int RenderCurrentShaderMode();
