// The arrows come with their own work; until then an entity's arrow has no
// model, shows nothing and knows no attribute.
#include "game/entities/ArrowIndicator.h"

void ArrowIndicator::SetVisible(bool) {}
void ArrowIndicator::Update() {}
void ArrowIndicator::RenderModel() {}
bool ArrowIndicator::GetSetInt(const char*, int*, bool) { return false; }
bool ArrowIndicator::GetSetFloat(const char*, double*, bool) { return false; }
bool ArrowIndicator::GetSetString(const char*, const char**, bool) { return false; }
