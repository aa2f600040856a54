#include "game/engine3d/world/SceneCameraInfo.h"

#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/StrUtil.h"

GVarInt gvShowSceneCamera("ShowSceneCamera", 0, 0, "Show cutscene camera name and frame number");
SceneCameraInfo gSceneCameraInfo;

namespace {

constexpr char kCompositeSection[] = "Cam-Composite";
constexpr int kMaxSegments = 99;
constexpr unsigned kInfoGreen = 0x00FF00;
constexpr unsigned kInfoWhite = 0xFFFFFF;

// The key "NN_<field>" of segment n (1..99). Made by hand: a cut-scene
// camera looks its keys up every frame and a formatted print cost more than
// the lookups.
struct SegmentKey {
  SegmentKey(int n, const char* field) {
    text[0] = static_cast<char>('0' + n / 10);
    text[1] = static_cast<char>('0' + n % 10);
    text[2] = '_';
    StrCopy(text + 3, field, sizeof text - 3);
  }
  char text[32];
};

// The segment the frame lies in: 0 before the first start, -1 when every
// segment has started.
int SegmentAt(CArchINI& properties, float frame) {
  for (int n = 1; n <= kMaxSegments; ++n) {
    const float start = properties.ReadFloat(kCompositeSection, SegmentKey(n, "StartFrame").text, -1.0f);
    if (start > frame || start < 0.0f) return n - 1;
  }
  return -1;
}

}  // namespace

NodoR* FindCompositeCamera(CModelo* model, CArchINI* properties) {
  const AnimGrupoEntry* playing = model->canales[0].anim;
  const float frame = playing ? playing->control.frame : 0.0f;
  gSceneCameraInfo.rate = playing ? playing->control.fps : 1.0f;
  const int segment = SegmentAt(*properties, frame);
  gSceneCameraInfo.segment = segment;
  gSceneCameraInfo.frame = frame;
  if (segment == 0) return nullptr;
  if (segment > 0) {
    char name[129];
    if (properties->ReadString(kCompositeSection, SegmentKey(segment, "Camera").text, name, sizeof name, nullptr)) {
      if (NodoR* camera = model->FindNodeR(name, nullptr, true, false)) return camera;
      CEngineLog::Error("CAM-COMPOSITE camera not found: %s", name);
    }
  }
  CEngineLog::Error("CAM-COMPOSITE information invalid on model: %s", model->Nombre.Str());
  return nullptr;
}

void DrawSceneCameraInfo() {
  if (!gvShowSceneCamera.value) return;
  const SceneCameraInfo& info = gSceneCameraInfo;
  const int frame = static_cast<int>(info.frame);
  const int rate = static_cast<int>(info.rate);
  if (CFont* small = fntHoratioSmall) {
    small->PrintColorShadow(10, 400, kInfoGreen, "%02d", info.segment);
    small->PrintColorShadow(small->CursorX, small->CursorY, kInfoWhite, " %s", info.camera);
    small->PrintColorShadow(small->CursorX, small->CursorY, kInfoGreen, " %d", frame);
  }
  if (CFont* big = fntOlvexBig) {
    big->PrintColorShadow(10, 420, kInfoGreen, "%d", frame);
    // A rate below one frame a second has no whole frames to count in.
    big->PrintColorShadow(120, 420, kInfoGreen, "%d:%02d", rate > 0 ? frame / rate : 0, rate > 0 ? frame % rate : 0);
  }
}
