/*
 * Defines the settings that steer the render targets and the post effects, each with its name,
 * flags, starting value and help text. The target code reads them when it creates its textures and
 * while it draws, and InitRenderTargets also writes one of them. They are global objects built
 * before main, in no fixed order relative to those of other source files, so another global's
 * constructor must not read them.
 */
#include "game/engine3d/render/RenderTargetGVars.h"

GVarInt gvR_NewsPanelRTarget("R_NewsPanelRTarget", 0, 1, "Init NewsPanel render target (0/1)");
GVarInt gvR_NewsPanelSize("R_NewsPanelSize", 0, 128, "Size of NewsPanel render target (pow2)");
GVarInt gvR_NewsPanelWire("R_NewsPanelWire", 0, 0, "Show the NewsPanel in wireframe mode (0/1)");
// InitRenderTargets sets this to 0 when R_PShaders is 0, and a 0 here keeps the distortion, bloom
// and blur targets from being made.
GVarInt gvR_SceneRTarget("R_SceneRTarget", GVF_SAVE, 1, "Init Scene render target (0/1/2/3)");
GVarInt gvR_SceneRTargetSwap("R_SceneRTargetSwap", 0, 1, "Scene render target Swapping (0/1)");
GVarInt gvR_SceneForceLinPow2("R_SceneForceLinPow2", 0, -1, "Force Linear Pow2 Render Target (-1/0/1)");
GVarInt gvR_SceneForceLinNonPow2("R_SceneForceLinNonPow2", 0, -1, "Force Linear NonPow2 Render Target (-1/0/1)");
// Measured against the self-test's 256 x 256 image, 512 of 65536 pixels is a little under one
// percent.
GVarInt gvR_SceneCheckPixels("R_SceneCheckPixels", 0, 512, "Scene RenderTarget Caps Maximun different Pixels");

GVarInt gvR_SplitScreen("R_SplitScreen", 0, 0, "Split Screen");
GVarInt gvR_SplitScreenCamera("R_SplitScreenCamera", 0, 0, "Split Screen Camera Index");
GVarInt gvR_SplitScreenUpdate("R_SplitScreenUpdate", 0, 0, "Split Screen Update Target");

GVarInt gvR_SceneBloomRTarget("R_SceneBloomRTarget", GVF_SAVE, 1, "Init Scene Bloom render target (0/1)");
GVarInt gvR_SceneBloomBlurPasses("R_SceneBloomBlurPasses", 0, 2, "Scene Bloom Blur Passes");
// Given in texels, so its reach on screen grows as the blurred texture gets smaller. A fraction
// such as 0.75 falls between texel centres, where linear filtering mixes the neighbours.
GVarFloat gvR_SceneBloomBlurOffset("R_SceneBloomBlurOffset", 0, 0.75f, "Scene Bloom Blur Offset in Texels");
// A share of each scene side, not of the area: 0.4 of 1024 x 768 is 409.6 x 307.2, about a sixth
// of the pixels.
GVarFloat gvR_SceneBloomBlurSize("R_SceneBloomBlurSize", 0, 0.4f,
                                 "Scene Bloom Blur Target Size (Scene Size Proportional)");
GVarInt gvR_SceneMotionBlurRTarget("R_SceneMotionBlurRTarget", GVF_SAVE, 1,
                                   "Init Scene Motion Blur render target (0/1)");
// Starts at 0 although the target itself is on by default: the setting above governs the target,
// this one the strength of the trail.
GVarFloat gvR_SceneMotionBlurValue("R_SceneMotionBlurValue", 0, 0.0f, "Scene Motion Blur Value");
GVarFloat gvR_SceneMotionBlurOff("R_SceneMotionBlurOff", 0, 0.005f, "Scene Motion Blur OffScreen");
GVarFloat gvR_SceneMotionBlurOffset("R_SceneMotionBlurOffset", 0, 1.0f, "Scene Motion Blur Offset in Texels");
// Half of each side leaves a quarter of the scene's pixels to fill.
GVarFloat gvR_SceneMotionBlurSize("R_SceneMotionBlurSize", 0, 0.5f,
                                  "Scene Motion Blur Target Size (Scene Size Proportional)");
GVarInt gvR_SceneRadialBlurRTarget("R_SceneRadialBlurRTarget", 0, 1, "Init Scene Radial Blur render target (0/1)");
GVarFloat gvR_SceneRadialBlurValue("R_SceneRadialBlurValue", 0, 0.0f, "Scene Radial Blur Value");
GVarFloat gvR_SceneRadialBlurOffset("R_SceneRadialBlurOffset", 0, 5.0f, "Scene Radial Blur Offset");
GVarInt gvR_SceneBlurRTarget("R_SceneBlurRTarget", 0, 1, "Init Scene Blur render target (0/1)");
// The target is on by default, but the effect stays off until this rises above 0.
GVarFloat gvR_SceneBlurValue("R_SceneBlurValue", 0, 0.0f, "Scene Blur Value");
GVarFloat gvR_SceneBlurOffset("R_SceneBlurOffset", 0, 1.5f, "Scene Blur Offset in Texels");

GVarInt gvR_SceneDuDvRTarget("R_SceneDuDvRTarget", GVF_SAVE, 1, "Init Scene DuDv render target (0/1/2/3)");
GVarInt gvR_SceneDuDvFilter("R_SceneDuDvFilter", 0, 1, "Scene DuDv Target Filter (0=point, 1=linear)");
GVarFloat gvR_SceneDuDvScale("R_SceneDuDvScale", 0, 0.15f, "Scene DuDv Target Scale");
GVarInt gvR_SceneDuDvPow2("R_SceneDuDvPow2", 0, 0, "Scene DuDv Pow2 Scene Copy");
GVarInt gvR_SceneDuDvForced("R_SceneDuDvForced", 0, 0, "Scene DuDv Target Forced (0/1)");
// About ten percent of the 65536 pixels in a 256 x 256 test image, a much wider allowance than the
// 512 of R_SceneCheckPixels.
GVarInt gvR_SceneDuDvCheckPixels("R_SceneDuDvCheckPixels", 0, 6553, "Scene DuDv Check Caps Maximun different Pixels");

// Off by default, unlike the news-panel and scene targets.
GVarInt gvR_CreditsRTarget("R_CreditsRTarget", 0, 0, "Init Credits render target (0/1)");
// Both sizes are meant to be powers of two, set separately because the texture need not be square.
GVarInt gvR_CreditsSizeX("R_CreditsSizeX", 0, 512, "Size X of Credits render target (pow2)");
GVarInt gvR_CreditsSizeY("R_CreditsSizeY", 0, 256, "Size Y of Credits render target (pow2)");
GVarInt gvR_CreditsX("R_CreditsX", 0, 0, "Position X of Credits render target");
GVarInt gvR_CreditsY("R_CreditsY", 0, 0, "Position Y of Credits render target");
GVarInt gvR_CreditsClear("R_CreditsClear", 0, 1, "Credits render target clear");
GVarInt gvR_CreditsPhase("R_CreditsPhase", 0, 0, "Credits render target phase");
GVarInt gvR_CreditsAlpha("R_CreditsAlpha", 0, 0, "Credits render target alpha");
