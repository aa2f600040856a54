#pragma once
#include "game/global/GVar.h"

// The engine's configuration variables (viewer, render switches, video mode,
// timer, start-up video, loading screens, frame limits).
extern GVarInt gvViewerCameraAnim, gvViewerCameraTgt, gvViewerCameraInv;
extern GVarFloat gvViewerCameraVel, gvViewerClipNear, gvViewerClipFar, gvViewerFOV, gvViewerModelOffsetY;
extern GVarString gvViewerAnim, gvViewerModel;
extern GVarInt gvShowMapWireFrame, gvRenderLightmap, gvShowMapCollision, gvRenderModels, gvRenderUseVB;
extern GVarInt gvModelAmbient;
extern GVarFloat gvCollisionEpsilon;
extern GVarInt gvVideoBPP, gvVideoHeight, gvVideoWidth, gvFullScreen;
extern GVarString gvPlayVideo;
extern GVarInt gvShowSplashScreen, gvSplashScreenFade, gvProgressBar, gvShowProgressBar;
extern GVarFloat gvR_LimitFPS, gvR_ForceFPS;
extern GVarInt gvShowTSCMode, gvVSync;

// An int GVar of another module by name (0 when it does not exist).
int GVarIntValue(const char* name);
