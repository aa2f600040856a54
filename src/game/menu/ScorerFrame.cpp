// One scorer's frame: its screen effects, the menu input that moves the
// focus and accepts items, the items themselves and the focus marker.
#include "game/ai/AIDebugPass.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/entities/Camera/Cam.h"
#include "game/global/Log.h"
#include "game/input/ActionSet.h"
#include "game/menu/NewsPanel.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerDebugOverlay.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/Scorers.h"
#include "game/sound/Ambient/PositionalSounds.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cmath>

GVarString gvOnFocusSound("OnFocusSound", 0, "menufocus", "Sound played on a menu focus change");
GVarFloat gvOnFocusSoundVol("OnFocusSoundVol", 0, 1.0f, "Gain of the menu focus sound");
GVarString gvOnAcceptSound("OnAcceptSound", 0, "menuclik", "Sound played on a menu accept");
GVarFloat gvOnAcceptSoundVol("OnAcceptSoundVol", 0, 1.0f, "Gain of the menu accept sound");
GVarInt gvScorerMarker("ScorerMarker", 0, 1, "Draw the menu focus marker");
GVarInt gvScorerMarkerColor("ScorerMarkerColor", 0, 11853055, "Menu focus marker colour (RGB)");
GVarFloat gvScorerMarkerSpeed("ScorerMarkerSpeed", 0, 6.0f, "Menu focus marker speed");
GVarInt gvScorerMarginH("ScorerMarginH", 0, 48, "Horizontal scorer margin");
GVarInt gvScorerMarginV("ScorerMarginV", 0, 36, "Vertical scorer margin");

namespace {

// Longest step in seconds that items, input and marker see in one frame, so a stall does not make
// them jump: a frame of 0.5 s moves them on by 0.1 s.
constexpr float kMaxItemStep = 0.1f;
// Value of acceptTimer that means no press is being repeated; HandleAccept repeats only while the
// timer is above it.
constexpr float kNoRepeat = -10;
// A held accept waits 0.65 s before its first repeat and 0.07 s between later ones.
constexpr float kFirstRepeat = 0.65f;
constexpr float kNextRepeat = 0.07f;

const InputAction& MenuAction(int action) { return GetActionSet(SET_MENU).Set[action]; }
bool Pressed(int action, int player) { return MenuAction(action).Pressed(player); }
float Value(int action, int player) { return MenuAction(action).current[player]; }
bool Held(int action, int player) { return Value(action, player) > 0.5f; }

void PlayMenuSound(const GVarString& sound, const GVarFloat& gain) {
  if (SoundSys) SoundSys->PlayVolPan(sound.Str(), GainToMillibel(gain), 0);
}

// Runs an item's focus callback with the two names ("" for none).
void RunFocusCallback(cPy_Function& callback, int player, const char* first, const char* second) {
  if (!callback.IsSet()) return;
  callback.AddParamInt(player);
  callback.AddParamString(first);
  callback.AddParamString(second ? second : "");
  callback.Execute();
}

void SetItemInt(ScorerItem* item, const char* varName, int value) { item->GetSetVar(varName, true, nullptr, nullptr, &value); }

void SetItemNumber(ScorerItem* item, const char* varName, double value) {
  item->GetSetVar(varName, true, nullptr, &value, nullptr);
}

// A triangle wave from 127 down to 0 and back, about 2.7 times a second. At time 0 it gives 127;
// at 0.25 s, 170 - 127 = 43.
int MarkerPulse(float time) { return std::abs(static_cast<int>(time * 680) % 255 - 127); }

} // namespace

const char* Scorer::WantedHint(const ScorerItem& item) {
  if (specialHintTest.IsSet() && specialHintTest.Execute() == 1) return specialHintText.Str();
  return item.hint.Str();
}

// Runs the loser's callback before the gainer's, each with its own name first and the other's
// second, then takes over the hint. It leaves focusName alone: callers assign it, some before this
// call and some after. A null new name means that the focus is lost, and only clears the hint.
void Scorer::FocusChanged(int player, const char* oldName, const char* newName) {
  acceptTimer = kNoRepeat;
  // The callbacks may rename the focus: work on copies.
  const HeapString from(oldName), to(newName);
  if (ScorerItem* old = FindItem(from.Get())) RunFocusCallback(old->onLooseFocus, player, from.Str(), to.Get());
  if (to.IsNull()) {
    hintText.Assign("");
    return;
  }
  ScorerItem* gaining = FindItem(to.Get());
  if (gaining) RunFocusCallback(gaining->onGainFocus, player, to.Str(), from.Get());
  hintStartTime = time;
  // Looked up again because the gain callback may have cleared the screen or marked the item.
  gaining = FindItem(to.Get());
  if (!gaining || !gaining->IsAcceptable()) return;
  hintText.Assign(WantedHint(*gaining));
  hintLineWidth = gaining->maxHintLineWidth;
  // The flag is off from an accept until the end of that frame's Draw, so a focus change caused by
  // the accept does not add a second sound.
  if (soundOnFocus) PlayMenuSound(gvOnFocusSound, gvOnFocusSoundVol);
}

void Scorer::RunScreenCallback(cPy_Function& callback, int player) {
  callback.AddParamInt(player);
  callback.AddParamString(focusName.Str());
  callback.Execute();
  PlayMenuSound(gvOnAcceptSound, gvOnAcceptSoundVol);
  soundOnFocus = false;
}

void Scorer::MoveFocusWithKeys(int player) {
  const bool up = Pressed(MENU_ITEMUP, player), down = Pressed(MENU_ITEMDOWN, player);
  const bool left = Pressed(MENU_ITEMLEFT, player), right = Pressed(MENU_ITEMRIGHT, player);
  if (!up && !down && !left && !right) return;
  // Hiding the cursor keeps HandleInput from testing what lies under it, which would take the
  // focus back from the keys on the next frame.
  if (cursorItem) cursorItem->visible = false;
  // Without a focus the first key press only brings in the default item; it does not move on from
  // there.
  if (focusName.IsNull() && !defaultName.IsNull()) {
    const HeapString to(defaultName);
    FocusChanged(player, nullptr, to.Get());
    focusName.Assign(to.Get());
  } else {
    for (ScorerItem* item = items_; item; item = item->next) {
      if (!item->CanTakeFocus()) continue;
      if (focusName.IsNull()) {
        focusName.Assign(item->name.Get());
        break;
      }
      if (!item->name.EqualsNoCase(focusName)) continue;
      const HeapString from(item->name);
      HeapString to(from);
      // Later tests overrule earlier ones: with down and right pressed in the same frame and both
      // neighbours named, right wins. An empty neighbour name leaves the focus where it is.
      if (up && *item->up.Str()) to.Assign(item->up.Str());
      if (down && *item->down.Str()) to.Assign(item->down.Str());
      if (left && *item->left.Str()) to.Assign(item->left.Str());
      if (right && *item->right.Str()) to.Assign(item->right.Str());
      if (to.Compare(from) != 0) {
        // Assigned before the callbacks run, so a focus that they choose stands. The loop ends
        // right after, since they may have changed the list.
        focusName.Assign(to.Get());
        FocusChanged(player, from.Get(), to.Get());
      }
      break;
    }
  }
  // The hidden cursor is parked at the centre of the focused item, so it starts from there when it
  // is next moved. Both pointers are tested because a callback may have cleared the screen.
  if (ScorerItem* focused = FindItem(focusName.Get()); focused && cursorItem) {
    cursorItem->x = focused->x + focused->w / 2;
    cursorItem->y = focused->y + focused->h / 2;
  }
}

void Scorer::HandleAccept(int player) {
  if (focusName.IsNull()) {
    acceptTimer = kNoRepeat;
    return;
  }
  ScorerItem* focused = FindItem(focusName.Get());
  // A fresh press sets the timer to exactly kFirstRepeat, and the next test recognises it by that
  // equality; dt is subtracted only further down.
  if (focused && Pressed(MENU_ACCEPT, player) && focused->IsAcceptable()) acceptTimer = kFirstRepeat;
  const bool accepted = focused && (acceptTimer == kFirstRepeat || (acceptTimer > kNoRepeat && acceptTimer <= 0 &&
                                                                    Held(MENU_ACCEPT, player) && focused->IsAcceptable()));
  if (accepted) {
    // The timer is settled before onAccept runs, so a focus change made by the callback, which
    // resets it, ends the repeating. For a multiPress item a fresh press leaves 0.65 s standing,
    // and each repeat sets 0.07 s.
    if (!focused->multiPress)
      acceptTimer = kNoRepeat;
    else if (acceptTimer != kFirstRepeat)
      acceptTimer = kNextRepeat;
    hintText.Assign(WantedHint(*focused));
    PlayMenuSound(gvOnAcceptSound, gvOnAcceptSoundVol);
    soundOnFocus = false;
    const HeapString name(focusName);
    focused->onAccept.AddParamInt(player);
    focused->onAccept.AddParamString(name.Str());
    focused->onAccept.Execute();
  }
  acceptTimer -= dt;
  // Looked up again since onAccept may have removed the item or moved the focus; delete applies to
  // whatever is focused now.
  focused = FindItem(focusName.Get());
  if (focused && Pressed(MENU_DELETE, player) && focused->onDelete.IsSet()) {
    focused->onDelete.AddParamInt(player);
    focused->onDelete.AddParamString(focusName.Str());
    focused->onDelete.Execute();
  }
}

// Needs a cursor item, which Draw tests before calling. The pointer is handled first, then the
// direction keys, accept and the screen callbacks, so accept acts on the focus this frame's
// movement left.
void Scorer::HandleInput(int player) {
  // This copy stays valid to the end of the call even if a callback clears the screen, as items
  // are freed only by the purge that follows in Draw. Comparing it with cursorItem near the end
  // shows whether the screen was replaced.
  ScorerItem* cursor = cursorItem;
  // A fully pressed direction crosses the 640 by 480 screen in one second. Half pressed to the
  // right with dt 0.02, the cursor moves 0.5 * 0.02 * 640 = 6.4 units.
  const float dy = (Value(MENU_CURSORDOWN, player) - Value(MENU_CURSORUP, player)) * dt * 480;
  const float dx = (Value(MENU_CURSORRIGHT, player) - Value(MENU_CURSORLEFT, player)) * dt * 640;
  cursor->x = std::clamp(cursor->x + dx, 0.0f, 640.0f);
  cursor->y = std::clamp(cursor->y + dy, 0.0f, 480.0f);
  if (std::fabs(dy) > 0.0001f || std::fabs(dx) > 0.0001f) cursor->visible = true;
  if (cursor->visible) {
    // Where focus areas overlap, the first item in the list wins. A visible cursor over no item
    // takes the focus away.
    ScorerItem* hit = nullptr;
    for (ScorerItem* item = items_; item && !hit; item = item->next)
      if (item->CanTakeFocus() && item->FocusRectContains(cursor->x, cursor->y)) hit = item;
    if (hit && hit->name.Compare(focusName) != 0) {
      const HeapString from(focusName), to(hit->name);
      FocusChanged(player, from.Get(), to.Get());
      focusName.Assign(to.Get());
    } else if (!hit && !focusName.IsNull()) {
      const HeapString from(focusName);
      FocusChanged(player, from.Get(), nullptr);
      focusName.Clear();
    }
  }
  MoveFocusWithKeys(player);
  HandleAccept(player);
  if (Pressed(MENU_CANCEL, player) && onCancel.IsSet()) RunScreenCallback(onCancel, player);
  if (Pressed(MENU_PGDOWN, player) && onNext.IsSet()) RunScreenCallback(onNext, player);
  if (Pressed(MENU_PGUP, player) && onPrev.IsSet()) RunScreenCallback(onPrev, player);
  // A callback may have cleared the screen and its cursor with it.
  if (cursorItem != cursor) return;
  // Alpha falls from 255 to 127 and rises again twice a second.
  const int k = (static_cast<int>(time * 512) & 255) - 128;
  SetItemInt(cursor, "Alpha", std::abs(k) + 127);
  const double scale = Held(MENU_ACCEPT, player) ? 1.25 : 1.0;
  SetItemNumber(cursor, "ScaleX", scale);
  SetItemNumber(cursor, "ScaleY", scale);
}

void Scorer::DrawItems(int player) {
  // Reset here so that a Clear made during input does not affect this pass; only one made by a
  // callback inside the loop counts.
  clearedInDraw = false;
  if (!shown) return;
  for (ScorerItem* item = items_; item; item = item->next) {
    // After a callback clears the screen, the old items carry delMe and are still drawn to finish
    // the frame, while the ones it added wait for the next frame.
    if (!item->visible || (!item->delMe && clearedInDraw)) continue;
    if (item->onRender.IsSet()) {
      item->onRender.AddParamInt(player);
      item->onRender.AddParamString(item->name.Str());
      item->onRender.Execute();
    }
    item->Draw(player);
  }
}

void Scorer::DrawFocusMarker() {
  const ScorerItem* m = FindItem(focusName.Get());
  // With no focused item, or one without a size, the fade returns to zero so that the marker fades
  // in again at the next focus.
  if (!m || !(m->w > 0) || !(m->h > 0)) {
    markerFade = 0;
    return;
  }
  markerFade = std::min(1.0f, markerFade + gvScorerMarkerSpeed * dt);
  // Each edge covers this share of its remaining distance per frame, so the marker glides and
  // slows down near the target. At speed 6 and dt 0.02 it is 0.12; the cap at 1 prevents
  // overshooting.
  const float f = std::min(1.0f, gvScorerMarkerSpeed * dt);
  const float left = m->x + m->focusPivotX, top = m->y + m->focusPivotY;
  markerLeft += f * (left - markerLeft);
  markerTop += f * (top - markerTop);
  markerRight += f * (left + m->w - markerRight);
  markerBottom += f * (top + m->h - markerBottom);
  CSprite2D* marker = ScorerMarkerSprite();
  if (!marker) return;
  const int p = MarkerPulse(time);
  // The pulse gives 128 to 255 at full fade. Alpha goes into the top byte, and the colour variable
  // fills the lower 24 bits.
  const unsigned alpha = static_cast<unsigned>(static_cast<int>((p + 128) * markerFade)) & 0xFF;
  marker->Color = (alpha << 24) | (static_cast<unsigned>(gvScorerMarkerColor.value) & 0xFFFFFF);
  // The factor runs from 1 to nearly 2, so the corners swing outwards by 3 to 6 units sideways and
  // 2 to 4 vertically.
  const float e = p / 128.0f + 1, sx = 3 * e, sy = 2 * e;
  marker->DrawFrameEx(0, markerLeft - sx, markerTop - sy, 0, 0);
  marker->DrawFrameEx(0, markerRight + sx - 8, markerTop - sy, 1, 0);
  marker->DrawFrameEx(0, markerRight + sx - 8, markerBottom + sy - 8, 2, 0);
  marker->DrawFrameEx(0, markerLeft - sx, markerBottom + sy - 8, 3, 0);
}

void Scorer::Draw(int player) {
  prevTime = time;
  time = static_cast<float>(ScorerGameTime());
  dt = time - prevTime;
  // The fade, the noise and blur, and the cinema bands get the real elapsed time; the cap below is
  // applied after them and holds for items and input. It moves prevTime too, so that time -
  // prevTime still equals dt.
  fade.Draw(dt);
  UpdateNoiseAndBlur(player, dt);
  cinema.Draw(dt);
  if (dt > kMaxItemStep) {
    dt = kMaxItemStep;
    prevTime = time - kMaxItemStep;
  }
  // No input is read while the delay runs, nor on a screen without a cursor item, where the keys
  // are ignored as well.
  if (inputDelay > 0)
    --inputDelay;
  else if (cursorItem)
    HandleInput(player);
  // Frees what the input callbacks marked before anything is drawn; the second purge frees what
  // was marked during drawing.
  PurgeDeleted();
  DrawItems(player);
  if (gvScorerMarker.value) DrawFocusMarker();
  PurgeDeleted();
  if (GetCurrentActionSet() == SET_RACER && mpFunc.IsSet()) {
    const InputAction& scorerKey = GetActionSet(SET_RACER).Set[RACER_SCORER];
    // The callback gets 1 when the key goes down and 0 when it comes up, so a script can show
    // something for as long as it is held.
    const bool pressed = scorerKey.Pressed(player), released = scorerKey.Released(player);
    if (pressed || released) {
      mpFunc.AddParamInt(player);
      mpFunc.AddParamInt(pressed ? 1 : 0);
      mpFunc.Execute();
    }
  }
  soundOnFocus = true;
}

namespace {

// In split screen each view's items see the world through its player's
// camera. A camera name that names another kind of entity is logged and the
// view keeps the camera it has.
void UsePlayerCamera(int player) {
  if (!g_World) return;
  const char* name = g_World->GetCamName(player);
  Entity* e = g_World->FindEntity(name);
  if (!e) return;
  if (!e->IsType("Cam")) {
    LogError("ERROR : camera '%s' of player %d is no camera\n", name, player);
    return;
  }
  SetActiveCamera(&static_cast<Cam*>(e)->EngineCamera());
}

} // namespace

bool RenderScorers() {
  // The sound and AI debug views lie under every scorer.
  if (gvCShow.value == 3) DrawPositionalSounds();
  DrawAIDebug();
  const bool split = gvSplitScreen.value != 0;
  // Remembered because UsePlayerCamera changes the active camera for each view; it is put back
  // after the loop.
  CEngCamera* mainCamera = split ? GetActiveCamera() : nullptr;
  const int views = split ? 2 : 1;
  for (int view = 0; view < views; ++view) {
    if (split) {
      UsePlayerCamera(view);
      // View 0 takes the upper half of the screen and view 1 the lower half, from y 240.
      SetViewport2D(0, view ? 240.0f : 0.0f, 640, 240);
    }
    if (gvCameraCloudDistance > 0) DrawCameraClouds(view);
    Scorer* scorer = GetScorer(view);
    // While the full-screen console draws, the scorer's Draw is not called, so its items and input
    // wait. Its overlays are drawn either way.
    if (!DrawFullScreenConsole()) {
      if (scorer) scorer->Draw(view);
      DrawScorerDebugOverlay();
    }
    if (scorer) scorer->DrawOverlays(view);
  }
  if (split) {
    // Undone before the remaining drawing, which would otherwise stay confined to the lower half.
    ResetViewport2D();
    if (GetActiveCamera() != mainCamera) SetActiveCamera(mainCamera);
  }
  if (g_World) g_World->ShowObjPools(10, 120);
  if (SoundSys) {
    SoundSys->UpdateVolumes();
    SoundSys->DebugPage(10, 120);
  }
  DrawNewsPanel();
  return true;
}
