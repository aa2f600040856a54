#pragma once
#include "game/global/Maths3D.h"

class CEngCamera;
struct HeadModel;

// A talking head of a scorer's preloaded head models as an item shows it:
// which head, which of its animations, and its render through the item's own
// camera into the current viewport.
class HeadView {
public:
  // The head of that name (case-sensitive, the most recently added wins)
  // among the head models of the player's scorer; false (and no head) when
  // none bears it. An animation index the head lacks becomes 0 (logged).
  // `resetBlend` starts the animation without blending.
  bool Select(int player, const char* name, bool resetBlend, const char* itemKind);
  // Plays another of the head's animations, looping; the current one again
  // changes nothing. An index the head lacks or did not load is logged and
  // not taken.
  void SetAnim(int index, const char* itemKind);
  void Clear() { head_ = nullptr; }

  HeadModel* Head() const { return head_; }
  int Anim() const { return anim_; }
  void SetAnimIndex(int index) { anim_ = index; }

  // Advances the head's animations by dt and draws it at once, seen by
  // `camera` (a copy of the active camera in target mode) from the head's
  // position plus `offset` and the height offset, looking at the head's
  // height; then its embedded effect. Nothing without an active camera.
  void Render(CEngCamera* camera, const Vector3& offset, float fov, float aspect, float dt) const;

private:
  void Play(bool resetBlend) const;

  HeadModel* head_ = nullptr;
  int anim_ = 1;
};
