// The models handed to the mesh effect, kept until the effect draws them.
#include "game/engine3d/fx/MeshEffectList.h"

#include <vector>

namespace {
std::vector<CModelo*> g_meshEffectModels;
}  // namespace

void efec_malla_add_screen(CModelo* model) { g_meshEffectModels.push_back(model); }
void efec_malla_add_model(CModelo* model) { g_meshEffectModels.push_back(model); }
int efec_malla_count() { return static_cast<int>(g_meshEffectModels.size()); }
void efec_malla_clear() { g_meshEffectModels.clear(); }
