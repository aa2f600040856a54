#pragma once
#include "game/engine3d/scene/Obj3D.h"
#include "game/global/Maths3D.h"

#include <memory>

class GVarInt;
class Grafico2D;

extern GVarInt gvR_SkipFlares, gvR_ShowFlaresInfo;

// A glow on a model node, drawn as a screen quad at the node's projected
// position. Now and then it tests its line of sight to the camera, fades in
// and out, and queues itself with the frame's effects. Never stored in a
// scene block; made only by the model reader.
class Flare : public ObjBase3D {
public:
  static constexpr unsigned kClase = CLASE_OBJ3D_FLARE;
  // Width and height start at the level's default flare size.
  Flare();
  ~Flare() override;

  // The frame's drawing step: line of sight, fade, colour and queueing.
  void Render(Direct3DDevice8* device, NodoR* nodoR) override;
  // Draws a flare taken from the frame's object queue.
  static void RenderQueued(Flare* flare);

  // A new screen quad with its material from the image, opacity image,
  // blends and opacity byte; centred, sized in 800 x 600 screen units. The
  // material is the flare's own and leaves the engine's list with it.
  void CreateGraphic(const char* image, const char* opacity, int orig, int dest, unsigned char alpha);

  Vector3 position{0, 0, 0}; // the node's rest position (the distance cut)
  float width;
  float height;
  unsigned color = 0x00FFFFFF;
  unsigned char visible = 1;
  unsigned char clear = 0;    // the last line-of-sight test found nothing in the way
  float intensity = 1.0f;     // from the node's visibility animation
  unsigned lastUpdate = 0;    // engine clock ms of the last step
  unsigned testTime = 0;      // the next line test is due 50 ms after this
  std::unique_ptr<Grafico2D> graphic;
  float fade = 1.0f;

private:
  void ReleaseGraphic();
};
