/*
 * Finds the node that a modifier turns, by name.
 */
#include "game/actions/NodeAngleModifier.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/global/Log.h"

#include <cstring>

void CNodeAngleModifier::SetNode(const CEngModel& model, const char* nodeName) {
  // Tested first: kWholeModel is negative too, and the check below would reset it to kNone.
  if (std::strcmp(nodeName, "_Move_The_Model_") == 0) {
    node = kWholeModel;
    return;
  }
  node = model.HasModel() ? model.FindNode(nodeName) : kNone;
  if (node < 0) {
    node = kNone;
    LogError("CNodeAngleModifier::SetNode : %s do not exist!!!\n", nodeName);
  }
}
