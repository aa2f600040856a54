/*
 * Picks a head model by name from a player's scorer, keeps one of its animations looping and
 * renders it through a camera lent by the caller. Select must find a head before SetAnim or Render
 * do anything. The index chosen stays when the head changes and is checked again against the new
 * head's count.
 */
#include "game/menu/CharHud/HeadView.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/entities/EmbeddedFX.h"
#include "game/global/Log.h"
#include "game/menu/Scorer.h"

bool HeadView::Select(int player, const char* name, bool resetBlend, const char* itemKind) {
  Scorer* scorer = GetScorer(player);
  HeadModel* found = scorer && name ? scorer->FindModel(name) : nullptr;
  if (!found) {
    head_ = nullptr;
    return false;
  }
  if (found->nAnims <= 0) {
    LogError("ERROR: %s: head '%s' has no animations\n", itemKind, found->name);
    return false;
  }
  head_ = found;
  // The index starts at 1, so a head with a single animation lands here and plays 0.
  if (anim_ < 0 || anim_ >= head_->nAnims) {
    LogDetail("Minority Report : Head with invalid animation (%d), reseted\n", anim_);
    anim_ = 0;
  }
  Play(resetBlend);
  return true;
}

void HeadView::SetAnim(int index, const char* itemKind) {
  if (!head_) return;
  if (index < 0 || index >= head_->nAnims) {
    LogError("ERROR: %s: animation %d outside the %d of head '%s'\n", itemKind, index, head_->nAnims, head_->name);
    return;
  }
  // Leaving early lets a caller pass the same index repeatedly without restarting the animation.
  if (index == anim_) return;
  if (head_->anims[index] < 0) {
    LogError("ERROR: %s: animation %d of head '%s' is not loaded\n", itemKind, index, head_->name);
    return;
  }
  anim_ = index;
  Play(true);
}

// Needs head_ set and anim_ within its range, which both callers check first. A slot below 0 is
// left unplayed.
void HeadView::Play(bool resetBlend) const {
  const int animation = head_->anims[anim_];
  if (animation < 0 || !head_->model || !head_->model->HasModel()) return;
  if (resetBlend) head_->model->SetAnimBlendTime(animation, 0);
  head_->model->SetAnim(animation, 0);
  head_->model->SetAnimLoop(animation, true);
}

void HeadView::Render(CEngCamera* camera, const Vector3& offset, float fov, float aspect, float dt) const {
  CEngCamera* active = GetActiveCamera();
  if (!head_ || !head_->model || !head_->model->HasModel() || !active) return;
  camera->CopyFrom(*active);
  camera->SetTargetMode(true);
  Vector3 p;
  head_->model->GetPos(p);
  // The height is added to both eye and target, so only offset.y tilts the view.
  const float h = head_->heightOffset;
  camera->position.Set(p.x + offset.x, p.y + offset.y + h, p.z + offset.z);
  camera->target.Set(p.x, p.y + h, p.z);
  camera->fov = fov;
  camera->aspect = aspect;
  SetActiveCamera(camera);
  head_->model->UpdateAnim(dt, nullptr, nullptr);
  head_->model->Enable();
  head_->model->RenderNow(2);
  if (head_->effect) head_->effect->PostTransform();
  head_->model->Disable();
  // The caller's camera was active just for this draw; the scene's own comes back.
  SetActiveCamera(active);
}
