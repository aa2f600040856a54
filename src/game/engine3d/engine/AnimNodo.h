#pragma once
#include "game/global/Maths3D.h"

// Track bits of a node animation.
constexpr unsigned ANIM_POS = 0x1;
constexpr unsigned ANIM_ROT = 0x2;
constexpr unsigned ANIM_FOV = 0x4;
constexpr unsigned ANIM_COLOR = 0x8;
constexpr unsigned ANIM_INTENS = 0x10;
constexpr unsigned ANIM_VISIBLE = 0x80;
constexpr unsigned ANIM_VERT = 0x1000;

// The keys that animate one node: one key per frame for each of its tracks
// (position, rotation, field of view, visibility). Samplers answer false
// outside the frame range or without the track, leaving the outputs alone.
class AnimNodo {
public:
  AnimNodo() = default;
  ~AnimNodo() { Free(); }
  AnimNodo(const AnimNodo&) = delete;
  AnimNodo& operator=(const AnimNodo&) = delete;

  // Drops every track and allocates one of `nframes` keys per bit of `flags`
  // (keys not set).
  void Init(int nframes, int primerFrame, unsigned flags);
  unsigned obtFlags() const;
  int primerFrame() const { return primer_; }
  int numFrames() const { return frames_; }

  bool SamplePosRot(Vector3* pos, Quaternion* rot, int frame, float subframe) const;
  bool SampleFOV(float* fov, int frame, float subframe) const;
  bool SampleVisible(unsigned char* visible, int frame, float subframe) const;
  // Multiplies every position key component by component.
  void Scale(const Vector3& s);

  Vector3* Pos = nullptr;
  Quaternion* Rot = nullptr;
  float* FOV = nullptr;
  unsigned char* Visible = nullptr;

private:
  void Free();
  // Index of the key of `frame`, or -1 outside the range.
  int Index(int frame, float subframe) const;

  int primer_ = 0;
  int frames_ = 0;
};
