/*
 * Checks how an animation channel advances through its list of frame events, and how animation
 * scenes are matched to a model scene. The playback tests fill an event list, start the control,
 * then compare frame, loops, state and root displacement after one or more steps. The group tests
 * build small scenes in code and compact them and align their root before making entries from
 * them; scenes with node tracks are also bound to the model. The engine clock is shared by the
 * whole process, so the test that moves it sets it back to 0.
 */
#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/anim/AnimVert.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/model/AnimGrupo.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/global/Maths3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A channel over frames 0..3 at 25 frames a second with its end event, the
// loop when asked, and a root track moving 10 units a frame along x from 5.
class Channel {
public:
  explicit Channel(bool loop, int frames = 4) {
    root_.Init(frames, 0, ANIM_POS | ANIM_ROT);
    for (int i = 0; i < frames; ++i) {
      // Frame 0 lies at x = 5, so a step measured from the origin differs from one measured from
      // frame 0. The height climbs too, yet the displacement's y must stay 0.
      root_.Pos[i] = {5.0f + 10.0f * i, 1.0f * i, 0};
      root_.Rot[i] = {0, 0, 0, 1};
    }
    c.numFrames = frames;
    // The control keeps the addresses of this object's own members, so a Channel must stay where
    // it was built: a copy would point into the first one, and both would free the same event
    // list.
    c.rootAnim = &root_;
    c.eventos = &events_;
    (new EventoAnim(static_cast<float>(frames - 1), EVENTO_FIN, nullptr))->Insert(&events_);
    if (loop) c.SetLoop(0, static_cast<float>(frames - 1));
    c.Start();
  }
  ~Channel() { evento_lista_free(&events_); }
  ControlAnim c;
  EventoAnim* events_ = nullptr;

private:
  AnimNodo root_;
};

} // namespace

TEST(AnimPlayback, StepsLoopJumpAndStopWhereTheEventsSay) {
  struct Case {
    const char* what;
    bool loop;
    bool noLoop;
    std::vector<float> steps; // seconds
    float frame;
    int loops; // of the last step
    int state;
    float dx;  // root motion of the last step
  };
  // One frame lasts 0.04 s, so 0.1 s is 2.5 frames. "loops back" goes from 2.5 to the jump at 3 (x
  // 30 to 35, 5 units), then spends the other 2 frames from frame 0 (x 5 to 25, 20 units): frame
  // 2, 25 units. The 10 frames of the long step are three runs of 3 and 1 more. Its first run
  // gives 35 because it counts from the origin; later runs give 30, as the jump back to frame 0
  // adds no motion.
  const std::vector<Case> cases = {
      {"first step from the origin", false, false, {0.04f}, 1, 0, 0, 15},
      {"plays on", true, false, {0.1f}, 2.5f, 0, 0, 30},
      {"steps between the events", true, false, {0.04f, 0.04f}, 2, 0, 0, 10},
      {"a step ending on the jump frame loops", true, false, {0.04f, 0.08f}, 0, 1, 0, 20},
      {"loops back", true, false, {0.1f, 0.1f}, 2, 1, 0, 25},
      {"a long step loops each time", true, false, {0.4f}, 1, 3, 0, 35 + 30 + 30 + 10},
      {"no loop stops on the last frame", true, true, {0.1f, 0.1f}, 3, 0, 3, 5},
      {"without a loop the end stops", false, false, {1.0f}, 3, 0, 3, 35},
      {"a stopped channel reports nothing", false, false, {1.0f, 0.1f}, 3, 0, 3, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    Channel ch(t.loop);
    ch.c.noLoop = t.noLoop;
    bool moved = false;
    // Displacement and loops describe one step and are not summed: two steps of 0.04 s end with
    // 10, not 25.
    for (float s : t.steps) moved = ch.c.Advance(nullptr, s);
    EXPECT_FLOAT_EQ(ch.c.frame, t.frame);
    EXPECT_EQ(ch.c.loops, t.loops);
    EXPECT_EQ(ch.c.state, t.state);
    EXPECT_NEAR(ch.c.displacement.x, t.dx, 1e-4f);
    EXPECT_EQ(ch.c.displacement.y, 0.0f);
    EXPECT_EQ(moved, t.dx != 0);
  }
}

TEST(AnimPlayback, JumpsAtOneFrameAreTakenInTheOrderInserted) {
  Channel ch(false, 6);
  // The jumps need their targets first, since each holds a pointer to the event it goes to. The
  // step covers 3.5 frames: it reaches 3, jumps to a at frame 1 and spends the remaining 0.5
  // there, ending at 1.5. Had b's jump been taken first, it would end at 2.5.
  EventoAnim* a = (new EventoAnim(1, EVENTO_DEST_SALTO, nullptr))->Insert(&ch.events_);
  EventoAnim* b = (new EventoAnim(2, EVENTO_DEST_SALTO, nullptr))->Insert(&ch.events_);
  (new EventoAnim(3, EVENTO_SALTO, a))->Insert(&ch.events_);
  (new EventoAnim(3, EVENTO_SALTO, b))->Insert(&ch.events_);
  ch.c.Start();
  ch.c.Advance(nullptr, 3.5f / 25);
  EXPECT_FLOAT_EQ(ch.c.frame, 1.5f);
  EXPECT_EQ(ch.c.loops, 1);
}

TEST(AnimPlayback, RootMotionTurnsWithThePivotAndTheClockIsCapped) {
  Channel ch(true);
  // A quarter turn about y carries the 15 units from x to z. The sign along z is left open by the
  // test.
  const Vector3 pivot{0, kPi / 2, 0};
  ch.c.Advance(&pivot, 0.04f);
  EXPECT_NEAR(std::fabs(ch.c.displacement.z), 15.0f, 1e-4f);
  EXPECT_NEAR(ch.c.displacement.x, 0.0f, 1e-4f);

  Channel clock(true, 100);
  EngineTime.timeMsInt = 1000;
  clock.c.Start();
  // Negative seconds make the step take its time from the engine clock, counted from Start or from
  // the step before.
  clock.c.Advance(nullptr, -1.0f);
  EXPECT_EQ(clock.c.frame, 0.0f); // no time has passed
  // Uncapped, 5 s would be 125 frames and would run past the loop end at 99. Capped at 0.1 s it is
  // 2.5 frames.
  EngineTime.timeMsInt += 5000;
  clock.c.Advance(nullptr, -1.0f);
  EXPECT_FLOAT_EQ(clock.c.frame, 2.5f); // a long pause counts 0.1 s
  EngineTime.timeMsInt = 0;

  clock.c.SetFrame(7);
  EXPECT_FALSE(clock.c.Advance(nullptr, 0.1f)); // placed, not playing
  EXPECT_EQ(clock.c.frame, 7.0f);
  // A negative speed holds the channel at frame 0 instead of running it back.
  clock.c.speed = -2; // never backwards
  clock.c.Start();
  clock.c.Advance(nullptr, 0.1f);
  EXPECT_EQ(clock.c.frame, 0.0f);
}

namespace {

// A model scene with a root node and a child, and animation scenes made of
// nodes and their node animations.
struct Scenes {
  // The fixture holds one reference to the model and one to each animation scene, and gives them
  // back in its destructor. Entries declared after it in a test are destroyed before that.
  Scenes() {
    model = new CEscena;
    model->AddRef();
    model->rootNodeName.Set("DC_Root");
    Add(model, "DC_Root", nullptr, 0);
    Add(model, "Arm", "DC_Root", 1);
    Add(model, "Lonely", "DC_Root", 2);
  }
  ~Scenes() {
    for (CEscena* s : anims) s->Release();
    model->Release();
  }
  static Nodo3D* Add(CEscena* s, const char* name, const char* parent, int objeto) {
    Nodo3D* n = new Nodo3D;
    n->Nombre.Set(name);
    n->iObjeto = objeto;
    s->AddNode(n);
    if (parent) n->SetParentByName(parent);
    return n;
  }
  // An animation scene of `frames` frames whose node animations are pure
  // vertex animations (morph) or root and arm tracks.
  CEscena* Anim(int frames, bool morph) {
    CEscena* a = new CEscena;
    a->AddRef();
    anims.push_back(a);
    a->animM3D = new AnimM3D;
    a->animM3D->Nombre.Set("walk");
    a->animM3D->SetNodes(3, frames, 0);
    // A morph scene has a single node with one vertex animation and no root node.
    if (morph) {
      Add(a, "Face", nullptr, 0);
      a->animM3D->obtAnimNodo(0)->CreateEVA(1);
      a->animM3D->obtAnimNodo(0)->GetVertexAnim(0)->AllocFrames(1);
      return a;
    }
    Add(a, "dc_root", nullptr, 0);
    Add(a, "Unused", nullptr, 1);
    Add(a, "Arm", "Other", 2)->SetParentByName("dc_root");
    // Node animation 1 gets no track, so "Unused" is what compacting has to drop.
    for (int i : {0, 2}) {
      AnimNodo* n = a->animM3D->obtAnimNodo(i);
      n->Init(frames, 0, ANIM_POS | ANIM_ROT);
      for (int f = 0; f < frames; ++f) {
        n->Pos[f] = {3.0f + f, 0, 0};
        n->Rot[f] = {0, 0, 0, 1};
      }
    }
    return a;
  }
  CEscena* model;
  std::vector<CEscena*> anims;
};

} // namespace

TEST(AnimGroups, JoiningMapsModelNodesAndMovesTheRootOntoTheModel) {
  Scenes s;
  s.model->primero->pos = {10, 0, 0};
  CEscena* a = s.Anim(4, false);
  // Compacting comes first because it renumbers the objects: with "Unused" gone, Arm moves from
  // object 2 to 1, and the binding is checked against those new numbers.
  anim_compact_scene(a);
  EXPECT_EQ(a->animM3D->numNodos(), 2); // the empty node went to the end and was dropped
  EXPECT_EQ(a->FindNode("Arm")->iObjeto, 1);
  ASSERT_TRUE(anim_align_root(s.model, a, "DC_Root"));
  ASSERT_TRUE(anim_bind_scene(s.model, a));
  const AnimM3D& set = *a->animM3D;
  EXPECT_EQ(set.ObjectTableLength(), 3);
  EXPECT_EQ(set.GetNodeForObject(0), set.obtAnimNodo(0));
  EXPECT_EQ(set.GetNodeForObject(1), set.obtAnimNodo(1)); // parents differ, still the only candidate
  EXPECT_EQ(set.GetNodeForObject(2), nullptr);
  // The table from model objects to node animations lives in the set, so it still answers once the
  // scene's nodes are gone. The root track began at x = 3 and now begins at the model root's 10.
  a->DeleteAllNodes();
  Vector3 p;
  Quaternion q;
  ASSERT_TRUE(set.GetNodeForObject(0)->SamplePosRot(&p, &q, 0, 0));
  EXPECT_FLOAT_EQ(p.x, 10.0f);

  AnimGrupo group;
  AnimGrupoEntry* e = anim_entry_create(s.model, a, "");
  EXPECT_STREQ(e->Name(), "walk");
  EXPECT_EQ(e->control.rootAnim, set.obtAnimNodo(0));
  ASSERT_TRUE(e->eventos);
  EXPECT_EQ(e->eventos->tipo, EVENTO_FIN);
  EXPECT_EQ(e->eventos->frame, 3.0f);
  EXPECT_EQ(group.Add(e), 0);
  EXPECT_EQ(group.Add(anim_entry_create(s.model, a, "Run")), 1);
  int slot = -1;
  EXPECT_EQ(group.Find("WALK", &slot), e);
  EXPECT_EQ(slot, 0);
  // One reference is the fixture's and each of the two entries holds one more. Clear destroys the
  // entries, which brings the count back to 1.
  EXPECT_EQ(a->RefCount(), 3);
  group.Clear();
  EXPECT_EQ(a->RefCount(), 1);
}

TEST(AnimGroups, MorphRecordsWanderByDefaultOrAsTheModelIniSays) {
  Scenes s;
  CEscena* four = s.Anim(4, true);
  anim_compact_scene(four);
  ASSERT_TRUE(anim_align_root(s.model, four, "DC_Root"));
  EXPECT_EQ(four->animM3D->AnimMorph, 1);
  four->DeleteAllNodes();
  std::unique_ptr<AnimGrupoEntry> e(anim_entry_create(s.model, four, "Face"));
  ASSERT_TRUE(e->morphData);
  // Without an ini the records step through the frames in turn and wrap: record 3 shows frame 3
  // and goes on to record 0.
  for (int i = 0; i < MAX_MORPHDATA; ++i) {
    EXPECT_EQ(e->morphData[i].Target, i % 4);
    EXPECT_EQ(e->morphData[i].NextMin, (i + 1) % 4);
  }
  CEscena* twelve = s.Anim(12, true);
  anim_compact_scene(twelve);
  ASSERT_TRUE(anim_align_root(s.model, twelve, "DC_Root"));
  twelve->DeleteAllNodes();
  std::unique_ptr<AnimGrupoEntry> big(anim_entry_create(s.model, twelve, "Big"));
  // With 12 frames the limit is the number of records, not of frames: record 9 would lead to 10,
  // so it wraps to 0.
  EXPECT_EQ(big->morphData[9].NextMax, 0); // stays within the ten records

  s.model->FileINI = new CArchINI;
  // The section is chosen by the entry's name. The six numbers are target, hold, interpolation,
  // lowest and highest next record, and chance, as the checks on record 0 show.
  for (const char* line : {"[Morphing:Face]", "00_Data = 1 2 30 0 3 50", "00_Tag = Smile", "01_Data = 2 0 10 1 1 100",
                           "02_Data = 9 0 10 1 1 100", "03_Data = 1 0 10 1 12 100",
                           "04_Data = 0 0 30 3 1 100"})
    s.model->FileINI->AddLine(line, -1);
  std::unique_ptr<AnimGrupoEntry> ini(anim_entry_create(s.model, four, "Face"));
  const MorphData& r0 = ini->morphData[0];
  EXPECT_EQ(r0.Target, 1);
  EXPECT_EQ(r0.Hold, 2);
  EXPECT_EQ(r0.Interp, 30);
  EXPECT_EQ(r0.NextMax, 3);
  EXPECT_EQ(r0.Chance, 50);
  // The search matches the start of a tag and returns the first hit: record 1 carries the same tag
  // but 0 is returned.
  EXPECT_EQ(find_morph_tag(ini->morphData, "Sm"), 0);
  EXPECT_EQ(ini->morphData[1].Tag[0], 'S'); // a record without a tag takes the one before
  EXPECT_EQ(ini->morphData[2].Target, 2);   // target 9 of 4 frames: refused, the default stays
  EXPECT_EQ(ini->morphData[3].NextMax, 0);  // next 12 of ten records: refused
  EXPECT_EQ(ini->morphData[4].NextMin, 1);  // next 3 to 1: refused, the default stays
  EXPECT_EQ(ini->morphData[4].NextMax, 1);
  delete s.model->FileINI;
  // The model outlives the ini file, so its pointer is cleared before the fixture releases the
  // model.
  s.model->FileINI = nullptr;
}
