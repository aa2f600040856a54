/*
 * Builds an action from properties written by name: GetSetVar tries the prefixed names first, then
 * the property tables and single names, and answers the kind it handled. Writing AnmFilePath finds
 * or loads the animation in the class's model and fills in the index, length and frame rate;
 * TimeOfFrame fails until that is done. Each added event becomes the current one, which the
 * "Event" properties then act on.
 */
#include "game/actions/Action.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActVar.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/global/Maths3D.h"
#include "game/global/StrUtil.h"

#include <cstdlib>
#include <string>

GVarFloat gvDefInterpTime("DefInterpTime", 0, 0.12f, "Interpolation value by default.");

namespace {

// Angles are degrees outside and radians inside: writing 180 to RotSpeed stores about 3.1416, and
// a read divides it back. AnmTotalTime and AnmFPS come from the model, so they refuse writes.
const ActFloatProperty<cAction> kActionFloats[] = {
    {"InterpTime", &cAction::interpTime, 1.0, false},
    {"AnmTotalTime", &cAction::totalTime, 1.0, true},
    {"AnmFPS", &cAction::fps, 1.0, true},
    {"AutoFaceOffsetV", &cAction::autoFaceOffsetV, kDegToRad, false},
    {"AutoFaceOffsetH", &cAction::autoFaceOffsetH, kDegToRad, false},
    {"AutoFaceSpeed", &cAction::autoFaceSpeed, kDegToRad, false},
    {"AngRotLimit", &cAction::angRotLimit, kDegToRad, false},
    {"AngleModifierSpeed", &cAction::angleModifierSpeed, 1.0, false},
    {"MaxSpeed", &cAction::maxSpeed, 1.0, false},
    {"MinSpeed", &cAction::minSpeed, 1.0, false},
    {"RotSpeed", &cAction::rotSpeed, kDegToRad, false},
};

const ActFlagProperty<cAction> kActionFlags[] = {
    {"anmConeView", &cAction::coneView}, {"isLoop", &cAction::isLoop},   {"UseFlyFall", &cAction::useFlyFall},
    {"UseFlyDisp", &cAction::useFlyDisp}, {"UseDisp", &cAction::useDisp},
};

// An int property that accepts only values from `low` to `high`: a channel
// or an offset pair outside them would address past the controller's tables.
int AccessBoundedInt(const cAction& action, const char* property, int& field, int low, int high, bool set,
                     int* integer) {
  if (set && (*integer < low || *integer > high)) {
    LogError("ERROR: action '%s'->%s : %d refused (%d to %d)\n", action.GetName(), property, *integer, low, high);
    return kActVarNone;
  }
  return AccessActInt(field, set, integer);
}

} // namespace

// The blend-in time is copied here, so a later change of DefInterpTime affects only actions made
// after it.
cAction::cAction(cActClass* owner, const char* actionName)
    : name(actionName), actClass(owner), angRotLimit(2 * kPi), interpTime(gvDefInterpTime.value) {
  CheckText(owner, "aParent");
  CheckText(actionName, "name");
}

cAction::~cAction() {
  // The action owns its events; the head moves on before the delete because the next pointer goes
  // with the event.
  while (cActEvent* e = firstEvent) {
    firstEvent = e->next;
    delete e;
  }
}

bool cAction::SetAnimFile(const char* path) {
  if (!path || !*path) return false;
  if (animFilePath.Get()) {
    LogWarning("WARNING: '%s' action already has assigned '%s' as animation.\n '%s' can't be assigned.\n", GetName(),
               animFilePath.Str(), path);
    return false;
  }
  CEngModel& model = actClass->Model();
  if (!model.HasModel()) {
    LogError("ERROR: '%s' action of class '%s' can't take the animation '%s': the class has no model\n", GetName(),
             actClass->GetName(), path);
    return false;
  }
  char base[kMaxPath], extension[kMaxPath];
  SplitPath(path, base, nullptr, extension);
  // A model files an animation under its file's name, with or without the
  // extension: an animation already there is shared, not loaded again.
  int index = model.FindAnim(base);
  // Folders play no part in this search: files of the same name from different folders share the
  // animation already in the model.
  if (index < 0) index = model.FindAnim((std::string(base) + extension).c_str());
  if (index < 0) index = model.LoadAnim(path);
  if (index < 0) {
    LogError("ERROR: '%s' action of class '%s' can't load the animation '%s'\n", GetName(), actClass->GetName(), path);
    return false;
  }
  // The name the model files the animation under (the file's own may carry
  // its extension): what the characters' models are searched for.
  const char* filed = model.GetAnimName(index);
  animName.Assign(filed ? filed : base);
  animIndex = index;
  model.GetAnimLength(index, &totalTime, &fps);
  // Set last, because a path here marks the action as having its animation: after a failed load
  // another file may still be tried.
  animFilePath.Assign(path);
  return true;
}

cActEvent* cAction::AddEventAtTime(float t) {
  auto* e = new cActEvent(t);
  // The link is the pointer to be changed, so inserting at the head needs no special case. The
  // strict comparison stops at equal times: adding 0.5 to 0.2, 0.5, 0.9 puts the new event second,
  // ahead of the older 0.5.
  cActEvent** link = &firstEvent;
  while (*link && (*link)->time < t) link = &(*link)->next;
  e->next = *link;
  *link = e;
  currentEvent = e;
  return e;
}

int cAction::TimeOfFrame(const char* frameText, double* number) {
  float time = 0;
  CEngModel& model = actClass->Model();
  // The frame is part of the property's name: "TimeOfFrame12" passes "12" here. Text that is no
  // number becomes 0 through atof and asks for frame 0.
  if (animIndex < 0 || !model.HasModel() ||
      !model.FrameToAnimTime(animIndex, static_cast<float>(std::atof(frameText)), &time)) {
    LogError("The frame %s doesn\xB4t exist at action (%s)->%s \n", frameText, actClass->GetName(), GetName());
    return kActVarNone;
  }
  *number = time;
  return kActVarFloat;
}

int cAction::GetSetVar(const char* var, bool set, const char** text, double* number, int* integer) {
  // This prefix takes every name that begins with "Event", so a property of the action itself must
  // not start that way. Before the first event is added, such names are not handled.
  if (const char* rest = AfterActVarPrefix(var, "Event"))
    return currentEvent ? currentEvent->GetSetVar(rest, set, text, number, integer) : kActVarNone;
  if (const char* frame = AfterActVarPrefix(var, "TimeOfFrame")) return set ? kActVarNone : TimeOfFrame(frame, number);
  if (IsActVar(var, "AddEventAtTime")) {
    if (!set) return kActVarNone;
    AddEventAtTime(static_cast<float>(*number));
    return kActVarFloat;
  }
  if (const auto* p = FindActProperty(kActionFloats, var))
    return set && p->readOnly ? kActVarNone : AccessActFloat(this->*p->field, set, number, p->scale);
  if (IsActVar(var, "Chanel")) return AccessBoundedInt(*this, "Chanel", channel, 0, kChannels - 1, set, integer);
  if (IsActVar(var, "PriorityLevel")) return AccessActInt(priority, set, integer);
  // 0 to 8 index the nine offset pairs of CNodeAngleModifier; -1 is the value a new action starts
  // with.
  if (IsActVar(var, "NodeModifier")) return AccessBoundedInt(*this, "NodeModifier", nodeModifier, -1, 8, set, integer);
  if (IsActVar(var, "SlideAsFly")) return AccessActInt(slideAsFly, set, integer);
  if (const auto* p = FindActProperty(kActionFlags, var)) return AccessActFlag(this->*p->field, set, integer);
  if (IsActVar(var, "AnmName") || IsActVar(var, "Name")) {
    if (set) return kActVarNone;
    *text = IsActVar(var, "Name") ? GetName() : animName.Str();
    return kActVarText;
  }
  if (IsActVar(var, "AnmFilePath")) {
    if (!set) {
      *text = animFilePath.Str();
      return kActVarText;
    }
    // An action keeps its first animation: a second one is warned about and
    // the write still counts as handled.
    const bool hadFile = animFilePath.Get() != nullptr;
    // SetAnimFile returns false both for a failed first file and for a second one; hadFile tells
    // them apart, and only the failed first file is not handled.
    if (!*text || (!SetAnimFile(*text) && !hadFile)) return kActVarNone;
    return kActVarText;
  }
  return kActVarNone;
}
