// Attaching a camera handle to a model node while models have no nodes: the
// handle remembers the model and the node index; following the node's
// animated transform comes with the model instances.
#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/engine/EngCamera.h"
#include "game/global/Check.h"

bool CEngCamera::AttachToNode(CEngModel* model, int node) {
  nodeModel_ = nullptr;
  node_ = -1;
  if (!model) return true;
  if (node == -1) {
    node = model->FindNode("D_Cam-Composite");
    if (node == -1) node = model->FindNode("Camera_01");
  }
  CheckText(node >= 0, "RNode");
  nodeModel_ = model;
  node_ = node;
  return true;
}
