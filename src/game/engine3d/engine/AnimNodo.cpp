/*
 * Stores per-frame keys for one node and samples them between frames. Init fixes the frame range
 * and allocates the tracks, which the caller must fill before sampling. Each sampler turns the
 * frame number into a key index through Index, then blends that key with the next one by the
 * subframe. On the last key there is no next one, so its value is held.
 */
#include "game/engine3d/engine/AnimNodo.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"
#include "game/global/Memory.h"

#include <cmath>

namespace {

template <class T>
T* NewTrack(unsigned flags, unsigned bit, int frames) {
  return (flags & bit) ? static_cast<T*>(MemAlloc(sizeof(T) * static_cast<size_t>(frames))) : nullptr;
}

} // namespace

void AnimNodo::Free() {
  MemFree(Pos);
  MemFree(Rot);
  MemFree(FOV);
  MemFree(Visible);
  Pos = nullptr;
  Rot = nullptr;
  FOV = nullptr;
  Visible = nullptr;
}

void AnimNodo::Init(int nframes, int primerFrame, unsigned flags) {
  Check(nframes <= 0xFFFF);
  Check(primerFrame <= 0xFFFF);
  Check(flags <= 0xFFFF);
  Free();
  frames_ = nframes;
  primer_ = primerFrame;
  // Without frames or flags the node keeps its range but has no tracks, because Free has already
  // cleared the pointers.
  if (nframes == 0 || flags == 0) return;
  Pos = NewTrack<Vector3>(flags, ANIM_POS, nframes);
  Rot = NewTrack<Quaternion>(flags, ANIM_ROT, nframes);
  FOV = NewTrack<float>(flags, ANIM_FOV, nframes);
  Visible = NewTrack<unsigned char>(flags, ANIM_VISIBLE, nframes);
}

unsigned AnimNodo::obtFlags() const {
  return (Pos ? ANIM_POS : 0) | (Rot ? ANIM_ROT : 0) | (FOV ? ANIM_FOV : 0) | (Visible ? ANIM_VISIBLE : 0);
}

int AnimNodo::Index(int frame, float subframe) const {
  Check(subframe >= 0.0 && subframe < 1.0);
  // A frame before the first wraps to a huge unsigned value, so one comparison covers both ends:
  // with primer_ 10 and 5 frames, frame 12 gives 2, while 9 and 15 give -1.
  const unsigned i = static_cast<unsigned>(frame - primer_);
  return i < static_cast<unsigned>(frames_) ? static_cast<int>(i) : -1;
}

bool AnimNodo::SamplePosRot(Vector3* pos, Quaternion* rot, int frame, float subframe) const {
  Check(pos && rot);
  const int i = Index(frame, subframe);
  if (i < 0 || (!Pos && !Rot)) return false;
  // Position and rotation are sampled as a pair, so a node with one of the two tracks must have
  // the other.
  ENG_CHECK(Pos && Rot);
  *pos = Pos[i];
  *rot = Rot[i];
  if (i + 1 < frames_) {
    const Vector3& next = Pos[i + 1];
    // Linear blend: x keys 10 and 20 at subframe 0.25 give 12.5.
    pos->Set(pos->x + subframe * (next.x - pos->x), pos->y + subframe * (next.y - pos->y),
             pos->z + subframe * (next.z - pos->z));
    quat_slerp(*rot, Rot[i], Rot[i + 1], subframe);
  }
  return true;
}

bool AnimNodo::SampleFOV(float* fov, int frame, float subframe) const {
  Check(fov);
  const int i = Index(frame, subframe);
  if (i < 0) return false;
  ENG_CHECK(FOV);
  *fov = FOV[i];
  if (i + 1 < frames_) *fov += subframe * (FOV[i + 1] - FOV[i]);
  return true;
}

bool AnimNodo::SampleVisible(unsigned char* visible, int frame, float subframe) const {
  Check(visible);
  const int i = Index(frame, subframe);
  if (i < 0 || !Visible) return false;
  int v = Visible[i];
  // Differing keys are blended and rounded to a whole byte: 0 and 200 at subframe 0.25 give 50.
  // Equal keys skip the float work.
  if (i + 1 < frames_ && Visible[i + 1] != Visible[i])
    v = static_cast<int>(std::nearbyint((Visible[i + 1] - Visible[i]) * subframe + Visible[i]));
  ENG_CHECK((v & ~0xFF) == 0);
  *visible = static_cast<unsigned char>(v);
  return true;
}

void AnimNodo::Scale(const Vector3& s) {
  if (!Pos) return;
  for (int i = 0; i < frames_; ++i) Pos[i].Set(Pos[i].x * s.x, Pos[i].y * s.y, Pos[i].z * s.z);
}
