#pragma once

// Cut-scene cameras: the composite camera node that switches between camera
// nodes of a model by frame ranges, and the on-screen line that names the
// camera and frame a cut-scene shows.

#include "game/global/GVar.h"

class CArchINI;
class CModelo;
class NodoR;

extern GVarInt gvShowSceneCamera;

// What the last applied cut-scene camera showed, for display.
struct SceneCameraInfo {
  int segment = 0;
  float frame = 0.0f;
  float rate = 1.0f;
  char camera[129] = "";
};
extern SceneCameraInfo gSceneCameraInfo;

// The render node of the camera of the segment that the frame of the model's
// channel-0 animation lies in, from the "Cam-Composite" section of the
// composite node's user properties: keys "01_StartFrame".."99_StartFrame"
// (ascending) and "NN_Camera" (a case-sensitive node-name pattern). Null
// before the first segment; null with a logged error for invalid data.
NodoR* FindCompositeCamera(CModelo* model, CArchINI* properties);

// With ShowSceneCamera on: segment, camera name and frame in small type, the
// frame and the time (seconds:frames) in big type.
void DrawSceneCameraInfo();
