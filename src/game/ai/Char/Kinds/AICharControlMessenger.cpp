#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/entities/Char/WalkChar.h"

GVarFloat gvVelRotDinamicMessengerAI("VelRotDinamicMessengerAI", 4, 3.0f, "Vel. Rot. Dinamic Messenger.\n");
GVarFloat gvLimVelRotDinamicMessengerAI("LimVelRotDinamicMessengerAI", 4, 0.3f,
                                        "Lim. Vel. Rot. Dinamic Messenger.\n");

// The Messenger darts: a sharp turn at any real speed, and its own rate
// toward its objective.
void cAICharControlMessenger::SetTurnParams(float speed) {
  const bool slow = speed <= 0.55f;
  m_TurnGain = slow ? 5.0f : 30.0f;
  m_TurnStep = slow ? 1.0f : 20.0f;
  m_OrientTurnGain = gvVelRotDinamicMessengerAI.value;
  m_OrientTurnStep = gvLimVelRotDinamicMessengerAI.value;
}
