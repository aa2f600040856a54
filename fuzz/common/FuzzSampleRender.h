#pragma once
// The sample data's folders copied into a private work folder that becomes
// the working folder, and the renderer on the fuzz device, so that models
// load with their particle systems. For targets that drive pooled effects.

#include "FuzzDevice.h"

#include "game/engine3d/core/RenderFramework.h"
#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/render/Render.h"
#include "game/filesys/Packs.h"
#include "platform/device/Device.h"

#include <filesystem>
#include <initializer_list>

inline bool OpenSampleRender(const char* sampleRoot, const char* workName, std::initializer_list<const char*> folders) {
  Direct3DDevice8* device = FuzzDevice();
  if (!device) return false;
  namespace fs = std::filesystem;
  const fs::path work = fs::temp_directory_path() / workName;
  std::error_code error;
  for (const char* folder : folders) {
    fs::create_directories(work / folder, error);
    fs::copy(fs::path(sampleRoot) / folder, work / folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error) return false;
  }
  fs::current_path(work, error);
  OpenPackFile("Data", "", 0); // loose files
  gRenderFramework.device = device;
  device->GetDeviceCaps(&gRenderFramework.caps);
  if (gRenderFramework.frameNumber == 0) gRenderFramework.frameNumber = 1;
  RenderIniD3D();
  OpenParticlesIni("bmp/particles.ini", nullptr);
  return true;
}
