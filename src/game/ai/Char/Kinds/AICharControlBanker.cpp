#include "game/ai/Char/Kinds/AICharKindControls.h"

// The bands end the walk at their own edge, not at their middle.
void cAICharControlBanker::KeepChaseDistance() { KeepBands(m_FarBand, m_NearBand); }
