/*
 * Shows a floating arrow over an entity and holds the options that a user can pick from it. Update
 * fades the arrow in or out, takes or releases its model through SetVisible, then places, turns
 * and animates it. There are two kinds of model: use arrows, borrowed from a shared pool, and a
 * mission or target arrow, which the indicator owns together with its glow. Use hands the current
 * option to a script callback, and the GetSet methods give scripts access to the flags, options,
 * team and cone.
 */
#include "game/entities/More/ArrowIndicator.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Camera/Cam.h"
#include "game/entities/WithLife.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/world/World.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

GVarString gvArrowUseFile("ArrowUseFile", 0, "Models/Misc/Action/Action", "This file is the floating use arrow.", 200);
GVarString gvArrowMissionFile("ArrowMissionFile", 0, "Models/Misc/MMission/MMission", "This file is the floating arrow.",
                              200);
GVarString gvArrowTargetFile("ArrowTargetFile", 0, "Models/Misc/SMission/SMission", "This file is the floating arrow.",
                             200);
GVarFloat gvArrowViewRadius("ArrowViewRadius", 0, 500.0f, "Indicates the radius between entities to view the indicator");
GVarFloat gvArrowActiveRadius("ArrowActiveRadius", 0, 200.0f, "Indicates the radius between entities to start actions");
GVarFloat gvArrowDeactivationRadius("ArrowDeactivationRadius", 0, 400.0f,
                                    "Indicates the radius between entities to start actions");
GVarFloat gvArrowActiveHorizontal("ArrowActiveHorizontal", 0, 100.0f, "The Horizontal distance betweem the both spheres");
GVarFloat gvFXArrowIndicatorFlash_DistGrow("FXArrowIndicatorFlash_DistGrow", 0, 6500.0f,
                                           "Arrow Indicator Flash FX Distance for Grow");
GVarFloat gvFXArrowIndicatorFlash_SizeMin("FXArrowIndicatorFlash_SizeMin", 0, 2.5f,
                                          "Arrow Indicator Flash FX Min Size (Mult)");
GVarFloat gvFXArrowIndicatorFlash_SizeMax("FXArrowIndicatorFlash_SizeMax", 0, 6.0f,
                                          "Arrow Indicator Flash FX Max Size (Mult)");

namespace {

// The position of a name is the value stored in TgType or ConeStatus, so both lists must keep the
// order of those numbers.
const char* const kTeamNames[] = {"red", "blue", "green", "none", "killer"};
const char* const kConeNames[] = {"off", "relax", "alert", "danger"};
constexpr int kPoolKeeps = 6;
constexpr float kDegrees = 57.29577951308232f;
// The two colour ramps of the glow: a mission's warm one, a target's cold one.
const unsigned kFlashRamps[2][9] = {
    {0xFFFFFF, 0xFFF0C0, 0xFFE080, 0xFFC040, 0xFFA020, 0xC08010, 0x806008, 0x403004, 0x000000},
    {0xFFFFFF, 0xC0F0FF, 0x80E0FF, 0x40C0FF, 0x20A0FF, 0x1080C0, 0x086080, 0x043040, 0x000000},
};

// Disabled use arrows kept for the next arrow that shows.
std::vector<CEngModel*>& Pool() {
  static std::vector<CEngModel*> pool;
  return pool;
}

// Loads "<name>.M3D" and then "<name>.anim.M3D". When the first gives no model the function stops
// there, so callers check HasModel; a missing animation leaves the arrow still.
void LoadArrowModel(CEngModel& model, const char* name) {
  char file[512];
  StrFormat(file, sizeof file, "%s.M3D", name);
  model.Load(file);
  if (!model.HasModel()) return;
  model.SetPivotNode("DC_Root");
  StrFormat(file, sizeof file, "%s.anim.M3D", name);
  const int anim = model.LoadAnim(file);
  if (anim >= 0) model.SetAnim(anim, 0);
}

CEngModel* TakeUseModel(const char* file) {
  std::vector<CEngModel*>& pool = Pool();
  if (!pool.empty()) {
    CEngModel* model = pool.back();
    pool.pop_back();
    if (model->HasModel()) model->Enable();
    return model;
  }
  auto* model = new CEngModel;
  LoadArrowModel(*model, file);
  return model;
}

// Takes ownership of the model: it is either kept disabled in the pool or deleted, so the caller
// must drop its pointer.
void GiveBackUseModel(CEngModel* model) {
  if (static_cast<int>(Pool().size()) < kPoolKeeps) {
    if (model->HasModel()) model->Disable();
    Pool().push_back(model);
  } else {
    delete model;
  }
}

// The camera of the world's current player, when it has one.
bool CurrentCameraPos(Vector3& out) {
  if (!g_World) return false;
  Entity* camera = g_World->FindEntity(g_World->GetCamName(g_World->GetSplitScreenPlayer()));
  if (!camera || !camera->IsType("Cam")) return false;
  static_cast<Cam*>(camera)->GetCamPos(out);
  return true;
}

// The index of "ArrOpt<digit>", or -1.
int OptionAttribute(const char* name) {
  // The match on six characters guarantees that name[6] exists, and the digit test that name[7]
  // does. "ArrOpt3" gives 3, while "ArrOpt12" is refused for its extra character.
  if (strncmp(name, "ArrOpt", 6) != 0 || name[6] < '0' || name[6] > '8' || name[7]) return -1;
  return name[6] - '0';
}

bool NamedValue(const char* const* names, int count, const char* text, int& out) {
  for (int i = 0; i < count; ++i)
    if (strcasecmp(text, names[i]) == 0) {
      out = i;
      return true;
    }
  return false;
}

} // namespace

// The height an arrow still has to fall while it fades in: 300 at fade 0, about 69 at 0.5 and 0 at
// 1. Fading out runs the same curve backwards, so the arrow rises away.
float ArrowDropHeight(float fade) {
  if (fade >= 1) return 0;
  const float o = 1 - fade;
  const float e = o * o * (2 - o);
  return e * e * (2 - e) * 300;
}

// Reads the size and kind of the arrow from its path and builds the name of the node that glows.
// "Models/Misc/SMission/SMission" contains "/SM" but no "/B", so it is a small target arrow with
// the node "DOB_SMission_Glow". Without that node the particles stay unattached and Emit draws
// nothing.
void ArrowFlash::Attach(CEngModel* model, const char* file) {
  const bool big = strstr(file, "/B") != nullptr;
  const bool target = strstr(file, "/SM") != nullptr;
  size_ = big ? 1.0f : 0.1f;
  colour_ = target ? 1 : 0;
  char node[64];
  StrFormat(node, sizeof node, "DOB_%s%sMission_Glow", big ? "B" : "", target ? "S" : "M");
  const int index = model && model->HasModel() ? model->FindNode(node) : -1;
  if (index < 0) {
    LogError("ERROR : Arrow model %s has no node %s: it shows no glow\n", file, node);
    return;
  }
  particles_.Attach(model, index);
}

// Returns true whenever a period has run out, even if there are no particles to emit.
bool ArrowFlash::Emit(CEngModel& model, float step) {
  timer_ += step;
  if (timer_ < kPeriod) return false;
  timer_ = 0;
  if (!particles_.IsAttached()) return true;
  Vector3 origin, camera;
  model.GetPos(origin);
  float r = gvFXArrowIndicatorFlash_SizeMin.value;
  if (CurrentCameraPos(camera)) {
    Vector3 d;
    d.Sub(camera, origin);
    // The glow grows with distance so that it can still be seen from afar. For a small arrow (size
    // 0.1) at 2600 with the default settings, r is 2600 / 650 = 4, within the limits of 2.5 and 6.
    r = d.Length() / (gvFXArrowIndicatorFlash_DistGrow.value * size_);
  }
  r = std::fmax(gvFXArrowIndicatorFlash_SizeMin.value, std::fmin(r, gvFXArrowIndicatorFlash_SizeMax.value));
  particles_.SetColorRampTable(kFlashRamps[colour_]);
  particles_.SetColorRamp(true);
  particles_.LifeTime = 0.18f;
  particles_.SizeIni = r * size_ * 170;
  particles_.SizeEnd = r * size_ * 650;
  particles_.ApplyParams();
  const float v = size_ * r * 0.5f * 145;
  // Spreads four particles evenly around the height size_ * 600. With size 0.1 and r 4, v is 29
  // and a is 60 - 43.5 = 16.5, giving heights 16.5, 45.5, 74.5 and 103.5.
  const float a = size_ * 600 - 1.5f * v;
  for (int i = 0; i < 4; ++i) heights_[i] = Vector3{0, a + i * v, 0};
  particles_.SetEmitPositions(heights_, 4);
  particles_.Emit(4, true);
  return true;
}

ArrowIndicator::~ArrowIndicator() {
  ReleaseModels();
  delete flash_;
}

bool ArrowIndicator::AddOption(const char* text) {
  if (!strchr(text, ':')) {
    LogNotice("T.ERROR : '%s' can\xB4t be added at the options list,\n '%c' is not included as separator\n", text, ':');
    return false;
  }
  if (optionCount_ >= kMaxOptions) {
    LogNotice("T.ERROR : '%s' can\xB4t be added at the options list,\n '%i' is the maximun number of options!\n", text,
              kMaxOptions);
    return false;
  }
  options_[optionCount_++].Assign(text);
  return true;
}

bool ArrowIndicator::SetOptionText(int index, const char* text) {
  // Writing just past the last option appends, so the list never has gaps: with two options, index
  // 2 adds a third and index 3 is refused.
  if (index == optionCount_) return AddOption(text);
  if (index < 0 || index > optionCount_) return false;
  // A replaced option is held to the same form as an added one.
  if (!strchr(text, ':')) {
    LogNotice("T.ERROR : '%s' can\xB4t be added at the options list,\n '%c' is not included as separator\n", text, ':');
    return false;
  }
  options_[index].Assign(text);
  return true;
}

// The current option goes back to 0 as well, so the next option added is the selected one.
void ArrowIndicator::ClearOptions() {
  for (HeapString& option : options_) option.Clear();
  optionCount_ = currentOption_ = 0;
}

const char* ArrowIndicator::GetOption(int index) const {
  return index >= 0 && index < optionCount_ ? options_[index].Str() : nullptr;
}

bool ArrowIndicator::SetOption(int index) {
  if (index < 0 || index >= optionCount_) return false;
  currentOption_ = index;
  return true;
}

void ArrowIndicator::NextOption() {
  if (optionCount_ > 1) currentOption_ = (currentOption_ + 1) % optionCount_;
}

void ArrowIndicator::PrevOption() {
  // Adding the count before subtracting keeps the remainder from going negative: from option 0 of
  // 3 this gives 2.
  if (optionCount_ > 1) currentOption_ = (currentOption_ + optionCount_ - 1) % optionCount_;
}

// Runs UseFunc when the arrow can be used and ViewFunc otherwise, with four strings in this order:
// user, owner, label, value. A callback that is still running is not started again.
void ArrowIndicator::Use(WithLife* user) {
  cPy_Function& callback = ArrowCanUse ? UseFunc : ViewFunc;
  if (callback.IsRunning()) return;
  char label[256] = "";
  const char* value = "";
  if (const char* option = GetOption(currentOption_)) {
    StrCopy(label, option, sizeof label);
    // An option without ':' is a label with an empty value.
    if (char* colon = strchr(label, ':')) {
      *colon = 0;
      // The colon's place in the copy is used to point into the option itself: "Talk:npc1" gives
      // the label "Talk" and the value "npc1". The value is therefore not cut to the size of
      // `label`.
      value = option + (colon - label) + 1;
    }
  }
  callback.AddParamString(user ? user->GetName() : "");
  callback.AddParamString(owner_->GetName());
  callback.AddParamString(label);
  callback.AddParamString(value);
  callback.Execute();
}

unsigned ArrowIndicator::GetTgTypeColour() const {
  switch (TgType) {
  case kRed: return 0xFFC4C4;
  case kBlue: return 0xC4C4FF;
  case kGreen: return 0xC4FFC4;
  case kKiller: return 0xFFA4A4;
  default: return 0xFFFFFF;
  }
}

void ArrowIndicator::AcquireUseModel(const char* file) {
  // SetVisible comes here on every update while the arrow shows, so a model already held is kept.
  if (!useModel_) useModel_ = TakeUseModel(file);
}

void ArrowIndicator::ReleaseUseModel() {
  if (useModel_) GiveBackUseModel(useModel_);
  useModel_ = nullptr;
}

void ArrowIndicator::ReleaseMissionModel() {
  // The glow's particles are attached to a node of the model, so they are detached before the
  // model is deleted.
  if (flash_) flash_->Detach();
  delete flash_;
  flash_ = nullptr;
  delete missionModel_;
  missionModel_ = nullptr;
}

void ArrowIndicator::ReleaseModels() {
  ReleaseUseModel();
  ReleaseMissionModel();
}

void ArrowIndicator::SetArrowModel(const char* file) {
  // Detached before the load, because the load replaces the model whose node the glow is attached
  // to; Attach below binds it to the new one.
  if (flash_) flash_->Detach();
  isMission_ = strcasecmp(file, gvArrowMissionFile.Str()) == 0;
  if (!missionModel_) missionModel_ = new CEngModel;
  LoadArrowModel(*missionModel_, file);
  if (!flash_) flash_ = new ArrowFlash;
  flash_->ResetTimer();
  flash_->Attach(missionModel_, file);
}

void ArrowIndicator::ReloadMissionModel() {
  SetArrowModel(isMission_ ? gvArrowMissionFile.Str() : gvArrowTargetFile.Str());
}

bool ArrowIndicator::HasMissionModel() const { return missionModel_ && missionModel_->HasModel(); }

CEngModel* ArrowIndicator::ShownModel() const {
  // The mission arrow takes precedence over the use arrow, in the same order as in SetVisible. The
  // result is null while the chosen model is not held.
  if (ArrowCanMission) return missionModel_;
  if (ArrowCanUse || ArrowCanView) return useModel_;
  return nullptr;
}

// Keeps at most one kind of model: taking the mission model returns the use arrow to the pool, and
// taking the use arrow deletes the mission model and its glow. Hiding, or a fade of 0, releases
// both.
void ArrowIndicator::SetVisible(bool show) {
  if (show && fade_ > 0 && ArrowCanMission) {
    if (!missionModel_) SetArrowModel(isMission_ ? gvArrowMissionFile.Str() : gvArrowTargetFile.Str());
    ReleaseUseModel();
  } else if (show && fade_ > 0 && (ArrowCanUse || ArrowCanView)) {
    AcquireUseModel(gvArrowUseFile.Str());
    ReleaseMissionModel();
  } else {
    ReleaseModels();
  }
}

// Must run regularly even for a hidden arrow, since the fade and the release of models happen
// here. An inactive owner loses its models at once, without a fade.
void ArrowIndicator::Update() {
  if (!owner_->IsActive()) {
    ReleaseModels();
    return;
  }
  // A mission arrow always asks to be shown, and an arrow with no flag set never does. With only
  // use or view allowed, the request stays as it was.
  if (ArrowCanMission) requested_ = true;
  else if (!ArrowCanUse && !ArrowCanView) requested_ = false;
  // Most arrows are never shown: nothing fades and nothing is held.
  if (!requested_ && fade_ == 0 && !useModel_ && !missionModel_ && !flash_) return;
  const float t = owner_->Clock().GetTime();
  const float d = owner_->Clock().GetDeltaTime();
  // While the owner's clock stands still there is nothing to fade or animate, so the arrow keeps
  // its state.
  if (d <= 1e-6f) return;
  if (requested_) {
    // A full fade takes a quarter of a time unit: a delta of 0.05 adds 0.2, so five updates reach
    // 1.
    fade_ = std::fmin(fade_ + 4 * d, 1.0f);
  } else {
    if (fade_ <= 0) {
      ReleaseModels();
      fade_ = 0;
      return;
    }
    fade_ -= 4 * d;
  }
  // The update that ends a fade-out stops here with the model still held; the next one releases it
  // and sets the fade to exactly 0, which the early return above relies on.
  if (fade_ <= 0) return;
  SetVisible(true);
  CEngModel* model = ShownModel();
  if (!model || !model->HasModel()) return;
  Vector3 position, angles, offset = owner_->GetViewOffset();
  owner_->GetModelPos(position);
  owner_->GetAng(angles);
  // The view offset is given in the owner's own axes, so it is turned with the owner before it is
  // added.
  rotate_euler(offset, offset, angles);
  position.AddTo(offset);
  // On top of the drop, the arrow bobs up and down by 5.
  position.y += ArrowDropHeight(fade_) + 5 * std::sin(3 * t);
  shownPos_ = position;
  model->SetPos(position);
  // The glow runs on the world's clock, while the fade and the animation use the owner's.
  if (ArrowCanMission && flash_ && model->IsVisible()) flash_->Emit(*model, g_World ? g_World->Clock().GetDeltaTime() : d);
  Vector3 camera;
  if (CurrentCameraPos(camera))
    model->SetAngles(Vector3{0, std::atan2(position.x - camera.x, position.z - camera.z), 0});
  Entity* player0 = g_World ? g_World->GetPlayer(0) : nullptr;
  // The animation runs at full speed for a selected arrow, or for a mission arrow while player 0
  // is a Car; otherwise it runs at an eighth.
  const bool fast = selected || (isMission_ && player0 && player0->IsType("Car"));
  model->UpdateAnim(fast ? d : d / 8, nullptr, nullptr);
}

void ArrowIndicator::RenderModel() {
  if (CEngModel* model = ShownModel(); model && model->HasModel()) model->RenderNow(1);
}

// False means either that the name is not one of these or that the value was refused, such as an
// ArriOpt beyond the last option.
bool ArrowIndicator::GetSetInt(const char* name, int* value, bool set) {
  bool* flag = IsAttribute(name, "CanPhoto")          ? &CanPhoto
               : IsAttribute(name, "AlwaysUse")       ? &AlwaysUse
               : IsAttribute(name, "ArrowCanView")    ? &ArrowCanView
               : IsAttribute(name, "ArrowCanMission") ? &ArrowCanMission
               : IsAttribute(name, "ArrowCanUse")     ? &ArrowCanUse
               : IsAttribute(name, "UseAngSel")       ? &UseAngSel
               : IsAttribute(name, "UseMapCheck")     ? &UseMapCheck
               : IsAttribute(name, "UseAbsAngSel")    ? &UseAbsAngSel
                                                      : nullptr;
  if (flag) {
    if (set) *flag = *value != 0;
    else *value = *flag ? 1 : 0;
    return true;
  }
  if (IsAttribute(name, "ArrnOpt")) {
    if (!set) *value = optionCount_;
    else if (*value == 0) ClearOptions();
    else {
      LogError("%s.ArrnOpt only can be 0!\n", owner_->GetName());
      return false;
    }
    return true;
  }
  if (IsAttribute(name, "ArriOpt")) {
    if (!set) return *value = currentOption_, true;
    return SetOption(*value);
  }
  return false;
}

bool ArrowIndicator::GetSetFloat(const char* name, double* value, bool set) {
  if (IsAttribute(name, "ConeDist")) {
    if (!set) *value = ConeDist;
    else if (std::isfinite(*value)) ConeDist = static_cast<float>(*value);
    return true;
  }
  if (IsAttribute(name, "ConeFOV")) {
    // Scripts see degrees while the field holds radians: writing 90 stores about 1.571.
    if (!set) *value = ConeFOV * kDegrees;
    else if (std::isfinite(*value)) ConeFOV = static_cast<float>(*value / kDegrees);
    return true;
  }
  return false;
}

bool ArrowIndicator::GetSetString(const char* name, const char** value, bool set) {
  if (IsAttribute(name, "TgType") || IsAttribute(name, "ConeStatus")) {
    const bool team = IsAttribute(name, "TgType");
    const char* const* names = team ? kTeamNames : kConeNames;
    const int count = team ? 5 : 4;
    int& field = team ? TgType : ConeStatus;
    if (!set) {
      *value = field >= 0 && field < count ? names[field] : "<unknow>";
      return true;
    }
    // The match ignores letter case, and the field keeps its value when no name fits.
    if (NamedValue(names, count, *value, field)) return true;
    LogError("ERROR : '%s' invalid value for %s.%s \n", *value, owner_->GetName(), name);
    return false;
  }
  if (const int index = OptionAttribute(name); index >= 0) {
    if (!set) {
      const char* option = GetOption(index);
      *value = option ? option : "";
      return true;
    }
    return SetOptionText(index, *value);
  }
  // The names below can only be written; reading one reports it as unknown.
  if (!set) return false;
  if (IsAttribute(name, "AddArrOpt")) return AddOption(*value);
  if (IsAttribute(name, "UseFunc") || IsAttribute(name, "ViewFunc")) {
    (IsAttribute(name, "UseFunc") ? UseFunc : ViewFunc).SetFunc(*value);
    owner_->ResetSelection();
    return true;
  }
  if (IsAttribute(name, "ArrowModUse")) {
    AcquireUseModel(*value);
    return true;
  }
  if (IsAttribute(name, "ArrowModMission")) {
    SetArrowModel(*value);
    return true;
  }
  return false;
}

// Deletes only the models waiting in the pool. An arrow still holding one keeps it, and giving it
// back later fills the pool again.
void ReleaseArrowModelPool() {
  for (CEngModel* model : Pool()) delete model;
  Pool().clear();
}
