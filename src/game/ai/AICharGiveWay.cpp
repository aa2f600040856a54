// Giving way between walkers in its least form: every walker keeps its way
// and the characters' own collisions push them apart.
#include "game/ai/AICharControl.h"

void cAICharControl::UpdateAgentCollision() { m_ShirkWaiting = false; }
