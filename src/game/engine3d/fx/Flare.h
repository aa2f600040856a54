#pragma once
#include "game/engine3d/scene/Obj3D.h"
#include "game/engine3d/util/Cadena.h"
#include "game/global/Maths3D.h"

// A glow on a model node, drawn as a screen quad at the node's projected
// position. Never stored in a scene block. Its graphic is described by the
// image, opacity image, blends and opacity byte that CreateGraphic takes;
// the screen quad is made from them when flares are drawn.
class Flare : public ObjBase3D {
public:
  static constexpr unsigned kClase = CLASE_OBJ3D_FLARE;
  // Width and height start at the level's default flare size.
  Flare();

  // Draws a flare taken from the frame's object queue.
  static void RenderQueued(Flare* flare);

  void CreateGraphic(const char* image, const char* opacity, int orig, int dest, unsigned char alpha);

  struct Graphic {
    CCadena image;
    CCadena opacity;
    int orig = 5;
    int dest = 6;
    unsigned char alpha = 0;
  };

  Vector3 position{0, 0, 0};
  float width;
  float height;
  unsigned color = 0x00FFFFFF;
  unsigned char visible = 1;
  unsigned char clear = 0;
  float intensity = 1.0f;
  float fade = 1.0f;
  Graphic graphic;
};
