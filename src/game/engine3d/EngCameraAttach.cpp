// Attaching a camera handle to a node of a model handle.
#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/world/EngCamera.h"

bool CEngCamera::AttachToNode(CEngModel* model, int node) {
  SetNode(nullptr);
  if (!model) return true;
  // Models come from level data and scripts: one without a camera node
  // leaves the handle detached.
  if (!model->HasModel()) {
    CEngineLog::Error("ERROR: Camera attached to a handle without a model");
    return false;
  }
  if (node == -1) {
    node = model->FindNode("D_Cam-Composite");
    if (node == -1) node = model->FindNode("Camera_01");
  }
  if (node < 0) {
    CEngineLog::Error("ERROR: Camera node not found in model: %s", model->GetName());
    return false;
  }
  SetNode(model->AcquireRenderNode(node));
  return true;
}
