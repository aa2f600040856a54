/*
 * Owns a level's entities and advances them frame by frame. While the clock runs, Update fires
 * scheduled calls, updates entities and pools, and deletes what was queued; only then does it
 * rebuild the player table and step sounds, logic and map elements. The line and sphere queries
 * walk the collision grid and filter by mask, and TestLine and TestSphere also skip the asker and
 * a list of ignored entities that lasts for one query. Clear empties the world so that it can be
 * used again.
 */
#include "game/world/World.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/OlvexEngWorld.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/entities/Camera/Cam.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Entity.h"
#include "game/entities/More/ArrowIndicator.h"
#include "game/entities/More/Doors.h"
#include "game/entities/Obj.h"
#include "game/global/AppState.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/SaveVars.h"
#include "game/global/StrUtil.h"
#include "game/input/ActionSet.h"
#include "game/world/SpeechText.h"
#include "game/pyinterface/PyFunction.h"
#include "game/pyinterface/ScriptHost.h"
#include "game/sound/SndInterface.h"
#include "game/sound/SoundSystem.h"
#include "game/world/EntityFactory.h"
#include "game/world/NamedEntityList.h"
#include "game/world/ObjPool.h"
#include "game/world/HudAccess.h"

#include <cfloat>
#include <cmath>
#include <cstring>

World* g_World = nullptr;

namespace {

// Settings of other subsystems that every level starts from; a subsystem
// that is not built yet has not registered its GVar, which is then skipped.
void ResetGVarToDefault(const char* name) {
  GVar* var = FindGVar(name);
  if (!var) return;
  // The kind tells which class var really is, which is what makes each static_cast valid.
  switch (var->kind) {
  case GVK_INT: static_cast<GVarInt*>(var)->value = static_cast<GVarInt*>(var)->def; break;
  case GVK_FLOAT: static_cast<GVarFloat*>(var)->value = static_cast<GVarFloat*>(var)->def; break;
  case GVK_STRING: static_cast<GVarString*>(var)->value.AssignCopy(static_cast<GVarString*>(var)->def); break;
  case GVK_CALLBACK: static_cast<GVarCallback*>(var)->value.Clear(); break;
  default: break;
  }
}

void SetGVarNumber(const char* name, float value) {
  GVar* var = FindGVar(name);
  // The fraction is dropped for an integer setting; settings of other kinds stay unchanged.
  if (var && var->kind == GVK_INT) static_cast<GVarInt*>(var)->value = static_cast<int>(value);
  if (var && var->kind == GVK_FLOAT) static_cast<GVarFloat*>(var)->value = value;
}

bool SharesMask(const Entity* e, int mask) { return (e->GetCMask() & mask) != 0; }

// Gives null for an empty name, a missing entity and an entity of another type alike.
Cam* CameraNamed(const World& world, const char* name) {
  Entity* e = *name ? world.FindEntity(name) : nullptr;
  return e && e->IsType("Cam") ? static_cast<Cam*>(e) : nullptr;
}

void RunPlayerEvent(GVarCallback& event, int player) {
  event.value.AddParamInt(player);
  event.value.Execute(false);
}

} // namespace

Hook<WorldLogic*()> MakeWorldLogic;
Hook<void(int, unsigned, unsigned, float)> FadePlayerView;
Hook<bool(const char*, const char*, double*, bool)> HudItemNumber;
Hook<void(float)> StepWorldSounds;
Hook<void(float)> StepAIGroupTimers;

namespace {
// Shared by every world, so that no two worlds ever show one revision.
unsigned g_listsRevisions = 0;
} // namespace

World::World() : listsRevision_(++g_listsRevisions), logic_(MakeWorldLogic()) {
  entityList_.InitHead(this);
  deletionQueue_.InitHead(this);
  floors_.Init();
  RegisterMapElementCallbacks();
  RegisterDoorCallbacks();
  float box[6];
  GetWorldFloorBox(box);
  const Vector3 lo{box[0], box[1], box[2]}, hi{box[3], box[4], box[5]};
  Vector3 cell{gvGridScaleX.value, gvGridScaleY.value, gvGridScaleZ.value};
  // The cell sizes come from settings, so they are checked before Init. Only they fall back to
  // defaults; the floor box stays, which is why the queries still ask GridOk.
  if (!CollisionGrid::IsValidLayout(lo, hi, cell)) {
    LogError("ERROR : GridScaleX/Y/Z (%g, %g, %g) make no collision grid: the defaults are used\n", cell.x, cell.y,
             cell.z);
    cell.Set(gvGridScaleX.def, gvGridScaleY.def, gvGridScaleZ.def);
  }
  grid_.Init(lo, hi, cell);
  ResetLevelSettings();
}

World::~World() {
  Clear();
  // Clear leaves the map elements alone, so they are deleted here.
  elements_.DeleteAll();
  ReleaseArrowModelPool();
}

void World::ResetLevelSettings() {
  SetGVarNumber("VehicleEditingMode", 0);
  SetGVarNumber("R_SceneMotionBlurValue", 0);
  SetGVarNumber("S_PitchScale", 1.0f);
  for (const char* name : {"MaxChasingShips", "FXVehicleFloatingFactor", "FreeSpaceMagnet", "NotShootAI", "OnSleep",
                           "OnLifeItemTaken", "OnGeneralDamage"})
    ResetGVarToDefault(name);
  gvGameSkill = gvGameSkill.def;
  for (GVarCallback& event : gvQChatEvent) event.value.Clear();
  SaveVarCreate("Player.NumLives", "99");
}

void World::BindGroupLogics() {
  if (logic_) logic_->BindGroupLogics(*this);
}

// The order matters: retired objects end while their entities exist, and cameras drop their links
// and the active camera is unset before the entities that own them are deleted.
void World::Clear() {
  DeleteRetired();
  scheduled_.Clear();
  for (Entity* e = GetFirstEntity(); e; e = e->GetNextInSlot())
    if (e->IsType("Cam")) static_cast<Cam*>(e)->SetEntityLink("");
  SetActiveCamera(nullptr);
  splitPlayer_ = 0;
  for (char* name : camName_) *name = 0;
  while (Entity* e = GetFirstEntity()) DestroyEntity(e);
  // Deleting the entities may have retired further objects, which are ended here.
  DeleteRetired();
  ClearPlayers();
  DeleteObjPools();
  DeleteEntityLists();
}

void World::Update(float dt) {
  // The application hands over frame steps; anything else counts as none.
  if (!(dt >= 0.0f && dt <= FLT_MAX)) dt = 0.0f;
  DeleteRetired();
  if (gvSplitScreen.value && gvR_SplitScreen.value) UseSplitScreenCamera();
  // A stopped clock skips the whole simulation, but the player events below still run, so the menu
  // keys work during a pause.
  if (clock_.GetSpeed() > 0) {
    clock_.Update(dt);
    const float step = clock_.GetDeltaTime();
    // Runs after the clock has advanced and before the entities, so they see the effects of these
    // calls in the same frame.
    scheduled_.RunDue(clock_.GetTime());
    // The next entity is read after the current one's update, so an update must not delete its own
    // entity; such deletions wait for DeleteQueued.
    for (Entity* e = GetFirstEntity(); e; e = e->GetNextInSlot()) {
      if (e->IsActive()) e->Update();
      else e->UpdateInactive();
    }
    for (ObjPool* pool = pools_; pool; pool = pool->nextPool) pool->Update(step);
    grid_.ResetWalk();
    // No logic or AI runs here: the ones let go of end before their entities may.
    DeleteRetired();
    DeleteQueued();
    // Follows the deletions so that the logic, sounds and listeners below work with the surviving
    // entities.
    RebuildPlayers();
    StepWorldSounds(step);
    UpdateListeners(step);
    alarm_.Update(step);
    money_.Update(step);
    StepAIGroupTimers(step);
    if (logic_) logic_->Update(step);
    elements_.Update(step);
  } else {
    SilenceAllSounds();
  }
  if (playerEvents) DispatchPlayerEvents();
}

void World::UseSplitScreenCamera() {
  // Views are redrawn while time runs, and also when it stands still within the first 0.25 seconds
  // of the world.
  gvR_SplitScreenUpdate = clock_.GetSpeed() > 0 || clock_.GetTime() <= 0.25f ? 1 : 0;
  splitPlayer_ = gvR_SplitScreenCamera.value;
  // A camera number that is no player leaves the active camera as it was.
  if (splitPlayer_ < 0 || splitPlayer_ >= kPlayers) return;
  const char* name = camName_[splitPlayer_];
  Entity* e = *name ? FindEntity(name) : nullptr;
  if (!e) return;
  if (!e->IsType("Cam")) {
    // The camera was deleted and its name taken by another kind of entity.
    LogError("ERROR : camera '%s' of player %d is no camera\n", name, splitPlayer_);
    *camName_[splitPlayer_] = 0;
    return;
  }
  SetActiveCamera(&static_cast<Cam*>(e)->EngineCamera());
}

Entity* World::CreateEntity(const char* name, float x, float y, float z, const char* type) {
  if (!IsValidEntityName(name)) return nullptr;
  return MakeEntityOfType(type, name, x, y, z);
}

Entity* World::FindEntity(const char* name) const {
  if (!name || !*name) return nullptr;
  return entityTable_.Find(name);
}

Entity* World::GetFirstEntity() const { return static_cast<Entity*>(entityList_.First()); }

int World::CountEntities() const {
  int n = 0;
  for (Entity* e = GetFirstEntity(); e; e = e->GetNextInSlot()) ++n;
  return n;
}

// Settles a unique name, hands it back through name and enters the entity under it. If "Ship" is
// taken and the counter stands at 7, "Ship7" is tried, then "Ship8". The counter is shared by all
// names and does not restart for each.
void World::AdoptEntity(Entity* entity, const char* requested, HeapString& name) {
  name.Assign(requested);
  while (entityTable_.Find(name.Str())) name.Format("%s%i", requested, nameCounter_++);
  entityTable_.Add(name.Str(), entity, true);
  Nto1Link::Link(entityList_, entity->worldNode);
}

// Clears the name entry, the player slots and the ignore slots first, so none of them keeps a
// dangling pointer. Clear and DeleteQueued loop until their lists are empty, so they rely on the
// delete to unlink the entity.
void World::DestroyEntity(Entity* entity) {
  entityTable_.Delete(entity->GetName());
  for (Entity*& player : players_)
    if (player == entity) player = nullptr;
  for (Entity*& ignored : ignore_)
    if (ignored == entity) ignored = nullptr;
  delete entity;
}

void World::DeleteQueued() {
  while (Entity* e = static_cast<Entity*>(deletionQueue_.First())) {
    // Its last callbacks may queue more entities; this one goes now.
    e->OnDelete();
    DestroyEntity(e);
  }
}

void World::DeleteRetired() {
  // An object's end may regroup other entities and retire their logics.
  while (!retired_.empty()) {
    std::vector<RetiredObject> batch;
    // The batch is taken out first, because a destroy that retires more objects would otherwise
    // grow the vector being walked.
    batch.swap(retired_);
    for (const RetiredObject& r : batch) r.destroy(r.object);
  }
}

void World::ClearPlayers() {
  for (Entity*& player : players_) player = nullptr;
}

// Inactive entities hold no player slot. When two active ones report the same player, the later in
// the list wins.
void World::RebuildPlayers() {
  ClearPlayers();
  for (Entity* e = GetFirstEntity(); e; e = e->GetNextInSlot()) {
    if (!e->IsActive()) continue;
    const int player = PlayerUserIndex(e);
    if (player >= 0 && player < kPlayers) players_[player] = e;
  }
}

// Places each player's ear at the camera, or at the followed object, and works out its velocity.
// It also refreshes camPos_, which MinCamDistSq reads.
void World::UpdateListeners(float step) {
  for (int player = 0; player < kPlayers; ++player) {
    Cam* cam = CameraNamed(*this, camName_[player]);
    if (!cam) continue;
    Vector3 position, velocity{0, 0, 0};
    cam->GetCamPos(position);
    // Behind a followed object the player hears from the object.
    Obj* followed = cam->IsType("FCam") && !*cam->GetEntityLink() ? static_cast<FCam*>(cam)->GetTarget() : nullptr;
    Vector3 listener = position;
    if (followed) {
      followed->GetCenterPos(listener);
      followed->GetVel(velocity);
    } else if (step > 0) {
      // Velocity is the camera's movement over the step: 2 units in 0.05 seconds gives 40 units
      // per second. With a zero step it stays zero, which avoids the division.
      velocity.Sub(position, camPos_[player]).Scale(velocity, 1.0f / step);
    }
    // The sound system places two listeners; players 2 and 3 have none.
    if (SoundSys && player < 2) SoundSys->SetListener(player, listener, cam->EngineCamera().angles, velocity);
    // Stores the camera's position even when the object is the listener, as distances are measured
    // from the camera.
    camPos_[player] = position;
  }
}

void World::DispatchPlayerEvents() {
  const int set = GetCurrentActionSet();
  if (set != SET_RACER && set != SET_WALK && set != SET_INACTIVE) return;
  cActionList& actions = GetActionSet(set);
  auto pressed = [&](int action, int player) { return actions.Set[action].Pressed(player); };
  // The casts give both branches one type, since the action names belong to different sets.
  const int mainMenu = set == SET_RACER ? int(RACER_MAINMENU) : int(WALK_MAINMENU);
  const int missionInfo = set == SET_RACER ? int(RACER_MISSIONINFO) : int(WALK_MISSIONINFO);
  for (int i = 0; i < kPlayers; ++i) {
    if (set == SET_INACTIVE) {
      if (pressed(INACTIVE_ABORT, i)) RunPlayerEvent(gvEscapeEvent, i);
      continue;
    }
    if (pressed(missionInfo, i)) {
      // While a speech is shown the key only dismisses it. If both keys are pressed in one frame,
      // the first ends the speech and the second already runs its event.
      if (IsSpeechTextShown()) DismissSpeechText();
      else RunPlayerEvent(gvMainMissionEvent, i);
    }
    if (pressed(mainMenu, i)) {
      if (IsSpeechTextShown()) DismissSpeechText();
      else RunPlayerEvent(gvEscapeEvent, i);
    }
    if (set != SET_RACER) continue;
    if (pressed(RACER_CHAT, i)) {
      RunPlayerEvent(gvChatEvent, i);
      // A chat press skips the quick messages of this player for the frame.
      continue;
    }
    for (int q = 0; q < 6; ++q) {
      // Relies on the six quick message actions having consecutive values in the order of
      // gvQChatEvent; at most one is run per player and frame.
      if (pressed(RACER_QMSG1 + q, i)) {
        RunPlayerEvent(gvQChatEvent[q], i);
        break;
      }
    }
  }
}

// Returns 0 on success, 1 for a player out of range and 2 for a name that is no camera. An empty
// name is valid and leaves the player without a camera.
int World::SetCam(int player, const char* name) {
  Check(name!=NULL);
  if (player < 0 || player >= kPlayers) return 1;
  Cam* cam = CameraNamed(*this, name);
  if (*name && !cam) return 2;
  // The old camera is released before the new one is claimed; in the reverse order, setting the
  // same camera again would leave it with UsrControl -1.
  if (Cam* previous = CameraNamed(*this, camName_[player])) previous->UsrControl = -1;
  if (cam) {
    // With a split screen the active camera is chosen by UseSplitScreenCamera instead.
    if (!gvSplitScreen.value) SetActiveCamera(&cam->EngineCamera());
    // Starts from the new camera's position, so the next listener velocity does not contain the
    // jump from the old one.
    cam->GetCamPos(camPos_[player]);
    cam->UsrControl = player;
    StrCopy(camName_[player], name, kCamNameSize);
  } else {
    if (!gvSplitScreen.value) SetActiveCamera(nullptr);
    *camName_[player] = 0;
  }
  return 0;
}

const char* World::GetCamName(int player) const {
  return player >= 0 && player < kPlayers ? camName_[player] : "";
}

// Uses the positions stored by SetCam and UpdateListeners, not the cameras' present ones. Without
// any camera the result is FLT_MAX, so every point counts as far away.
float World::MinCamDistSq(const Vector3& point) const {
  float best = FLT_MAX;
  for (int player = 0; player < kPlayers; ++player) {
    if (!*camName_[player]) continue;
    Vector3 d;
    d.Sub(camPos_[player], point);
    if (d.LengthSq() < best) best = d.LengthSq();
  }
  return best;
}

// The entry holds until the next TestLine or TestSphere, which empties the list whatever its
// result. A full list ends in the failed check.
void World::AddQueryIgnore(Entity* entity) {
  for (Entity*& slot : ignore_) {
    if (!slot) {
      slot = entity;
      return;
    }
  }
  Check(0);
}

// For queries that end early without a grid: the ignore list is used up there too, and the false
// serves as their answer.
bool World::ForgetIgnored() {
  for (Entity*& slot : ignore_) slot = nullptr;
  return false;
}

bool World::IsQueryIgnored(const Entity* entity) const {
  for (const Entity* slot : ignore_)
    if (slot == entity) return true;
  return false;
}

// Each entity is tested up to the current out, which starts at the far end, so a test that pulls
// it nearer shortens the line for the ones after it. The walk goes on after a hit, and hit names
// the last entity that reported one. The quick flag is only stored here and does not end the walk.
bool World::TestLine(Entity* asker, int mask, const Vector3& from, const Vector3& to, Vector3& out, Entity** hit,
                     bool quick) {
  quickQuery_ = quick;
  out = to;
  if (hit) *hit = nullptr;
  // A world whose floor box made no grid answers as an empty one.
  if (!grid_.GridOk()) return ForgetIgnored();
  // The walk is widened because a large entity can touch the line while its position lies off it.
  // A maximum radius of 10 gives a margin of 20 and a box of 40 along each axis.
  const float margin = 2.0f * gvMaxRadObj.value;
  bool result = false;
  for (Entity* e = grid_.FirstOnSegment(from, to, Vector3{2 * margin, 2 * margin, 2 * margin}); e;
       e = grid_.NextOnSegment()) {
    if (e == asker || !SharesMask(e, mask) || IsQueryIgnored(e)) continue;
    if (e->TestLine(from, out)) {
      if (hit) *hit = e;
      result = true;
    }
  }
  for (Entity*& slot : ignore_) slot = nullptr;
  return result;
}

bool World::TestSphere(Entity* asker, int mask, const Vector3& centre, float radius, Entity** hit, bool quick,
                       const Vector3* end) {
  quickQuery_ = quick;
  if (hit) *hit = nullptr;
  if (!grid_.GridOk()) return ForgetIgnored();
  // A swept sphere meets what lies near its end as well.
  const float sweep = end ? Vector3().Sub(*end, centre).Length() : 0.0f;
  // The object size caps margin and sweep together, and the sphere's radius is added after. With a
  // maximum radius of 50, a margin of 20, a sweep of 40 and a radius of 5, the reach is 50 + 5 =
  // 55.
  const float reach = std::fmin(gvMaxRadObj.value, grid_.QueryMargin() + sweep) + radius;
  const Vector3 lo{centre.x - reach, centre.y - reach, centre.z - reach};
  const Vector3 hi{centre.x + reach, centre.y + reach, centre.z + reach};
  bool result = false;
  for (Entity* e = grid_.FirstInBox(lo, hi); e; e = grid_.NextInBox()) {
    if (e == asker || !SharesMask(e, mask) || IsQueryIgnored(e)) continue;
    if (e->TestSphere(asker, centre, radius, end)) {
      if (hit) *hit = e;
      result = true;
    }
  }
  for (Entity*& slot : ignore_) slot = nullptr;
  return result;
}

// Collects the matching entities first and visits them afterwards. The ignore list is neither
// consulted nor emptied here.
bool World::SphereVisit(int mask, const Vector3& centre, float radius, bool ignoreGeometry,
                        void (*visit)(Entity*, void*), void* data) {
  quickQuery_ = true;
  if (!grid_.GridOk()) return false;
  const float reach = grid_.QueryMargin() + radius;
  const Vector3 lo{centre.x - reach, centre.y - reach, centre.z - reach};
  const Vector3 hi{centre.x + reach, centre.y + reach, centre.z + reach};
  // found_ is used like a stack: a nested query appends behind this one's entries and cuts back to
  // its own start, so the outer entries survive.
  const size_t first = found_.size();
  for (Entity* e = grid_.FirstInBox(lo, hi); e; e = grid_.NextInBox())
    if (SharesMask(e, mask) && e->TestSphere(nullptr, centre, radius, nullptr)) found_.push_back(e);
  // The callbacks run after the walk: they may query the world themselves.
  bool called = false;
  for (size_t i = first; i < found_.size(); ++i) {
    // Read by index, since a nested query may grow found_ and move its storage.
    Entity* e = found_[i];
    Vector3 from = centre, to = e->GetPosition();
    // An entity hidden behind the map's geometry is skipped and does not count as called.
    if (!ignoreGeometry && WorldLineTest(&from, &to, nullptr, nullptr)) continue;
    visit(e, data);
    called = true;
  }
  found_.resize(first);
  return called;
}

bool World::SphereQuery(int mask, const Vector3& centre, float radius, cPy_Function& callback, bool ignoreGeometry) {
  // The lambda captures nothing, so that it converts to a plain function pointer; the callback
  // travels through data.
  return SphereVisit(
      mask, centre, radius, ignoreGeometry,
      [](Entity* e, void* data) {
        auto* called = static_cast<cPy_Function*>(data);
        called->AddParamString(e->GetName());
        called->Execute(false);
      },
      &callback);
}

bool World::SphereCall(int mask, const Vector3& centre, float radius, const char* function, bool ignoreGeometry) {
  cPy_Function callback;
  callback.SetFunc(function);
  return SphereQuery(mask, centre, radius, callback, ignoreGeometry);
}

bool World::LineQuery(int mask, const Vector3& from, const Vector3& to, float radius, cPy_Function& callback) {
  quickQuery_ = true;
  if (!grid_.GridOk()) return false;
  // The full width of the box around the line: a maximum radius of 50 and a query radius of 5 give
  // 110.
  const float size = 2.0f * (gvMaxRadObj.value + radius);
  const size_t first = found_.size();
  for (Entity* e = grid_.FirstOnSegment(from, to, Vector3{size, size, size}); e; e = grid_.NextOnSegment()) {
    if (!SharesMask(e, mask)) continue;
    Vector3 nearest;
    // Tests a sphere at the point of the segment nearest to the entity, and then needs a free line
    // from there to the entity.
    PointSegmentDistanceSq(from, to, e->GetPosition(), &nearest);
    Vector3 position = e->GetPosition();
    if (e->TestSphere(nullptr, nearest, radius, nullptr) && !WorldLineTest(&nearest, &position, nullptr, nullptr))
      found_.push_back(e);
  }
  bool called = false;
  for (size_t i = first; i < found_.size(); ++i) {
    Entity* e = found_[i];
    Vector3 nearest;
    // Worked out again, because an earlier callback may have moved this entity. The function
    // receives the name, the nearest point and the distance, so a dSq of 25 is passed as 5.
    const float dSq = PointSegmentDistanceSq(from, to, e->GetPosition(), &nearest);
    callback.AddParamString(e->GetName());
    callback.AddParamFloat(nearest.x);
    callback.AddParamFloat(nearest.y);
    callback.AddParamFloat(nearest.z);
    callback.AddParamFloat(std::sqrt(dSq));
    callback.Execute(false);
    called = true;
  }
  found_.resize(first);
  return called;
}

bool World::LineCall(int mask, const Vector3& from, const Vector3& to, float radius, const char* function) {
  cPy_Function callback;
  callback.SetFunc(function);
  return LineQuery(mask, from, to, radius, callback);
}

NamedEntityList* World::CreateEntityList(const char* name) {
  auto* list = new NamedEntityList(name);
  lists_.push_back(list);
  listTable_.Add(list->GetName(), list, true);
  // A fresh number from the shared counter marks that the set of lists has changed.
  listsRevision_ = ++g_listsRevisions;
  return list;
}

NamedEntityList* World::GetEntityList(const char* name) const {
  CheckText(name, "ident");
  return listTable_.Find(name);
}

void World::DeleteEntityLists() {
  // A cleared world is used again (a level restarts in it): its lists can be
  // looked up and added afterwards.
  listTable_.Empty();
  listsRevision_ = ++g_listsRevisions;
  std::vector<NamedEntityList*> lists;
  // Looked-up names and the member list are emptied before the deletes, so neither refers to a
  // list that is being destroyed.
  lists.swap(lists_);
  for (NamedEntityList* list : lists) delete list;
}

float GetWorldTimeSpeed() { return g_World ? g_World->GetTimeSpeed() : 1.0f; }

// A missing application counts as offline; network play or a split screen turns off both easy and
// hard mode, whatever the skill.
static bool OffLineSingleView() { return (!MainApp || MainApp->GetNetFlags() == 0) && gvSplitScreen.value == 0; }

bool IsEasyMode() { return gvGameSkill.value == 0 && OffLineSingleView(); }

bool IsHardMode() { return gvGameSkill.value == 2 && OffLineSingleView(); }

namespace {
// The comma expression registers the handler during static initialisation, and the constant exists
// only to make that happen. Clearing the schedule releases the script callables its entries may
// hold.
const bool g_scriptsStoppingHooked = (ScriptsStopping.Set([] {
                                         if (g_World) g_World->Scheduled().Clear();
                                       }),
                                       true);
} // namespace

int PlayerUserIndex(Entity* entity) { return entity ? entity->GetUserIndex() : -1; }
