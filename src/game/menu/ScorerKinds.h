#pragma once

// The factories of the item kinds, one per kind file; the scorer's kind table
// lists them by name.
class ScorerItem;

ScorerItem* MakeHintScorer();
ScorerItem* MakeLabelScorer();
ScorerItem* MakeMsgScorer();
ScorerItem* MakeSpriteScorer();
ScorerItem* MakeButtonScorer();
ScorerItem* MakeCreditsScorer();
ScorerItem* MakeTalkScorer();
ScorerItem* MakeCannonScorer();
ScorerItem* MakeTargetScorer();
ScorerItem* MakeWaypointScorer();
ScorerItem* MakeRadarScorer();
ScorerItem* MakeWeaponScorer();
ScorerItem* MakeStatusScorer();
ScorerItem* MakeTextScorer();
ScorerItem* MakeTextTypingScorer();
ScorerItem* MakeTimerScorer();
ScorerItem* MakeBarScorer();
ScorerItem* MakeSliderScorer();
ScorerItem* MakeTabScorer();
ScorerItem* MakeTarnveldeMainMenuScorer();
ScorerItem* MakeTarnveldeSubMenuScorer();
ScorerItem* MakeWindFxScorer();
ScorerItem* MakeCircuitScorer();
ScorerItem* MakeHangarShipScorer();
// Each scorer starts a level without a running bar.
void ResetBarGVars();
ScorerItem* MakeChatScorer();
ScorerItem* MakeNetStatsScorer();
ScorerItem* MakeCopMeterScorer();
ScorerItem* MakeSpecialActionScorer();
ScorerItem* MakeMissionScorer();
ScorerItem* MakeHeadScorer();
ScorerItem* MakeMonitorScorer();
