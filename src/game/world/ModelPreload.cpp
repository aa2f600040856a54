#include "game/world/ModelPreload.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/util/ArchFile.h"
#include "game/global/Log.h"

namespace {

bool InsideGameFolder(const char* what, const char* file) {
  if (IsRelativeDataPath(file)) return true;
  LogError("ERROR: %s: '%s' is no name inside the game's folder\n", what, file);
  return false;
}

} // namespace

void PreloadModel(const char* file, const Vector3& scale) {
  if (!InsideGameFolder("Preload3DObject", file)) return;
  CEngModel model;
  model.LoadScaled(file, scale);
}

void PreloadAnim(const char* file, const char* animation) {
  if (!InsideGameFolder("PreloadAnm", file) || !InsideGameFolder("PreloadAnm", animation)) return;
  CEngModel model(file);
  if (model.Model) model.LoadAnim(animation);
}
