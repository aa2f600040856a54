#pragma once
#include "game/global/GVar.h"

// The settings of the render targets and the full-screen post effects.

// Targets and their self-test.
extern GVarInt gvR_NewsPanelRTarget;      // "R_NewsPanelRTarget"
extern GVarInt gvR_NewsPanelSize;         // "R_NewsPanelSize"
extern GVarInt gvR_NewsPanelWire;         // "R_NewsPanelWire"
extern GVarInt gvR_SceneRTarget;          // "R_SceneRTarget": 0 off, 1 on, 3 test forced, < 0 on untested
extern GVarInt gvR_SceneRTargetSwap;      // "R_SceneRTargetSwap"
extern GVarInt gvR_SceneForceLinPow2;     // "R_SceneForceLinPow2"
extern GVarInt gvR_SceneForceLinNonPow2;  // "R_SceneForceLinNonPow2"
extern GVarInt gvR_SceneCheckPixels;      // "R_SceneCheckPixels"

// Split-screen rendering: the scene targets read them, the world update
// chooses which player's camera renders each frame.
extern GVarInt gvR_SplitScreen;        // "R_SplitScreen"
extern GVarInt gvR_SplitScreenCamera;  // "R_SplitScreenCamera"
extern GVarInt gvR_SplitScreenUpdate;  // "R_SplitScreenUpdate"

// Bloom, motion blur, radial blur and blur.
extern GVarInt gvR_SceneBloomRTarget;        // "R_SceneBloomRTarget": 2 shows the bloom alone
extern GVarInt gvR_SceneBloomBlurPasses;     // "R_SceneBloomBlurPasses"
extern GVarFloat gvR_SceneBloomBlurOffset;   // "R_SceneBloomBlurOffset"
extern GVarFloat gvR_SceneBloomBlurSize;     // "R_SceneBloomBlurSize"
extern GVarInt gvR_SceneMotionBlurRTarget;   // "R_SceneMotionBlurRTarget"
extern GVarFloat gvR_SceneMotionBlurValue;   // "R_SceneMotionBlurValue": the trail's blend, 0..1
extern GVarFloat gvR_SceneMotionBlurOff;     // "R_SceneMotionBlurOff": the zoom of each step
extern GVarFloat gvR_SceneMotionBlurOffset;  // "R_SceneMotionBlurOffset"
extern GVarFloat gvR_SceneMotionBlurSize;    // "R_SceneMotionBlurSize"
extern GVarInt gvR_SceneRadialBlurRTarget;   // "R_SceneRadialBlurRTarget"
extern GVarFloat gvR_SceneRadialBlurValue;   // "R_SceneRadialBlurValue"
extern GVarFloat gvR_SceneRadialBlurOffset;  // "R_SceneRadialBlurOffset"
extern GVarInt gvR_SceneBlurRTarget;         // "R_SceneBlurRTarget"
extern GVarFloat gvR_SceneBlurValue;         // "R_SceneBlurValue": above 0 switches the blur on
extern GVarFloat gvR_SceneBlurOffset;        // "R_SceneBlurOffset"

// Distortion.
extern GVarInt gvR_SceneDuDvRTarget;      // "R_SceneDuDvRTarget": 2 shows the map, 3 test forced
extern GVarInt gvR_SceneDuDvFilter;       // "R_SceneDuDvFilter"
extern GVarFloat gvR_SceneDuDvScale;      // "R_SceneDuDvScale"
extern GVarInt gvR_SceneDuDvPow2;         // "R_SceneDuDvPow2"
extern GVarInt gvR_SceneDuDvForced;       // "R_SceneDuDvForced"
extern GVarInt gvR_SceneDuDvCheckPixels;  // "R_SceneDuDvCheckPixels"

// The credits target, steered by the credits widget.
extern GVarInt gvR_CreditsRTarget;  // "R_CreditsRTarget"
extern GVarInt gvR_CreditsSizeX;    // "R_CreditsSizeX"
extern GVarInt gvR_CreditsSizeY;    // "R_CreditsSizeY"
extern GVarInt gvR_CreditsX;        // "R_CreditsX"
extern GVarInt gvR_CreditsY;        // "R_CreditsY"
extern GVarInt gvR_CreditsClear;    // "R_CreditsClear"
extern GVarInt gvR_CreditsPhase;    // "R_CreditsPhase"
extern GVarInt gvR_CreditsAlpha;    // "R_CreditsAlpha"
