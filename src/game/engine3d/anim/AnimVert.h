#pragma once
#include "game/global/Maths3D.h"

class CArchIO;

// The per-frame positions of one source vertex of a mesh. The model reader
// fills full positions; packing keeps, for a vertex that moves, a signed
// byte per axis and frame: its offset from frame 0 in steps of `scale`.
struct AnimVertEntry {
  AnimVertEntry() = default;
  ~AnimVertEntry() { Free(); }
  AnimVertEntry(const AnimVertEntry&) = delete;
  AnimVertEntry& operator=(const AnimVertEntry&) = delete;

  bool animado() const { return Tr || Tr2; }
  void AllocFrames(int n);
  Vector3& Frame(int i);
  void Pack();
  // Adds the packed offset of frame1, or the blend t from frame1 to frame2.
  void AddOffset(int frame1, int frame2, float t, Vector3& v) const;
  void Scale(float x, float y, float z);
  // Memory held, as the reader's size report counts it.
  unsigned Size() const;
  void Free();

  unsigned nTr = 0;
  Vector3* Tr = nullptr;
  float scale = 0.0f;
  signed char* Tr2 = nullptr; // nTr × 3
};

// The vertex animation of one mesh: one entry per source vertex.
class AnimVert {
public:
  AnimVert() = default;
  ~AnimVert();
  AnimVert(const AnimVert&) = delete;
  AnimVert& operator=(const AnimVert&) = delete;

  void Init(int n);
  AnimVertEntry* GetVertex(int i) const;
  // Packs every entry; drops them all when none moves.
  void Pack();
  int num_verts() const;
  void Scale(float x, float y, float z);
  unsigned Size() const;

  // The "EVA" block. Read answers false on a damaged block (logged).
  void Write(CArchIO* f) const;
  bool Read(CArchIO* f, int frames);

  unsigned nV = 0;
  AnimVertEntry* AnimV = nullptr;
};
