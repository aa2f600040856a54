/*
 * Defines the engine's configuration variables as global objects, each built from a name, flags, a
 * default and a help text. The engine reads their values directly: start-up copies the video size
 * and depth into the application object before the device is created, and choosing another video
 * mode writes them back. Variables that belong to other modules are reached by name through a
 * lookup that answers a plain integer.
 */
#include "game/engine3d/frame/EngineGVars.h"

GVarInt gvViewerCameraAnim("ViewerCameraAnim", 0, 0, "Viewer camera anim (0/1)");
GVarFloat gvViewerCameraVel("ViewerCameraVel", 0, 1.0f, "Viewer camera velocity (m/s)\n");
GVarInt gvViewerCameraTgt("ViewerCameraTgt", 0, 0, "Viewer camera mode: 0 = free, 1 = target");
GVarInt gvViewerCameraInv("ViewerCameraInv", 0, 1, "Viewer camera rotation: 0 = normal, 1 = inverted");
GVarFloat gvViewerClipNear("ViewerClipNear", 0, 5.0f, "Viewer camera near clip plane");
GVarFloat gvViewerClipFar("ViewerClipFar", 0, 800000.0f, "Viewer camera far clip plane");
GVarFloat gvViewerFOV("ViewerFOV", 0, 0.0f, "Viewer camera fov (0.0 = original fov)");
GVarFloat gvViewerModelOffsetY("ViewerModelOffsetY", 0, 0.0f, "Viewer model offset (Y axis)");
GVarString gvViewerAnim("ViewerAnim", GVF_CMDLINE, "", "Model animation used in viewer mode");
GVarString gvViewerModel("ViewerModel", GVF_CMDLINE, "", "Model used in viewer mode");
GVarInt gvShowMapWireFrame("ShowMapWireFrame", 0, 0, "Show map wireframe mode (0/1/2)\n");
// World creation turns 2 into the lightmap-only setting and 0 into the no-lightmap one; 1 sets
// neither.
GVarInt gvRenderLightmap("RenderLightmap", 0, 1, "Render lightmap mode (0/1/2)");
GVarInt gvShowMapCollision("ShowMapCollision", 0, 0, "Show map collision planes (0/1)");
GVarInt gvRenderModels("RenderModels", 0, 1, "Render models (0/1)");
GVarInt gvRenderUseVB("RenderUseVB", 0, 1, "Use Vertex Buffers (0/1)");
GVarInt gvModelAmbient("ModelAmbient", 0, 0, "Extra ambient light for models (def. 0)");
GVarFloat gvCollisionEpsilon("CollisionEpsilon", 0, 1.0f, "Collision epsilon\n");
GVarInt gvVideoBPP("VideoBPP", GVF_SAVE | GVF_CMDLINE, 32, "Bits per pixel\n");
GVarInt gvVideoHeight("VideoHeight", GVF_SAVE | GVF_CMDLINE, 600, "Screen height");
GVarInt gvVideoWidth("VideoWidth", GVF_SAVE | GVF_CMDLINE, 800, "Screen width");
GVarInt gvFullScreen("FullScreen", GVF_SAVE | GVF_CMDLINE, 1, "0 = Windowed mode, 1 = Fullscreen mode");
// Room for the language folder the video look-up puts into the path.
constexpr int kMaxVideoName = 128;
// PlayInitVideo empties this after playing, unless it is read-only, so one setting plays one time.
GVarString gvPlayVideo("PlayVideo", GVF_CMDLINE, "", "Video played at init.", kMaxVideoName);
GVarInt gvShowSplashScreen("ShowSplashScreen", 0, 1, "Show loading screen (0/1)");
GVarInt gvSplashScreenFade("SplashScreenFade", 0, 400, "Splash screens fade time");
GVarInt gvProgressBar("ProgressBar", 0, 1000, "Progress bar reference value (def. 1000)");
GVarInt gvShowProgressBar("ShowProgressBar", 0, 1, "Show loading progress bar (0/1)");
GVarFloat gvR_LimitFPS("R_LimitFPS", 0, 0.0f, "FPS limit (def. 0.0)");
GVarFloat gvR_ForceFPS("R_ForceFPS", 0, 0.0f, "FPS force (def. 0.0)");
GVarInt gvShowTSCMode("ShowTSCMode", 0, 1, "Show TSC info (0=instant,1=by seconds)");
GVarInt gvVSync("VSync", GVF_SAVE, 0, "Fullscreen Vertical Sync (0/1)");

// The kind is tested before the cast, since only an integer variable may be treated as a GVarInt.
// A variable of another kind gives 0 just like a missing one, so the caller cannot tell either
// from a stored 0.
int GVarIntValue(const char* name) {
  GVar* var = FindGVar(name);
  if (!var || var->kind != GVK_INT) return 0;
  return static_cast<GVarInt*>(var)->value;
}
