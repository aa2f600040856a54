// Conversations: two walkers on their routes that bump into each other
// stop, face each other and take turns playing talk animations until one
// of them walks on.
#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharControl.h"
#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Random.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

namespace {

// The route time a walker needs before it may start a conversation.
constexpr float kRouteTimeBeforeTalk = 5;
// The gap beyond both bodies at which a conversation ends.
constexpr float kTalkReach = 100;
constexpr const char* kTalkAnims[3] = {"Talk0", "Talk1", "Talk2"};

cActCtrl* TalkActsOf(Entity* e) {
  auto* walker = dynamic_cast<WalkChar*>(e);
  return walker ? walker->GetActCtrl() : nullptr;
}

// Gives an empty string rather than null, so the result can go straight into strcmp.
const char* TalkClassName(Entity* e) {
  cActCtrl* acts = TalkActsOf(e);
  return acts && acts->GetClass() ? acts->GetClass()->GetName() : "";
}

bool IsWalkingOnRoute(const cAIChar& agent) {
  const int s = agent.GetState(), c = agent.GetControlState();
  return (s == PATROL_ZONE_CHAR || s == IN_ROUTE_CHAR) && (c == FOLLOW_THE_PATH_CHAR || c == FINISHING_LINE_CHAR);
}

float TalkCollisionRadius(Entity* e) {
  auto* body = dynamic_cast<WithLife*>(e);
  return body ? body->Sphere().GetRadius() : 0.0f;
}

cAIChar* TalkAgentOf(Entity* e) {
  auto* walker = dynamic_cast<WalkChar*>(e);
  return walker ? walker->GetCharAI() : nullptr;
}

} // namespace

// These two classes are never talked to. Something that is not a walker passes here with an empty
// class name and drops out in CheckStartTalk, where it has no agent.
Entity* cAIChar::GetCollidePartner() const {
  Entity* e = character->GetCollideEntity();
  if (!e) return nullptr;
  const char* cls = TalkClassName(e);
  if (std::strcmp(cls, "GateKeeper") == 0 || std::strcmp(cls, "Sebastian") == 0) return nullptr;
  return e;
}

void cAIChar::CheckStartTalk() {
  if (controlState != FINISHING_LINE_CHAR && controlState != FOLLOW_THE_PATH_CHAR) return;
  if ((g_World && g_World->Alarm().IsOn()) || routeTime <= kRouteTimeBeforeTalk) return;
  Entity* partner = GetCollidePartner();
  cAIChar* other = TalkAgentOf(partner);
  if (!other || std::strcmp(TalkClassName(character), "Gear") == 0) return;
  // The partner must itself be walking its route, so a walker already in a conversation is not
  // drawn into a second one.
  if (other->Is3D() || !IsWalkingOnRoute(*other)) return;
  // Heights are compared at position plus collision radius, which keeps walkers on different
  // levels, as on stairs, from starting a talk.
  const float own = character->GetPosition().y + TalkCollisionRadius(character);
  const float theirs = partner->GetPosition().y + TalkCollisionRadius(partner);
  if (!(std::fabs(own - theirs) < gvMinTalkCharAI.value)) return;
  if (std::strcmp(TalkClassName(partner), "Gear") == 0) return;
  // Both sides enter the talk in the same call, each with the other as its objective. TalkTick
  // relies on that link to tell whether the partner still listens.
  other->SetControlState(TALK_TO_CHAR, static_cast<Entity*>(character));
  SetControlState(TALK_TO_CHAR, partner);
}

// Ends this side only. The partner finds at its next tick that nobody listens and ends its own
// side.
void cAIChar::EndTalk() {
  RestartState();
  talking = false;
}

// One tick of a conversation: leave if the partner is gone or too far, take the word if the
// partner is silent, then play an animation, hand over or walk on.
void cAIChar::TalkTick() {
  if (!talkStarted) return;
  Entity* partner = objective.Get();
  cAIChar* other = TalkAgentOf(partner);
  if (!partner || !other) {
    EndTalk();
    return;
  }
  Vector3 gap;
  gap.Sub(partner->GetPosition(), character->GetPosition());
  // With collision radii of 40 and 50 the talk breaks off beyond a gap of 190.
  if (gap.Length() > TalkCollisionRadius(character) + TalkCollisionRadius(partner) + kTalkReach) {
    EndTalk();
    return;
  }
  character->TimeToExtraRelax = 2;
  // The word goes to whoever ticks while the other is silent, so at most one side claims it at a
  // time.
  talking = !other->IsTalking();
  const bool listening = other->GetControlState() == TALK_TO_CHAR && other->ObjectiveLink().Get() == character;
  const bool busy = CurrentActionIs({"Turn", "Walk", "WalkInit", "WalkEnd", "Relax0", "Relax1", "Crazy", "Talk",
                                     "Talk0", "Talk1", "Talk2"});
  // The silent side, or one whose animation still runs, waits here, but only while the partner
  // listens. Otherwise it falls through to EndTalk.
  if ((!talking || busy) && listening) return;
  // Once talkCount is above the minimum, each further free tick ends the talk with about one
  // chance in five.
  if (listening && (talkCount <= gvMinNumTalksCharAI.value || Random15() % 5 != 0)) {
    // On a route the word is offered after two or three animations in a row, on patrol after one
    // to four.
    const bool turnOver = state == IN_ROUTE_CHAR ? talkRun > Random15() % 2 + 1 : talkRun >= Random15() % 4 + 1;
    if (turnOver) {
      cActCtrl* acts = TalkActsOf(partner);
      const char* theirs = acts ? acts->GetChannelAction(0) : "";
      // The word is not handed over while the partner plays a relax animation. The speaker then
      // goes on with another animation.
      if (std::strcmp(theirs, "Relax0") != 0 && std::strcmp(theirs, "Relax1") != 0) {
        talking = false;
        talkRun = 0;
        return;
      }
    }
    int t = Random15() % 3;
    // Avoids the same animation twice running: a repeated 2 becomes 0.
    if (t == lastTalkAnim) t = (t + 1) % 3;
    PlayAction(kTalkAnims[t]);
    lastTalkAnim = t;
    ++talkCount;
    ++talkRun;
    return;
  }
  EndTalk();
}
