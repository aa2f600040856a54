/*
 * Checks each path with DataPathOrLogged before loading, and loads into a local handle that ends
 * with the call.
 */
#include "game/world/ModelPreload.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/util/ArchFile.h"

void PreloadModel(const char* file, const Vector3& scale) {
  if (!DataPathOrLogged("Preload3DObject", file)) return;
  CEngModel model;
  model.LoadScaled(file, scale);
}

void PreloadAnim(const char* file, const char* animation) {
  if (!DataPathOrLogged("PreloadAnm", file) || !DataPathOrLogged("PreloadAnm", animation)) return;
  CEngModel model(file);
  // Without a loaded model there is nothing to load the animation onto.
  if (model.Model) model.LoadAnim(animation);
}
