#pragma once
#include "game/global/GVar.h"
#include "game/global/HeapString.h"
#include "game/menu/ScreenEffects.h"
#include "game/pyinterface/PyFunction.h"

class CEngModel;
class CSprite2D;
class EmbeddedFX;
class ScorerItem;

constexpr int MAX_HEAD_ANIMS = 8;

// A head model preloaded on a scorer for the items that show talking heads.
struct HeadModel {
  char name[32] = {};
  CEngModel* model = nullptr;
  int nAnims = 0;
  int anims[MAX_HEAD_ANIMS] = {};
  float radius = 0;
  float heightOffset = 0;
  EmbeddedFX* effect = nullptr;
  HeadModel* next = nullptr;
};

// The menu and HUD items of one player: a named list in drawing order, the
// focused, default and cursor items, the screen callbacks, head models, a
// fade and cinema bands. Scripts build each screen; the frame draws it and
// runs the menu input.
class Scorer {
public:
  explicit Scorer(int player);
  virtual ~Scorer();
  Scorer(const Scorer&) = delete;
  Scorer& operator=(const Scorer&) = delete;

  // A new item of one of the kinds (names ignore case), linked at the tail
  // (atEnd) or the head; null for an unknown kind or a name in use (logged).
  ScorerItem* AddItem(const char* itemName, const char* kind, bool atEnd);
  // The live item of that name (ignoring case), or null; the last answer is
  // remembered, also after it was marked for deletion.
  ScorerItem* FindItem(const char* itemName);
  // Marks every item for deletion and forgets focus, default, cursor and the
  // page callbacks.
  void Clear();
  void SetCursor(const char* itemName);
  void SetDefault(const char* itemName);
  // Loads a head model and its animations; false (logged, nothing loaded)
  // for more animations than a head keeps.
  bool AddModel(const char* modelName, const char* modelFile, const char* animBase, int numAnims, float radius,
                float heightOffset, int relaxTalk);
  HeadModel* FindModel(const char* modelName) const;
  void SetTextVarAll(const char* varName, const char* value);

  // One frame: effects, input, items, focus marker.
  void Draw(int player);
  void HandleInput(int player);
  void FocusChanged(int player, const char* oldName, const char* newName);
  void PurgeDeleted();
  // The console edition's saving band and missing-pad messages over a view,
  // each idle until its GVar is set.
  void DrawOverlays(int view);

  int Player() const { return player_; }
  ScorerItem* FirstItem() const { return items_; }
  // The hint the focused acceptable item asks for (the special hint while
  // its test answers 1).
  const char* WantedHint(const ScorerItem& item);

  ScorerItem* findCache = nullptr;
  bool clearedInDraw = false;
  float markerLeft = 320, markerTop = 240, markerRight = 320, markerBottom = 240;
  float markerFade = 0;
  float time = 0, prevTime = 0, dt = 0;
  float acceptTimer = -10;
  HeapString hintText{""};
  HeapString specialHintText{""};
  float hintStartTime = 0;
  int hintLineWidth = 255;
  bool shown = true;
  HeapString focusName;
  HeapString defaultName;
  ScorerItem* cursorItem = nullptr;
  cPy_Function onCancel, onNext, onPrev, specialHintTest;
  int inputDelay = 2;
  HeadModel* headModels = nullptr;
  ScorerFade fade;
  ScorerCinema cinema;
  cPy_Function mpFunc;
  bool soundOnFocus = false;

private:
  void DrawItems(int player);
  void DrawFocusMarker();
  void MoveFocusWithKeys(int player);
  void HandleAccept(int player);
  void RunScreenCallback(cPy_Function& callback, int player);
  void DrawNoPadMessage(float y, bool big, int pad) const;

  int player_;
  ScorerItem* items_ = nullptr;
};

constexpr int kPlayerScorers = 4;

using ScorerItemFactory = ScorerItem* (*)();
// Makes items of a kind (ignoring case) with this factory from now on, in
// place of the kind's own; a new name adds a kind.
void RegisterScorerItemKind(const char* kind, ScorerItemFactory factory);

// The scorer of player 0 to 3 while the scorers exist, else null.
Scorer* GetScorer(int player);
// The game time the scorers read each frame (the application's by default;
// tests drive their own).
using ScorerClock = double (*)();
void SetScorerClock(ScorerClock clock);
double ScorerGameTime();

// Shared sprites of the scorers (while they exist).
CSprite2D* ScorerWhiteSprite();
CSprite2D* ScorerNoiseSprite();
CSprite2D* ScorerMarkerSprite();
// The tab sheet "2D/Menu/Tabs.alpha.tga" the edit fields frame themselves with.
CSprite2D* ScorerTabSprite();
void SetScorerMarkerSprite(const char* file);
void PreloadScorerTexture(const char* file, bool atlas);

// The animation file of a head model: "%s_Relax.M3D", "%s_Talk.M3D" and
// "%s_Talk%d.M3D" with relaxTalk, else "%s.anim%d.M3D".
void HeadAnimFileName(char* out, int size, const char* base, bool relaxTalk, int index);

extern GVarInt gvSuperDealAvaliable; // "SuperDealAvaliable"
extern GVarInt gvScorerMarginH;      // "ScorerMarginH"
