#pragma once
#include "game/global/Maths3D.h"

#include <cstddef>

class AnimVert;
struct AnimVertEntry;
class CArchIO;
class GVarFloat;
class GVarInt;

// Track bits of a node animation (the same in memory and in files).
constexpr unsigned ANIM_POS = 0x1;
constexpr unsigned ANIM_ROT = 0x2;
constexpr unsigned ANIM_FOV = 0x4;
constexpr unsigned ANIM_COLOR = 0x8;
constexpr unsigned ANIM_INTENS = 0x10;
constexpr unsigned ANIM_VISIBLE = 0x80;
constexpr unsigned ANIM_VERT = 0x1000;
constexpr unsigned CM3_SUPPORTED = 0x109F;
constexpr unsigned OPT_SUPPORTED = 0x7;
constexpr unsigned STM_SUPPORTED = 0x7;

// A light colour key: red, green, blue and a reserved byte.
struct AnimColor {
  unsigned char r, g, b, reserved;
};

// The stored keys of one track. A full track stores one key per frame, a
// constant one a single key for every frame, and a compact one the keys of
// frame indices start..start+count-1: earlier frames take the first stored
// key, later ones the last.
template <class T>
struct AnimTrack {
  T* keys = nullptr;
  int start = 0;
  int count = 0;
  explicit operator bool() const { return keys != nullptr; }
  T& operator[](int i) { return keys[i]; }
  const T& operator[](int i) const { return keys[i]; }
  void Alloc(int n) {
    Free();
    keys = new T[static_cast<size_t>(n)];
    start = 0;
    count = n;
  }
  void Free() {
    delete[] keys;
    keys = nullptr;
    start = count = 0;
  }
};

extern GVarInt gvOptimizeAnims;
extern GVarFloat gvOptAnimPosErr;
extern GVarFloat gvOptAnimRotErr;
extern GVarFloat gvOptAnimFovErr;
extern GVarInt gvR_AnimNodo_Count;

// The keys that animate one node: position, rotation, field of view, light
// colour and intensity, visibility, and an optional vertex animation.
// Samplers answer false outside the frame range or without the track,
// leaving the outputs alone.
class AnimNodo {
public:
  AnimNodo();
  ~AnimNodo();
  AnimNodo(const AnimNodo&) = delete;
  AnimNodo& operator=(const AnimNodo&) = delete;

  // Drops every track; allocates one full track of `nframes` keys per bit of
  // `flags` (keys not set) and an empty vertex animation for ANIM_VERT.
  void Init(int nframes, int primerFrame, unsigned flags);
  unsigned obtFlags() const;
  int primerFrame() const { return primer_; }
  int numFrames() const { return frames_; }
  // Index of the key of `frame` in a full track, to write it.
  int KeyIndex(int frame, const void* track, unsigned bit) const;

  bool SamplePosRot(Vector3* pos, Quaternion* rot, int frame, float subframe) const;
  // The position alone, as SamplePosRot gives it, without turning the
  // rotation keys.
  bool SamplePos(Vector3* pos, int frame, float subframe) const;
  bool SampleColor(float color[3], float* intens, int frame, float subframe) const;
  bool SampleFOV(float* fov, int frame, float subframe) const;
  bool SampleVisible(unsigned char* visible, int frame, float subframe) const;
  // 0 none, 1 before the stored keys, 2 keyed, 3 after them, 4 constant.
  int TrackState(int frame, unsigned bit) const;

  // Adds `d` to every stored position key; false without a position track.
  bool Translate(const Vector3& d);
  // Scales the vertex animation and every stored position key.
  void Scale(const Vector3& s);

  void CreateEVA(int n);
  AnimVertEntry* GetVertexAnim(int i) const;
  // Packs the vertex animation; drops it when no vertex moves.
  void FinishEVA();
  // Turns still position, rotation and field-of-view tracks into constant
  // or compact ones (once; a compacted node is left as it is).
  void OptimizeAnim(const char* context);

  // The "NAM" block. Read answers false on a damaged block (logged).
  void Write(CArchIO* f);
  bool Read(CArchIO* f);

  AnimTrack<Vector3> Pos;
  AnimTrack<Quaternion> Rot;
  AnimTrack<float> FOV;
  AnimTrack<AnimColor> Color;
  AnimTrack<float> Intens;
  AnimTrack<unsigned char> Visible;
  AnimVert* EVA = nullptr;
  unsigned short OptFlags = 0;
  unsigned short StmFlags = 0;

private:
  void Free();
  // The frame's index into the frame range, or -1 outside it.
  int Index(int frame, float subframe) const;

  int primer_ = 0;
  int frames_ = 0;
};
