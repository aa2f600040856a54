/*
 * Owns the players' scorers and what they share: the sprites, the clock and the table of item
 * kinds. InitScorers builds all of it for a level and DoneScorers takes it down, and each checks
 * that the other came before. Scripts reach a scorer through GetScorer and fill it with items,
 * which are kept linked in drawing order. Removing items takes two steps, marking and then
 * PurgeDeleted, so that a callback running inside the item loop can drop its own screen without
 * freeing what the loop stands on.
 */
#include "game/menu/Scorer.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFX/HeadEmbeddedFX.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/input/ActionSet.h"
#include "game/menu/FullScreenConsole.h"
#include "game/menu/MissionState.h"
#include "game/menu/NewsPanel.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerItemEffects.h"
#include "game/menu/ScorerKinds.h"
#include "game/menu/ScorerTexts.h"
#include "game/menu/Scorers.h"
#include "game/world/SpeechText.h"
#include "game/world/WorldGVars.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

GVarInt gvSuperDealAvaliable("SuperDealAvaliable", 0, 0, "1 if superdeal is avaliable");

namespace {

// A slot is null except between InitScorers and DoneScorers, which GetScorer passes on to its
// callers.
Scorer* g_playerScorers[kPlayerScorers] = {};
bool g_scorersExist = false;

// Holds the place until a clock is set, so ScorerGameTime can call through the pointer without a
// null test.
double NoScorerClock() { return 0; }
ScorerClock g_scorerClock = NoScorerClock;

constexpr const char* kMarkerFile = "2D/Marker.alpha.tga";
CSprite2D* g_whiteSprite = nullptr;
CSprite2D* g_noiseSprite = nullptr;
CSprite2D* g_markerSprite = nullptr;
CSprite2D* g_tabSprite = nullptr;

struct RegisteredKind {
  const char* name;
  ScorerItemFactory make;
};
// Built on first use, so a kind registered from another file's static initialiser finds the vector
// ready, whatever the order of initialisation.
std::vector<RegisteredKind>& RegisteredKinds() {
  static std::vector<RegisteredKind> kinds;
  return kinds;
}

// Registered kinds are searched first; that is how a registered factory takes the place of a
// built-in one of the same name.
ScorerItemFactory FindItemKind(const char* kind) {
  for (const RegisteredKind& k : RegisteredKinds())
    if (!strcasecmp(k.name, kind)) return k.make;
  return FindOwnScorerKind(kind);
}

void ReleaseSprite(CSprite2D*& sprite) {
  delete sprite;
  sprite = nullptr;
}

} // namespace

Scorer::Scorer(int player) : player_(player) {
  // Each level's scripts bind the console's listener anew.
  gvFullScreenConsoleCallback.value.Clear();
  gvCinemaBlackBandHeight = gvCinemaBlackBandHeight.def;
  ResetNoiseAndBlur();
  SetMissionSolidRemaining(0);
}

// The scorer owns its items and head models; cursorItem and findCache only point into the item
// list. Each loop moves the list head on before it deletes, so the list never starts at a freed
// node.
Scorer::~Scorer() {
  focusName.Clear();
  defaultName.Clear();
  cursorItem = findCache = nullptr;
  onCancel.Clear();
  onNext.Clear();
  onPrev.Clear();
  while (ScorerItem* item = items_) {
    items_ = item->next;
    delete item;
  }
  while (HeadModel* head = headModels) {
    headModels = head->next;
    // The effect was created on this head's model, so it is stopped and deleted while the model
    // still exists.
    if (head->effect) {
      head->effect->Stop();
      delete head->effect;
    }
    delete head->model;
    delete head;
  }
}

ScorerItem* Scorer::AddItem(const char* itemName, const char* kind, bool atEnd) {
  // Items that Clear marked do not count as duplicates, so a new screen can reuse the old screen's
  // names before the purge.
  if (FindItem(itemName)) {
    LogDetail("Item '%s' duplicated at scorer\n", itemName);
    return nullptr;
  }
  ScorerItemFactory make = kind ? FindItemKind(kind) : nullptr;
  if (!make) return nullptr;
  ScorerItem* item = make();
  item->name.Assign(itemName);
  item->player = player_;
  // The link is the address of the pointer to change, either items_ or some item's next, so an
  // empty list and both ends need no special case. With items A and B and atEnd set, it stops at
  // B's next.
  ScorerItem** link = &items_;
  while (atEnd && *link) link = &(*link)->next;
  item->next = *link;
  *link = item;
  return item;
}

// The name is kept as a pointer, not copied, so the text must live as long as the table; a string
// literal does.
void RegisterScorerItemKind(const char* kind, ScorerItemFactory factory) {
  for (RegisteredKind& k : RegisteredKinds())
    if (!strcasecmp(k.name, kind)) {
      k.make = factory;
      return;
    }
  RegisteredKinds().push_back({kind, factory});
}

// The last answer is tested by name alone, without looking at delMe. Whoever frees an item must
// therefore drop it from findCache first, as PurgeDeleted does.
ScorerItem* Scorer::FindItem(const char* itemName) {
  if (!itemName) return nullptr;
  if (findCache && findCache->name.EqualsNoCaseText(itemName)) return findCache;
  ScorerItem* found = nullptr;
  for (ScorerItem* item = items_; item && !found; item = item->next)
    if (!item->delMe && item->name.EqualsNoCaseText(itemName)) found = item;
  findCache = found;
  return found;
}

void Scorer::Clear() {
  findCache = nullptr;
  defaultName.Clear();
  cursorItem = nullptr;
  focusName.Clear();
  shown = true;
  onCancel.Clear();
  onNext.Clear();
  onPrev.Clear();
  // Items are only marked because DrawItems may be walking this list; clearedInDraw then tells it
  // to leave out items added after this point.
  for (ScorerItem* item = items_; item; item = item->next) item->delMe = true;
  clearedInDraw = true;
  acceptTimer = -10;
  soundOnFocus = false;
}

void Scorer::SetCursor(const char* itemName) { cursorItem = FindItem(itemName); }

// The focus callbacks run while focusName still holds the old focus, and a focus they set
// themselves is replaced by the last line.
void Scorer::SetDefault(const char* itemName) {
  defaultName.Assign(itemName);
  if (!defaultName.IsNull() || !focusName.IsNull()) {
    // The callbacks may replace the names: keep copies.
    const HeapString from(focusName), to(defaultName);
    FocusChanged(player_, from.Get(), to.Get());
    acceptTimer = -10;
  }
  focusName.Assign(itemName);
}

// With base "Guard" and relaxTalk, indexes 0 to 3 give Guard_Relax, Guard_Talk, Guard_Talk0 and
// Guard_Talk1; without it, index 2 gives Guard.anim2.
void HeadAnimFileName(char* out, int size, const char* base, bool relaxTalk, int index) {
  if (!relaxTalk)
    snprintf(out, size, "%s.anim%d.M3D", base, index);
  else if (index == 0)
    snprintf(out, size, "%s_Relax.M3D", base);
  else if (index == 1)
    snprintf(out, size, "%s_Talk.M3D", base);
  else
    snprintf(out, size, "%s_Talk%d.M3D", base, index - 2);
}

bool Scorer::AddModel(const char* modelName, const char* modelFile, const char* animBase, int numAnims, float radius,
                      float heightOffset, int relaxTalk) {
  // Tested before anything is allocated, as anims has a fixed number of slots: 8 animations pass,
  // 9 are refused.
  if (numAnims > MAX_HEAD_ANIMS || numAnims < 0) {
    LogError("Head model '%s' asks for %d animations; a head keeps at most %d\n", modelName, numAnims,
             MAX_HEAD_ANIMS);
    return false;
  }
  HeadModel* head = new HeadModel;
  char file[512];
  snprintf(file, sizeof file, "%s.M3D", modelFile);
  head->model = new CEngModel(file);
  head->model->SetPivot(Vector3{0.5f, 0.5f, 0.5f}, true, false);
  head->model->Disable();
  head->radius = radius;
  head->heightOffset = heightOffset;
  head->nAnims = numAnims;
  const char* base = animBase && *animBase ? animBase : modelFile;
  for (int i = 0; i < numAnims; ++i) {
    HeadAnimFileName(file, sizeof file, base, relaxTalk != 0, i);
    head->anims[i] = head->model->LoadAnim(file);
  }
  snprintf(head->name, sizeof head->name, "%s", modelName);
  // New heads go in front, so of two with the same name FindModel answers the one added last.
  head->next = headModels;
  headModels = head;
  head->effect = CreateHeadEmbeddedFX(head->model);
  return true;
}

HeadModel* Scorer::FindModel(const char* modelName) const {
  for (HeadModel* head = headModels; head; head = head->next)
    if (!strcmp(head->name, modelName)) return head;
  return nullptr;
}

void Scorer::SetTextVarAll(const char* varName, const char* value) {
  for (ScorerItem* item = items_; item; item = item->next) item->SetTextVar(varName, value);
}

// After an item is unlinked the link stays put, so its successor is tested next. This must not run
// while DrawItems walks the list.
void Scorer::PurgeDeleted() {
  ScorerItem** link = &items_;
  while (ScorerItem* item = *link) {
    if (!item->delMe) {
      link = &item->next;
      continue;
    }
    *link = item->next;
    if (cursorItem == item) cursorItem = nullptr;
    if (findCache == item) findCache = nullptr;
    delete item;
  }
}

Scorer* GetScorer(int player) { return player >= 0 && player < kPlayerScorers ? g_playerScorers[player] : nullptr; }

void SetScorerClock(ScorerClock clock) { g_scorerClock = clock ? clock : NoScorerClock; }
double ScorerGameTime() { return g_scorerClock(); }

CSprite2D* ScorerWhiteSprite() { return g_whiteSprite; }
CSprite2D* ScorerNoiseSprite() { return g_noiseSprite; }
CSprite2D* ScorerMarkerSprite() { return g_markerSprite; }
CSprite2D* ScorerTabSprite() { return g_tabSprite; }

void SetScorerMarkerSprite(const char* file) {
  // The old sprite is owned here and has to go before its pointer is overwritten.
  ReleaseSprite(g_markerSprite);
  g_markerSprite = new CSprite2D(file && *file ? file : kMarkerFile, 32);
}

void PreloadScorerTexture(const char* file, bool atlas) { delete new CSprite2D(file, atlas ? 64 : 0); }

void InitScorers() {
  RegisterScorerItemEffects();
  g_whiteSprite = new CSprite2D("2D/white.tga", 36);
  g_noiseSprite = new CSprite2D("2D/Noise.tga", 52);
  g_markerSprite = new CSprite2D(kMarkerFile, 32);
  g_tabSprite = new CSprite2D("2D/Menu/Tabs.alpha.tga", nullptr, 6, 0x10060);
  Check(!g_scorersExist);
  for (int i = 0; i < kPlayerScorers; ++i) g_playerScorers[i] = new Scorer(i);
  g_scorersExist = true;
  // Nothing of the last level's speech or its end callback carries over; the
  // kinds reset what they keep (the radar's map, the talking head).
  SetScorerSpeechText("", 0, 255, 255, 255);
  SetScorerSpeechCallback("");
  StartScorerKindsForLevel();
  gvCurrentWaypointName.value.Assign("");
  gvCurrentWaypointName2.value.Assign("");
  ResetCameraClouds();
  SetScorerMsgText("", 0, "Horatio");
  SetScorerLabelText("", 0);
  CreateNewsPanel();
}

void DoneScorers() {
  Check(g_scorersExist);
  // Taken by reference so that the slot itself becomes null. The sprites are released after the
  // scorers, so they outlast every item.
  for (Scorer*& scorer : g_playerScorers) {
    delete scorer;
    scorer = nullptr;
  }
  g_scorersExist = false;
  ShowFullScreenConsole(false);
  ReleaseSprite(g_whiteSprite);
  ReleaseSprite(g_noiseSprite);
  ReleaseSprite(g_markerSprite);
  ReleaseSprite(g_tabSprite);
  DestroyNewsPanel();
}

void SetScorerInputDelay(int frames) {
  // Scorer::Draw counts the delay down and skips the menu input meanwhile; the null test allows
  // calls while no scorers exist.
  for (Scorer* scorer : g_playerScorers)
    if (scorer) scorer->inputDelay = frames;
}

namespace {
// The constant exists for its initialiser, which installs both hooks during static initialisation;
// the comma expression then yields true.
const bool g_inputHooked = (DelayMenuInput.Set(SetScorerInputDelay),
                            CloseFullScreenConsole.Set([] { ShowFullScreenConsole(false); }), true);
} // namespace
