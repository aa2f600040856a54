#pragma once

// The engine's textured screen rectangle, on which all 2D output is built: a
// material made from an image file (and an optional opacity image), drawn as
// two pre-transformed triangles at a position with a pivot, scales, a texture
// rectangle, a quarter-turn rotation and a colour; or a small list of 2D
// triangles placed in its rectangle. Positions and sizes are pixels of the
// open scene or units of the virtual screen (GetVirtualScreen).

#include "platform/device/D3DTypes.h"

#include <vector>

class CFrameCounter;
class CMaterial;

// The vertex of everything drawn here: pre-transformed position, diffuse and
// specular colour, one texture coordinate (32 bytes).
struct Vertex2D {
  float x, y, z, rhw;
  D3DCOLOR diffuse, specular;
  float u, v;
};
constexpr DWORD kVertex2DFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// Options of the constructor and of SetMaterial.
enum Grafico2DOption : unsigned {
  GRF2D_VIRTUAL_POS = 0x1,   // constructor: position in virtual-screen units
  GRF2D_VIRTUAL_SIZE = 0x2,  // constructor: size scaled from virtual-screen units
  GRF2D_LOAD_OPTION = 0x4,   // the image loads uncompressed (never from or into a DDS copy)
  GRF2D_ZWRITE = 0x8,
  GRF2D_ZLESS = 0x10,        // depth comparison LESS (else ALWAYS)
  GRF2D_WRAP = 0x20,         // keep the map's wrap addressing (else clamp)
  GRF2D_ATLAS = 0x40,        // build the image's sprite-atlas table
  GRF2D_ALPHA_TEST = 0x80,
  GRF2D_OWN_MATERIAL = 0x100 // a material of its own, never shared
};

class Grafico2D {
public:
  Grafico2D();
  Grafico2D(const char* image, const char* opacity, unsigned flags);
  ~Grafico2D();
  Grafico2D(const Grafico2D&) = delete;
  Grafico2D& operator=(const Grafico2D&) = delete;

  // Every field back to its default; frees nothing.
  void Reset();
  // SetMaterial with source alpha, inverse source alpha and alpha value 0.
  void SetImage(const char* image, const char* opacity, unsigned flags);
  void SetMaterial(const char* image, const char* opacity, int srcBlend, int destBlend, int alpha, unsigned flags);
  // Releases an own material (shared ones stay in the engine's list).
  void Free();
  // Draws the rectangle; answers the vertices drawn (0 without a texture size).
  int Render();
  // Type 0 draws the rectangle; D3DPT_TRIANGLELIST, STRIP or FAN draw `count`
  // (below 64) vertices at `positions` (x, y pairs in units of the drawn
  // size) with optional texture coordinates and colours.
  int Draw(const float* positions, const float* texCoords, const D3DCOLOR* colors, int count, int type);

  // What one frame of drawing needs of the graphic: the texture's pixel size
  // and the factors from virtual screen to render pixels.
  struct Layout {
    float texWidth, texHeight, sx, sy;
  };
  // False when the texture's size cannot be had (nothing can be drawn).
  bool GetLayout(Layout& out) const;
  // The rectangle's four vertices in strip order, as the fields stand.
  void MakeRect(const Layout& layout, Vertex2D out[4]) const;
  // Sets the material's render state for drawing (an animated map shows
  // this graphic's frame).
  void ApplyMaterial();

  // The drawn rectangle (left, top, width, height in render pixels) of an
  // unrotated size, after rotation, virtual-screen scaling and the pivot.
  struct Placement {
    float x, y, w, h;
  };
  Placement Place(const Layout& layout, float width, float height) const;

  float PosX = 0, PosY = 0;
  float PivotX = 0, PivotY = 0;
  float ScaleX = 1, ScaleY = 1;
  float SizeX = 1, SizeY = 1;
  unsigned char VirtualPos = 0, VirtualSize = 0, Centered = 0, UnitSize = 0, OwnMaterial = 0;
  unsigned char Rotation = 0;
  float U0 = 0, V0 = 0, U1 = 1, V1 = 1;
  D3DCOLOR Color = 0x00FFFFFF;
  CMaterial* Mat = nullptr;
  // This graphic's own copy of an animated diffuse map's frame counter, so
  // that each graphic animates on its own clock; null for a still map.
  CFrameCounter* FrameCounter = nullptr;

private:
  void StartOwnFrameCounter();
};

// Device draws made by all screen quads and batches so far (for statistics
// and benchmarks).
unsigned Grafico2DDrawCalls();

// Triangles for a primitive type and vertex count (engine checks on bad counts).
int Grafico2DPrimitiveCount(int type, int count);

// Collects the rectangles of one graphic as its fields change (position,
// texture rectangle, scale, colour) and draws them in one call, so that text
// costs one draw per font texture, not one per character. A closed batch is
// drawn at the latest before anything else is drawn (every material set,
// every flush of the renderer, viewport and clear), so a following batch of
// the same graphic and material simply continues it: consecutive prints in
// one font are one draw.
class Grafico2DBatch {
public:
  // Starts collecting for `graphic`, drawn with `forced` in place of its own
  // material when given; false when nothing can be drawn.
  bool Begin(Grafico2D* graphic, CMaterial* forced = nullptr);
  // Adds the graphic's rectangle as its fields stand now.
  void Add();
  // Whether `other` can join the open batch: the same still material and
  // texture size, with nothing forced.
  bool Accepts(const Grafico2D& other) const;
  // Adds the rectangle of another graphic that the batch accepts.
  void Add(const Grafico2D& other);
  bool IsOpen() const { return open_; }
  // Closes the batch; what it holds is drawn before the next other draw.
  void End();

private:
  friend void Flush2DPending();
  void Draw();

  Grafico2D* graphic_ = nullptr;
  CMaterial* forced_ = nullptr;
  Grafico2D::Layout layout_{};
  std::vector<Vertex2D> vertices_;
  bool open_ = false;
  bool pending_ = false;
};

// Draws every closed batch that is still waiting.
void Flush2DPending();

// The engine's command-file messages: the text through the debug output.
void eng_debug_print(const char* text);
