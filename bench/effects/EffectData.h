#pragma once

// The sample data of the effect benchmarks: a copy of one folder of the game
// root with the effect textures beside it, the loose files as the pack and
// the particle types read.

#include "GameRoot.h"

#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/filesys/Packs.h"

#include <filesystem>
#include <system_error>

// Enters a copy of the game root's `folder` as EnterCopyOfRootFolder does,
// so that the models' caches land there, with the root's "bmp" folder (the
// effect textures and the particle types) copied beside it, then opens the
// loose files as the pack and reads the particle types. False on failure.
inline bool OpenEffectData(const char* folder, const char* copyName) {
  if (!EnterGameRoot()) return false;
  const std::filesystem::path root = std::filesystem::current_path();
  if (!EnterCopyOfRootFolder(folder, copyName).empty()) return false;
  std::error_code error;
  std::filesystem::copy(root / "bmp", "bmp",
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                        error);
  if (error) return false;
  OpenPackFile("Data", "", 0); // loose files
  OpenParticlesIni("bmp/particles.ini", nullptr);
  return true;
}

// The models, the particle types and the pack released again.
inline void CloseEffectData() {
  models_delete_all();
  OpenParticlesIni(nullptr, nullptr);
  ClosePacks();
}
