/*
 * Renders a news broadcast into the "NewsPanel" render target. Draw picks one of two programmes
 * per call: during an alarm it films a subject over a pulsing background, otherwise it shows a
 * presenter who slides in while the logo shrinks. Both use the panel's own camera, made active for
 * one model render and then replaced by the previous one. The GVars steer the show, and the panel
 * remembers the names it last loaded to notice changes. CreateNewsPanel has to come before drawing
 * has any effect.
 */
#include "game/menu/NewsPanel.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/OlvexEngine.h"
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/entities/WithLife.h"
#include "game/global/HeapString.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudView.h"
#include "game/menu/Scorer.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

GVarInt gvNewsPanelActive("NewsPanelActive", 0, 0, "render the News Panel in the texture.");
GVarInt gvNewsPanelShowHead("NewsPanelShowHead", 0, 0, "render the News Panel Head.");
GVarFloat gvNewsPanelAspect("NewsPanelAspect", 0, 1.33f, "News Panel aspect ratio");
GVarString gvNewsLogoBmp("NewsLogoBmp", 0, "2D/News/LogoNews.bmp", "render the News Logo");
GVarString gvBackNewsBmp("BackNewsBmp", 0, "2D/News/BackNews.bmp", "render the News Background");
GVarString gvNewsHead("NewsHead", 0, "Betty", "Render the News Head");
GVarFloat gvNewsPanelDistance("NewsPanelDistance", 0, 70, "render the News Panel Head distance.");
GVarFloat gvNewsPanelDisplacement("NewsPanelDisplacement", 0, 2, "render the News Panel Head displacement.");
GVarFloat gvNewsPanelMove("NewsPanelMove", 0, 12, "render the News Panel Head movement.");
GVarFloat gvNewsPanelX("NewsPanelX", 0, 300, "render the News Logo Pos.");
GVarFloat gvNewsPanelY("NewsPanelY", 0, 20, "render the News Logo Pos");
GVarFloat gvNewsPanelW("NewsPanelW", 0, 200, "render the News Logo Size");
GVarFloat gvNewsPanelH("NewsPanelH", 0, 133, "render the News Logo Size");
GVarFloat gvNewsPanelOpenSpeed("NewsPanelOpenSpeed", 0, 3, "Speed of init of scene");
GVarFloat gvNewsPanelCloseSpeed("NewsPanelCloseSpeed", 0, 4, "Speed of close of scene");

namespace {

constexpr float kNewsFov = 0.87266463f; // 50 degrees

class NewsPanel {
public:
  NewsPanel() : camera_(new CEngCamera) { Reset(); }
  ~NewsPanel() {
    // The engine must not be left with an active camera that is about to be deleted.
    if (GetActiveCamera() == camera_) SetActiveCamera(nullptr);
    delete camera_;
    delete logo_;
    delete back_;
  }
  NewsPanel(const NewsPanel&) = delete;
  NewsPanel& operator=(const NewsPanel&) = delete;

  void Reset();
  void Draw();

private:
  void DrawAlarm(float t, int pulse);
  void Film(Entity* subject);
  void DrawShow(float dt);
  void FindPresenter();

  int deviceGeneration_ = 0;
  // Where the alarm camera stands; kept between frames so that it stays put while its subject
  // moves.
  Vector3 cameraPos_{0, 0, 0};
  CEngCamera* camera_;
  // Names behind the current presenter and sprites, compared with the GVars on each show frame.
  HeapString headName_{""}, logoName_{""}, backName_{""};
  // The presenter: a scorer head model (kept while the scorers live) or a
  // world character's model (looked up anew each frame: it may go).
  CEngModel* presenter_ = nullptr;
  bool presenterIsHead_ = false;
  CSprite2D* logo_ = nullptr;
  CSprite2D* back_ = nullptr;
  float lastTime_ = 0;
  // How far the show is open: 0 is the full-screen logo, 1 the presenter with the small logo.
  float open_ = 0;
  // Whether the render target already holds the full-screen logo, which is then not drawn again.
  bool logoDrawn_ = false;
};

NewsPanel* g_newsPanel = nullptr;

void NewsPanel::Reset() {
  gvNewsPanelActive = gvNewsPanelActive.def;
  gvNewsPanelShowHead = gvNewsPanelShowHead.def;
  cameraPos_.Set(0, 0, 0);
  // The presenter's model belongs to the scorer or the entity, so it is only forgotten, while the
  // two sprites are owned and deleted.
  presenter_ = nullptr;
  presenterIsHead_ = false;
  delete logo_;
  delete back_;
  logo_ = back_ = nullptr;
  lastTime_ = open_ = 0;
  logoDrawn_ = false;
  headName_.Assign("");
  logoName_.Assign("");
  backName_.Assign("");
}

void NewsPanel::Draw() {
  Scorer* scorer = GetScorer(0);
  const float t = scorer ? scorer->time : 0;
  const float dt = t - lastTime_;
  // Nothing is drawn while the scorer's clock stands still, nor on a second call at the same time.
  if (dt == 0) return;
  if (gvNewsPanelActive.value == 0) {
    // The time is kept up while the panel is off, so the first step after switching it on is not
    // the whole pause.
    lastTime_ = t;
    return;
  }
  // A device restore since the last draw makes the logo be drawn anew.
  if (deviceGeneration_ != EngineTime.deviceRestores) logoDrawn_ = false;
  deviceGeneration_ = EngineTime.deviceRestores;
  const int pulse = std::abs(255 - static_cast<int>(t * 1024) % 511);
  if (!BeginRenderTarget("NewsPanel")) {
    EndRenderTarget();
    lastTime_ = t;
    return;
  }
  if (g_World && g_World->Alarm().IsOn())
    DrawAlarm(t, pulse);
  else
    DrawShow(dt);
  EndRenderTarget();
  lastTime_ = t;
}

void NewsPanel::DrawAlarm(float t, int pulse) {
  // The alarm picture overwrites the logo in the target, so the show has to draw it again
  // afterwards.
  logoDrawn_ = false;
  const unsigned k = static_cast<unsigned>(pulse);
  if (g_World->Alarm().IsWantedChar) {
    // The pulse becomes the red byte: 128 gives 0x800000, so the background swings between black
    // and red.
    ClearRect2D(0, 0, 640, 480, true, k << 16);
    Entity* player = g_World->GetPlayer(0);
    if (player && !player->IsType("WithLife")) {
      LogError("ERROR: news panel: player 0 drives '%s', which has no life\n", player->GetName());
      return;
    }
    Film(player);
    return;
  }
  // Here red stays full and the pulse moves the green byte, from red to yellow: 128 gives
  // 0xFF8000.
  ClearRect2D(0, 0, 640, 480, true, 0xFF0000 | k << 8);
  static const char* const kGroups[] = {"Sentinel", "Gear", "PoliceSmall"};
  // Each group has two seconds of a six-second cycle: at t = 5, int(2.5) % 3 is 2, which picks
  // "PoliceSmall". A missing or empty group falls back to the sentinels below.
  NamedEntityList* group = g_World->GetEntityList(kGroups[static_cast<int>(t / 2) % 3]);
  Entity* subject = group ? group->GetFirst() : nullptr;
  if (!subject) {
    NamedEntityList* sentinels = g_World->GetEntityList("Sentinel");
    subject = sentinels ? sentinels->GetFirst() : nullptr;
  }
  Film(subject);
}

void NewsPanel::Film(Entity* subject) {
  if (!subject || !subject->IsType("WithLife")) return;
  auto* s = static_cast<WithLife*>(subject);
  CEngModel* model = s->GetModel();
  CEngCamera* active = GetActiveCamera();
  if (!model->HasModel() || !active) return;
  gvNewsPanelAspect = 1.33333f;
  Vector3 m;
  model->GetPos(m);
  const float a = 4 * s->GetRadius();
  const float dx = cameraPos_.x - m.x, dy = cameraPos_.y - m.y, dz = cameraPos_.z - m.z;
  // The camera is moved only when farther than 2a from the model. For a radius of 5, a is 20:
  // beyond 40 it jumps to a random bearing 20 away and 10 up, about 22.4 in all, which is well
  // inside the limit again.
  if (dx * dx + dy * dy + dz * dz > 4 * a * a) {
    const float q = RandomInRange(-3.1415927f, 3.1415927f);
    cameraPos_.Set(m.x + a * std::cos(q), m.y + a / 2, m.z + a * std::sin(q));
  }
  // The copy comes first because it would overwrite the target, position, lens and aspect set
  // after it.
  camera_->CopyFrom(*active);
  camera_->SetTargetMode(true);
  camera_->target = m;
  camera_->position = cameraPos_;
  camera_->fov = kNewsFov;
  camera_->aspect = gvNewsPanelAspect.value;
  SetActiveCamera(camera_);
  s->RenderModel();
  SetActiveCamera(active);
}

// Looks for a scorer head of the wanted name first, then for a living entity with a model. Only
// the head sets presenterIsHead_, which ends the search until the name changes or the panel is
// reset.
void NewsPanel::FindPresenter() {
  presenter_ = nullptr;
  Scorer* scorer = GetScorer(0);
  if (HeadModel* head = scorer ? scorer->FindModel(headName_.Str()) : nullptr) {
    presenter_ = head->model;
    presenterIsHead_ = true;
    gvNewsPanelAspect = 1.75f;
    return;
  }
  Entity* e = g_World ? g_World->FindEntity(headName_.Str()) : nullptr;
  if (e && e->IsType("WithLife") && static_cast<WithLife*>(e)->GetModel()->HasModel()) {
    presenter_ = static_cast<WithLife*>(e)->GetModel();
    gvNewsPanelAspect = 1.3333334f;
  }
}

void NewsPanel::DrawShow(float dt) {
  // With the default speeds, a step of 0.02 s opens by 0.06 or closes by 0.08, so opening fully
  // takes about a third of a second.
  open_ += gvNewsPanelShowHead.value ? dt * gvNewsPanelOpenSpeed.value : -dt * gvNewsPanelCloseSpeed.value;
  open_ = std::clamp(open_, 0.0f, 1.0f);
  if (strcmp(gvNewsHead.Str(), headName_.Str()) != 0) {
    presenter_ = nullptr;
    presenterIsHead_ = false;
    headName_.Assign(gvNewsHead.Str());
  }
  // Drops a sprite whose wanted file name has changed; the null left behind makes the lines below
  // load the new one.
  const auto renew = [](HeapString& name, const GVarString& wanted, CSprite2D*& sprite) {
    if (!strcmp(wanted.Str(), name.Str())) return;
    delete sprite;
    sprite = nullptr;
    name.Assign(wanted.Str());
  };
  renew(logoName_, gvNewsLogoBmp, logo_);
  renew(backName_, gvBackNewsBmp, back_);
  if (!presenterIsHead_) FindPresenter();
  if (!logo_) logo_ = new CSprite2D(logoName_.Str(), "", 0x24);
  if (!back_) back_ = new CSprite2D(backName_.Str(), "", 0x24);
  // Without a presenter nothing is drawn, not even the full-screen logo.
  if (!presenter_ || !logo_) return;

  if (open_ > 0) {
    ClearRect2D(0, 0, 640, 480, false, 0);
    back_->Color = kHudWhite;
    // The background is 40 wider than the screen, so sliding it left by up to 40 still leaves its
    // right edge at 640.
    back_->ScaleX = 680, back_->ScaleY = 480;
    back_->Draw(-40 * open_, 0);
    if (CEngCamera* active = GetActiveCamera()) {
      Vector3 p;
      presenter_->GetPos(p);
      camera_->CopyFrom(*active);
      camera_->SetTargetMode(true);
      // The target moves aside by up to NewsPanelMove as the show opens, and the camera keeps the
      // same x and y, so the view slides past the presenter without turning.
      camera_->target.Set(p.x + gvNewsPanelMove.value * open_, p.y + gvNewsPanelDisplacement.value, p.z);
      camera_->position.Set(camera_->target.x, camera_->target.y, camera_->target.z - gvNewsPanelDistance.value);
      camera_->fov = kNewsFov;
      camera_->aspect = gvNewsPanelAspect.value;
      SetActiveCamera(camera_);
      presenter_->RenderNow(2);
      SetActiveCamera(active);
    }
    const float l = 1 - open_;
    // Opacity falls from 255 when closed to 127 when fully open. At open_ = 0.5 the alpha is 191
    // and, with the default values, the logo measures 420 x 306.5 at (150, 10).
    logo_->Color = static_cast<unsigned>(127 + static_cast<int>(128 * l)) << 24 | 0xFFFFFF;
    logo_->ScaleX = gvNewsPanelW.value * open_ + 640 * l;
    logo_->ScaleY = gvNewsPanelH.value * open_ + 480 * l;
    logo_->Draw(gvNewsPanelX.value * open_, gvNewsPanelY.value * open_);
    // The open show has painted over the target, so closing fully must draw the full-screen logo
    // once more.
    logoDrawn_ = false;
    return;
  }
  if (logoDrawn_) return;
  logo_->Color = kHudWhite;
  logo_->ScaleX = 640, logo_->ScaleY = 480;
  logo_->Draw(0, 0);
  logoDrawn_ = true;
}

} // namespace

void CreateNewsPanel() {
  // An existing panel is reset in place and keeps its camera, so a repeated call leaks nothing.
  if (g_newsPanel)
    g_newsPanel->Reset();
  else
    g_newsPanel = new NewsPanel;
}

void DestroyNewsPanel() {
  delete g_newsPanel;
  g_newsPanel = nullptr;
}

void DrawNewsPanel() {
  if (g_newsPanel) g_newsPanel->Draw();
}
