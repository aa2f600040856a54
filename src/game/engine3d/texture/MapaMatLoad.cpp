// Loading a map's textures: the file search, the texture objects of the image
// (and its opacity image), the frames of an animated map with their counter,
// and the texture effect.

#include "game/engine3d/texture/MapaMat.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/texture/FrameCounter.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/texture/TexFX.h"
#include "game/engine3d/texture/Textura.h"
#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineFileExists.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/Log.h"

#include <cmath>
#include <cstdio>

namespace {

// Frames beyond this are not looked for: no sequence of the game is longer.
constexpr int kMaxAnimationFrames = 1000;

// The path test comes first, so a path outside the data folder is not looked up.
bool FrameExists(const char* path) { return IsRelativeDataPath(path) && EngineFileExists(path); }

// A texture object for the file, with one reference for the caller.
CTextura* RegisterRef(const char* file, const char* opacity, unsigned options) {
  // Registration and lookup must use the same file and opacity pair, because the lookup gets
  // nothing else to go by. Null means the registration failed or nothing was found.
  if (FAILED(textures_register(file, opacity, options))) {
    CEngineLog::Warning("WARN: Texture not loaded: '%s'", file);
    return nullptr;
  }
  return textures_find_ref(file, opacity);
}

} // namespace

// Counts the frame files, loads each one and starts the counter. `animated` must already be set,
// as GetFramePath otherwise returns the same still file for each index. Numbering starts at 0 and
// stops at the first gap: files 0, 1 and 3 give two frames.
void CMapaMat::LoadAnimationFrames(Direct3DDevice8* device, const CMapaMat* opacity, unsigned options) {
  char path[520];
  int count = 0;
  while (count < kMaxAnimationFrames && FrameExists(GetFramePath(count, path, sizeof path))) ++count;
  if (count < 2) CEngineLog::Warning("WARN: Animated texture with %d frame: %s", count, ruta.Str());
  RenderCheck(!TextAni, "!TextAni");
  RenderCheck(!AnimMat, "!AnimMat");
  // Without frames TextAni and AnimMat stay null; SelectCurrentFrame then does nothing and the map
  // shows its still image.
  if (count == 0) return;
  nFrames = count;
  TextAni = new TextureRef[count];
  nTextAni = count;
  for (int i = 0; i < count; ++i) {
    char opacityFrame[520] = "";
    const char* opacityFile = opacity ? opacity->GetFramePath(i, opacityFrame, sizeof opacityFrame) : nullptr;
    TextAni[i].Hint = RegisterRef(GetFramePath(i, path, sizeof path), opacityFile, options);
    TextAni[i].tex = CTextura::EnsureDeviceTexture(TextAni[i].Hint, device);
  }
  char txa[MAX_RUTA];
  path_template(txa, Nombre.Get(), "&U&D&N.txa");
  float fps = 25.0f;
  int loop = 0;
  CArchINI ini;
  // Without a readable .txa file or its [anim] section, the defaults of 25 frames per second and
  // loop frame 0 stand.
  if (ini.Load(txa, "", false) == 0 && ini.FindSection("anim", 0) > 0) {
    fps = ini.ReadFloat("anim", "fps", 25.0f);
    loop = ini.ReadInt("anim", "ciclo", 0);
  }
  // NaN would pass both range comparisons, so it needs its own test. 0 and 1000 are accepted.
  if (!std::isfinite(fps) || fps < 0.0f || fps > 1000.0f) {
    CEngineLog::Warning("WARN: Invalid fps %g in '%s'", static_cast<double>(fps), txa);
    fps = 25.0f;
  }
  // The loop frame is one of the sequence's frames; negative stops at the end.
  if (loop >= count) {
    CEngineLog::Warning("WARN: Invalid ciclo %d of %d frames in '%s'", loop, count, txa);
    loop = 0;
  }
  AnimMat = new CFrameCounter;
  AnimMat->fps = fps;
  AnimMat->nFrames = count;
  AnimMat->loopFrame = loop;
  // Started last, once the rate, count and loop frame are in place.
  AnimMat->Start();
}

void CMapaMat::LoadTexture(Direct3DDevice8* device, CMapaMat* opacity) {
  // Repeated calls cost nothing once the texture exists. State 2 also stops them, until
  // ReleaseTexture resets it.
  if (TextEst.tex || state == 2) return;
  // The texture object is there but its device texture is not: a plain map only needs that made
  // again, while an animated map or one with an effect goes on to a full reload.
  if (TextEst.Hint) {
    TextEst.tex = CTextura::EnsureDeviceTexture(TextEst.Hint, device);
    current = &TextEst;
    if (!TextEst.tex || (!animated && !fxKind)) return;
  }
  // Must come before the file search: it clears `animated` and `state`, which are tested further
  // down.
  ReleaseTexture();
  const char* opacityFile = nullptr;
  // An opacity map whose file is not found is treated as absent below, so the colour texture still
  // loads.
  if (opacity && opacity->state != 2 && opacity->Nombre.Get()) opacityFile = opacity->FindTextureFile(false, nullptr);
  if (!FindTextureFile(true, opacityFile ? opacity : nullptr)) return;
  if (lightmap) {
    // Returns without marking the map, so a later call that has a device can try again.
    if (!device) return;
    if (lightmap > 1 && !LevelSettings().stencil.use) {
      LogNotice("INFO: Skipping lightmap texture: '%s'\n", ruta.Str());
      // Borrows the "not found" state so later calls do not repeat the search and the notice.
      state = 2;
      return;
    }
  }
  unsigned options = TEXOPT_MAY_BUILD_DDS;
  if (lightmap) options |= TEXOPT_LIGHTMAP;
  // An effect turns off both mipmaps and DDS, whatever `filter` and `uncompressed` say.
  if (!filter || fxKind) options |= TEXOPT_NO_MIPMAPS;
  if (uncompressed || fxKind) options |= TEXOPT_NEVER_DDS;
  if (animated) LoadAnimationFrames(device, opacityFile ? opacity : nullptr, options);
  // Loaded for animated maps too: it is the image SelectCurrentFrame falls back to.
  TextEst.Hint = RegisterRef(ruta.Get(), opacityFile, options);
  TextEst.tex = CTextura::EnsureDeviceTexture(TextEst.Hint, device);
  current = TextEst.Hint ? &TextEst : nullptr;
  // The effect is given this map, so it is created only after the base texture is in place.
  if (TextEst.tex && fxKind) {
    RenderCheck(!FXTextura, "!FXTextura");
    FXTextura = texfx_create(fxKind, this);
  }
  TextureInfo info;
  if (CTextura::GetInfo(TextEst.Hint, &info) == D3D_OK) {
    hasAlpha = info.alpha ? 1 : 0;
    ddsKind = info.ddsKind;
  }
  if (opacity && opacity->state == 2 && !hasAlpha) LogWarning("WARN: Opacity map not found: '%s'\n", opacity->Nombre.Str());
}

Direct3DTexture8* CMapaMat::BindTexture() {
  // The frame is chosen before the effect updates, since the effect receives this map. If the
  // effect has no texture to give, the map's own is bound.
  SelectCurrentFrame();
  if (FXTextura) {
    FXTextura->Update(this);
    if (Direct3DTexture8* effect = FXTextura->GetTexture()) return effect;
  }
  return GetTexture(true);
}
