/*
 * Builds one kind of animated entity out of script properties and owns what results: the actions,
 * the model, the sound names and the callbacks. Scripts come in through GetSetVar, which tries the
 * camera, the node modifiers, the property tables and then TextVar until one answers. Each action
 * is held twice, in a hash table for lookup by name and in a linked list that keeps the order of
 * creation. The model has to be set before a node modifier is named, because the node is looked up
 * in it. Controllers raise and lower refCount, which the destructor expects to find at 0.
 */
#include "game/actions/ActClass.h"

#include "game/actions/ActCtrl.h"
#include "game/actions/ActVar.h"
#include "game/actions/ClassDeletions.h"
#include "game/entities/WithLife.h"
#include "game/global/Log.h"
#include "game/sound/SoundSystem.h"

#include <cstring>

namespace {

// Ties a script name to a member of the settings, so GetSetVar needs no branch for each float. The
// optional third value is the scale between script and stored units: TurnAngLimit is given in
// degrees and kept in radians, so 90 is stored as about 1.571. Entries without it are stored as
// given.
const ActFloatProperty<ActClassSettings> kClassFloats[] = {
    {"SoundDispX", &ActClassSettings::soundDispX},
    {"SoundDispY", &ActClassSettings::soundDispY},
    {"SoundDispZ", &ActClassSettings::soundDispZ},
    {"InitEndWalkInterpFactor", &ActClassSettings::initEndWalkInterpFactor},
    {"YModelDisp", &ActClassSettings::yModelDisp},
    {"MinTimeWalking", &ActClassSettings::minTimeWalking},
    {"FlyFallAccel", &ActClassSettings::flyFallAccel},
    {"FlySpeed", &ActClassSettings::flySpeed},
    {"FlyFric", &ActClassSettings::flyFric},
    {"FlyAccel", &ActClassSettings::flyAccel},
    {"SRadius", &ActClassSettings::sRadius},
    {"VRadius", &ActClassSettings::vRadius},
    {"WRadius", &ActClassSettings::wRadius},
    {"MinFallDist", &ActClassSettings::minFallDist},
    {"MaxTimeToExtraRelax", &ActClassSettings::maxTimeToExtraRelax},
    {"MinTimeToExtraRelax", &ActClassSettings::minTimeToExtraRelax},
    {"TurnAngLimit", &ActClassSettings::turnAngLimit, kDegToRad},
};

const ActFlagProperty<ActClassSettings> kClassFlags[] = {
    {"SkipInitOnChange", &ActClassSettings::skipInitOnChange},
    {"DinaShip", &ActClassSettings::dinaShip},
    {"Discardable", &ActClassSettings::discardable},
    {"CanBePossessed", &ActClassSettings::canBePossessed},
    {"RelaxAlarm", &ActClassSettings::relaxAlarm},
    {"FireAsSelect", &ActClassSettings::fireAsSelect},
    {"StrafeChar", &ActClassSettings::strafeChar},
    {"CanFly", &ActClassSettings::canFly},
    {"CanJump", &ActClassSettings::canJump},
};

// Holds a pointer to member, not to an object, so one constant table serves all classes; TextVar
// applies it to `this`.
struct CallbackProperty {
  const char* name;
  cPy_Function cActClass::*callback;
};

const CallbackProperty kCallbacks[] = {
    {"ActionPress", &cActClass::ActionPress},     {"ActionRelease", &cActClass::ActionRelease},
    {"PhotoPress", &cActClass::PhotoPress},       {"PossessionPress", &cActClass::PossessionPress},
    {"OnCreate", &cActClass::OnCreate},           {"OnFreeResources", &cActClass::OnFreeResources},
};

// The digit of a node modifier or offset pair, 0..8, or -1.
int PairDigit(char c) { return c >= '0' && c < '0' + CNodeAngleModifier::kPairs ? c - '0' : -1; }

} // namespace

unsigned DeletedActClasses = 0;

cActClass::cActClass(const char* className) : name_(className) {}

cActClass::~cActClass() {
  ++DeletedActClasses;
  if (refCount != 0)
    LogError("ERROR : The class %s is going to be deleted but the reference counter is %d\n", GetName(), refCount);
  // Resources go before the actions, so an OnFreeResources callback still finds the action list
  // whole.
  if (settings.discardable) FreeResources();
  while (cAction* a = firstAction_) {
    // The head moves on before the delete, since `next` is stored in the action itself. The table
    // entry is also removed first, while the action's name can still be read.
    firstAction_ = a->next;
    CheckText(actions_.Delete(a->GetName()), "Actions.Delete( item->ident)");
    delete a;
  }
}

// The hash table doubles as the check for duplicates: when it refuses the name, the new action is
// deleted before it reaches the list, so table and list hold the same actions.
cAction* cActClass::AddAction(const char* actionName) {
  auto* action = new cAction(this, actionName);
  if (!actions_.Add(action->GetName(), action, true)) {
    delete action;
    return nullptr;
  }
  // Appending at the tail keeps creation order. Controllers walk this list to load animations into
  // an entity's model, and the indices they get there must equal those of the class's model.
  if (lastAction_) lastAction_->next = action;
  else firstAction_ = action;
  lastAction_ = action;
  return action;
}

cAction* cActClass::GetAction(const char* actionName) const {
  return actionName ? actions_.Find(actionName) : nullptr;
}

void cActClass::SetDefAction(const char* actionName) { defAction_ = GetAction(actionName); }

void cActClass::SetModelFile(const char* path) {
  // A stored path marks the model as assigned. It is written only after a successful load, so a
  // failed path leaves the class open to another attempt.
  if (modelFile_.Get()) {
    LogWarning("WARNING: '%s' Active class already has assigned '%s' as model.\n '%s' can't be assigned.\n", GetName(),
               modelFile_.Str(), path);
    return;
  }
  model_.Load(path);
  if (!model_.HasModel()) {
    LogError("ERROR: '%s' action class can't load the model '%s'\n", GetName(), path);
    return;
  }
  // The template is never drawn.
  model_.Disable();
  modelFile_.Assign(path);
}

void cActClass::AddSoundRes(const char* path) {
  if (!SoundSys) {
    LogError("ERROR: '%s' action class can't load the sound '%s': no sound system\n", GetName(), path);
    return;
  }
  SoundSys->LoadPackedSample(path);
  char soundName[128];
  // Only a sample whose name could be derived is remembered. Adding the same path twice stores two
  // entries, and FreeResources then makes two unload calls, matching the two loads.
  if (SoundSys->SoundNameFromFile(path, soundName, sizeof soundName)) soundNames_.AddFirst(HeapString(soundName));
}

void cActClass::FreeResources() {
  // The callback runs first, while the sounds and the model are still loaded.
  OnFreeResources.Execute(false);
  while (soundNames_.Root) {
    // The name is read from the root entry before RemoveFirst drops it. Without a sound system the
    // list is still emptied, so the loop ends either way.
    if (SoundSys) SoundSys->UnloadSample(soundNames_.Root->value.Str());
    soundNames_.RemoveFirst();
  }
  if (model_.HasModel()) model_.ReleaseModel(true);
}

void cActClass::ApplyCamera(ActCameraView& view, WithLife* entity, bool actionPress, float energy) {
  cActCtrl* ctrl = entity ? entity->GetActCtrl() : nullptr;
  // Zoom keeps its progress in the class's own camera, so entities that share this class share the
  // zoom state as well.
  if (ctrl && std::strcmp(ctrl->GetClass()->GetName(), "Functionary") == 0)
    camera.Zoom(view, entity->Clock().GetDeltaTime(), actionPress, energy);
  else
    camera.Apply(view);
}

// Takes what follows "Node" and can only be set. "3Name" attaches modifier 3 to the node named in
// the text; "2_4X" puts the number in the x offset of pair 4 of modifier 2. An action picks the
// pair through its own nodeModifier index.
int cActClass::NodeVar(const char* rest, bool set, const char** text, double* number) {
  const int i = PairDigit(rest[0]);
  if (i < 0 || !set) return kActVarNone;
  if (IsActVar(rest + 1, "Name")) {
    if (!*text) return kActVarNone;
    nodeModifiers[i].SetNode(model_, *text);
    return kActVarText;
  }
  const int j = rest[1] == '_' ? PairDigit(rest[2]) : -1;
  // The checks run from left to right so that a short name is never read past its end: the fourth
  // character is looked at only once the third is known to be a digit.
  if (j < 0) return kActVarNone;
  // Setting bit 0x20 turns 'X' (0x58) into 'x' (0x78), so either case is accepted.
  const char axis = static_cast<char>(rest[3] | 0x20);
  if ((axis != 'x' && axis != 'y') || rest[4]) return kActVarNone;
  Vector2& pair = nodeModifiers[i].offsets[j];
  (axis == 'x' ? pair.x : pair.y) = static_cast<float>(*number);
  return kActVarFloat;
}

int cActClass::TextVar(const char* var, bool set, const char** text) {
  // Refusing a null text here lets the setters below use the pointer without testing it again.
  if (set && !*text) return kActVarNone;
  if (IsActVar(var, "AddSoundRes") || IsActVar(var, "FallSound")) {
    if (!set) return kActVarNone;
    if (IsActVar(var, "AddSoundRes")) AddSoundRes(*text);
    else settings.fallSound.Assign(*text);
    return kActVarText;
  }
  // Callbacks can be set by function name but not read back; reading one answers kActVarNone.
  for (const CallbackProperty& p : kCallbacks) {
    if (!IsActVar(var, p.name)) continue;
    if (!set) return kActVarNone;
    (this->*p.callback).SetFunc(*text);
    return kActVarText;
  }
  if (IsActVar(var, "DefAction")) {
    if (set) SetDefAction(*text);
    else *text = defAction_ ? defAction_->GetName() : "";
    return kActVarText;
  }
  if (IsActVar(var, "ModelFilePath")) {
    if (set) SetModelFile(*text);
    else *text = modelFile_.Str();
    return kActVarText;
  }
  if (IsActVar(var, "Name")) {
    if (set) return kActVarNone;
    *text = GetName();
    return kActVarText;
  }
  return kActVarNone;
}

// The first part that answers a nonzero kind ends the search. A name with the "Node" prefix is
// settled by NodeVar alone, even when it answers kActVarNone, so a property placed in the later
// tables must not begin with that word.
int cActClass::GetSetVar(const char* var, bool set, const char** text, double* number, int* integer) {
  if (int kind = camera.GetSetVar(GetName(), var, set, number)) return kind;
  if (const char* rest = AfterActVarPrefix(var, "Node")) return NodeVar(rest, set, text, number);
  if (const auto* p = FindActProperty(kClassFloats, var)) return AccessActFloat(settings.*p->field, set, number, p->scale);
  if (IsActVar(var, "FallSoundVol")) return set ? AccessActFloat(settings.fallSoundVol, set, number) : kActVarNone;
  if (IsActVar(var, "PretransformChan")) {
    // It names an animation channel of the model: 0..3.
    if (set && (*integer < 0 || *integer > 3)) {
      LogError("ERROR: action class '%s'->PretransformChan : %d refused (0 to 3)\n", GetName(), *integer);
      return kActVarNone;
    }
    return AccessActInt(settings.pretransformChan, set, integer);
  }
  if (const auto* p = FindActProperty(kClassFlags, var)) return AccessActFlag(settings.*p->field, set, integer);
  return TextVar(var, set, text);
}
