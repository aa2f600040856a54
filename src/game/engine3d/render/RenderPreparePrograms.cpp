/*
 * Makes the device build programs ahead of use by putting it in the state of each shader mode in
 * turn. A mode with a render function is begun with a scratch material, a program is requested for
 * each prepared vertex format and lighting value, and the mode is ended. Afterwards the lighting
 * state is restored and the texture stages are emptied.
 */
#include "game/engine3d/render/RenderPreparePrograms.h"

#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderShader.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "platform/device/Device.h"

#include <cstring>
#include <initializer_list>

namespace {

// The common states: lit models, lit map geometry with lightmap
// coordinates, and the pre-transformed 2D quads.
struct PreparedState {
  DWORD fvf;
  DWORD lighting;
};
// The last entry turns lighting off because XYZRHW vertices are already in screen space and are
// not lit.
constexpr PreparedState kStates[] = {
    {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 1},
    {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2, 1},
    {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1, 0},
};

} // namespace

void RenderPrepareShaderPrograms() {
  Direct3DDevice8* d = _pd3dDevice;
  if (!d) return;
  const DWORD before = d->ProgramBuildCount();
  // A material with every map, on a one-texel texture, that every mode
  // accepts (the blended ones ask for alpha).
  Direct3DTexture8* texel = nullptr;
  if (FAILED(d->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texel))) return;
  // The scrolling modes take no environment map.
  CMaterial scratch, scrolling;
  for (int slot = 0; slot < MAPA_TOTAL; ++slot) {
    scratch.SetMapFile(slot, "")->SetTexture(texel, false);
    if (slot != MAPA_ENTORNO) scrolling.SetMapFile(slot, "")->SetTexture(texel, false);
  }
  scratch.params.dif_alpha = scrolling.params.dif_alpha = 1;
  DWORD lighting = 0;
  d->GetRenderState(D3DRS_LIGHTING, &lighting);
  for (bool lightmap : {false, true}) {
    for (int mode = 0; mode < kShaderModeCount; ++mode) {
      // Some rows have no function, such as BloomFilter in the lightmap table, and there is
      // nothing to prepare for them.
      const ShaderModeRow* row = ShaderModeTableRow(lightmap, mode);
      if (!row || !row->fnRender) continue;
      // Lightmap modes use the plain mode numbers shifted by kLightmapModeOffset, which lets one
      // index name a row of either table.
      const int index = mode + (lightmap ? kLightmapModeOffset : 0);
      CMaterial* material = row->Name && std::strcmp(row->Name, "Scroll") == 0 ? &scrolling : &scratch;
      RenderShaderCall(index, material, kShaderBegin);
      for (const PreparedState& state : kStates) {
        d->SetRenderState(D3DRS_LIGHTING, state.lighting);
        d->PrepareProgram(state.fvf);
      }
      RenderShaderCall(index, nullptr, kShaderEnd);
    }
  }
  d->SetRenderState(D3DRS_LIGHTING, lighting);
  // A mode may have left the one-texel texture bound, so the stages are emptied before the
  // reference held here is released.
  for (int stage = 0; stage < MAX_STG; ++stage) SetStageTexture(stage, nullptr);
  texel->Release();
  CEngineLog::Debug1("Shader programs prepared: %u", static_cast<unsigned>(d->ProgramBuildCount() - before));
}
