/*
 * Defines the tunable settings of the generic characters, each with its lookup name, default and
 * description. cGenCharLogic reads the values when it gives an order or starts a timer, so a
 * changed speed reaches a walking character only with its next order.
 */
#include "game/logic/Chars/GenCharGVars.h"

GVarFloat gvGenCharRelaxSpeed("GenCharRelaxSpeed", 0, 0.4f, "Speed of the relaxed patrol.");
GVarFloat gvGenCharAlertSpeed("GenCharAlertSpeed", 0, 1.0f, "Speed of the alert patrol.");
GVarFloat gvGenCharEscapeSpeed("GenCharEscapeSpeed", 0, 0.85f, "Speed of escaping.");
// Used when the target is the first player or the attacker's class is "Mayor"; other attacks run
// at 1.0.
GVarFloat gvGenCharAttackSpeed("GenCharAttackSpeed", 0, 0.8f, "Speed of attacking the player.");
GVarFloat gvGenCharSpecialActionRadius("GenCharSpecialActionRadius", 0, 6250000.0f, "Special action radius.");
// The wait is low + draw * (high - low), with a draw in [0, 1]: 0.5 gives 6 + 0.5 * 6 = 9 seconds.
GVarFloat gvGenCharMinSpecialActionTime("GenCharMinSpecialActionTime", 0, 6.0f,
                                        "Shortest wait for a special behaviour.");
GVarFloat gvGenCharMaxSpecialActionTime("GenCharMaxSpecialActionTime", 0, 12.0f,
                                        "Longest wait for a special behaviour.");
GVarFloat gvGenCharSpecialActionTime("GenCharSpecialActionTime", 0, 15.0f, "Duration of a special behaviour.");
// Compared with a timer counting up from 0: at steps of 0.13 the 31st, at about 4.03, ends the
// escape.
GVarFloat gvGenCharGetAwayTime("GenCharGetAwayTime", 0, 4.0f, "Seconds a character runs away.");
// A robbed amount of 30 is noticed when a draw from 0 to 100 falls below 30 + 20 = 50.
GVarFloat gvGenCharRobberyDetection("GenCharRobberyDetection", 0, 20.0f,
                                    "Percentage added to a robbed amount for noticing the robbery.");
GVarFloat gvGenCharStdFovX("GenCharStdFovX", 0, 1.5707964f, "Vertical field of view of the characters.");
GVarFloat gvGenCharStdFovY("GenCharStdFovY", 0, 1.5707964f, "Horizontal field of view of the characters.");
GVarFloat gvGenCharStdFar("GenCharStdFar", 0, 800.0f, "View distance of the characters.");
// Squared before it is compared with the squared camera distance, so set it as a plain distance.
GVarFloat gvGenCharAttackLimit("GenCharAttackLimit", 0, 2000.0f,
                               "Random attacks only within this distance of a player camera.");
// Refilled at each step that sees the player, and counted down otherwise.
GVarFloat gvGenCharAcuseTime("GenCharAcuseTime", 0, 2.0f, "Seconds an accusation lasts out of view.");
GVarFloat gvGenCharAcuseAgainTime("GenCharAcuseAgainTime", 0, 4.0f,
                                  "Seconds an attacked character does not discover the player.");
GVarFloat gvGenCharPoliceRefuse("GenCharPoliceRefuse", 0, 50.0f, "Percentage of times a character pays the police.");
GVarFloat gvGenCharSpecialChaseSpeed("GenCharSpecialChaseSpeed", 0, -1.0f,
                                     "Speed of following; negative uses GenCharAlertSpeed.");
// Not called when the alarm sends the character to the alert state instead.
GVarCallback gvOnDefStateCallback("OnDefStateCallback", 0, "",
                                  "Called with the name of a character whose default state was applied.");
