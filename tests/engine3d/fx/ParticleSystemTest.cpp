// Particle systems: types read from the definitions, births on the engine
// clock, particle motion over their life, emission by game code, and the
// quads drawn for them.
#include "RenderFixture.h"
#include "SceneFixture.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/fx/ParticleRender.h"
#include "game/engine3d/fx/SistPart.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/filesys/Packs.h"
#include "game/global/GVarsCore.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds particle systems from a few lines of definition text, moves the engine clock by hand and
// checks the pool, the particles and the pixels that result. Make gives each system a freshly
// written section "T"; Step moves the clock and updates the system, while some tests update a
// single particle directly to choose its exact age. The clock is global, so SetUp saves it and
// TearDown puts it back. The fixture owns the systems, and the pointers the tests hold are
// borrowed.
class ParticleTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    savedTime_ = EngineTime;
    EngineTime = EngineTimeData();
    EngineTime.scaledTimeMs = 10000;
    node_ = AddNode(scene_.get(), "Emitter");
  }
  void TearDown() override {
    particles_release_device_objects();
    // The systems go before the atlases, since a system keeps a pointer to the atlas it draws
    // from.
    systems_.clear();
    sprite_atlases_free();
    EngineTime = savedTime_;
    RenderTest::TearDown();
  }

  // A system of type "T" defined by the given lines of its section.
  SistPart* Make(const std::string& keys) {
    // Cleared on each call, so that no key from an earlier section "T" reaches the new system.
    defs_.Clear();
    defs_.AddLine("[T]", -1);
    std::istringstream lines(keys);
    for (std::string line; std::getline(lines, line);) defs_.AddLine(line.c_str(), -1);
    systems_.push_back(std::make_unique<SistPart>(node_, "T", 1.0f, 1.0f, nullptr, &defs_));
    // This pointer stays good when the vector grows, because only the unique_ptrs move. It dies
    // when the entry is popped or the vector is cleared.
    SistPart* s = systems_.back().get();
    s->seen = true;
    return s;
  }
  // One engine frame `ms` later.
  static void Step(SistPart* s, int ms) {
    // Update is given no step length; it works from the engine clock, so time and frame number
    // have to move before the call.
    EngineTime.scaledTimeMs += ms;
    ++EngineTime.frame;
    s->Update(nullptr);
  }
  static CParticleDynamic* Dynamic(SistPart* s, int i) { return static_cast<CParticleDynamic*>(s->GetParticle(i)); }

  void Draw(SistPart* s) {
    Camara camera;
    // Set back from the origin, so a particle emitted there with the identity matrix shows in the
    // middle of the screen.
    camera.position = {0, 0, -10};
    RenderSetView(camera.GetViewMatrix());
    RenderSetProjection(camera.GetProjMatrix());
    BeginScene();
    render_particles(s, nullptr);
    EndScene();
  }

  EngineTimeData savedTime_;
  ScopedGVar<GVarInt, int> debug_{gvDebug, 3};
  LogLines log_;
  SceneRef scene_;
  Nodo3D* node_ = nullptr;
  CArchINI defs_;
  std::vector<std::unique_ptr<SistPart>> systems_;
};

} // namespace

TEST_F(ParticleTest, ATypeIsReadWithItsDefaultsAndBadValuesAreReported) {
  SistPart* s = Make("Particles = 300\nColorIni = 255 0 0 128\nColorEnd = red\nInitVelMin = 1 2\n"
                     "InitVel = 0 5 0\nRotIni = 90\nLocalPos = yes\nBounce = yes\nColorRamp_02 = 0 0 255 0");
  EXPECT_EQ(s->GetNParticles(), MAX_PARTICLES) << "the pool's size is clamped";
  // The text gives red, green, blue, alpha, and the packed value has alpha in the top byte: 128
  // becomes 0x80 and red 255 becomes the FF after it.
  EXPECT_EQ(s->type.ColorIni, 0x80FF0000u);
  EXPECT_EQ(s->type.ColorEnd, 0x00FFFFFFu) << "a bad colour keeps the default";
  // "1 2" lacks a third number, so the lower limit falls back to InitVel, 0 5 0. InitVelMax is not
  // given at all and does the same.
  EXPECT_EQ(s->type.InitVelMin.y, 5) << "a bad vector keeps its default, the vector";
  EXPECT_EQ(s->type.InitVelMax.y, 5);
  EXPECT_NEAR(s->type.RotIni, 1.5707963f, 1e-6);
  EXPECT_EQ(s->type.colorRamp[0], 0x00FFFFFFu);
  EXPECT_EQ(s->type.colorRamp[8], 0x000000FFu) << "ramp entries default to the previous one";
  // LocalPos = yes makes this a system that is not in world space, so its Bounce is switched off
  // and reported.
  EXPECT_FALSE(s->type.Bounce) << "only world systems bounce";
  EXPECT_EQ(LogLines::Count("Invalid parameter: [T] ColorEnd = red"), 1);
  EXPECT_EQ(LogLines::Count("Invalid parameter: [T] InitVelMin = 1 2"), 1);
  EXPECT_EQ(LogLines::Count("Only World Particle Systems can use Bounce"), 1);
  EXPECT_STREQ(s->type.texture, "bmp/partic1.bmp");

  const int before = gvR_ParticlesCount.value;
  SistPart* empty = Make("Particles = 0");
  EXPECT_EQ(empty->GetNParticles(), 1);
  EXPECT_EQ(gvR_ParticlesCount.value, before + 1);
  // Destroys the system, which must take it off the global count again; the pointer above is dead
  // from here on.
  systems_.pop_back();
  EXPECT_EQ(gvR_ParticlesCount.value, before);

  // The definitions hold only section "T" at this point, so the lookup of this name has to fail.
  systems_.push_back(std::make_unique<SistPart>(node_, "Missing", 1.0f, 1.0f, nullptr, &defs_));
  EXPECT_EQ(LogLines::Count("Particle system data not found: Missing"), 1);
  SistPart* missing = systems_.back().get();
  missing->seen = true;
  Step(missing, 200);
  Step(missing, 50);
  EXPECT_EQ(missing->activeCount, 0) << "a system without its type gives no birth";
}

TEST_F(ParticleTest, ABirthRateOfTenWithALifeOfOneSecondKeepsAboutTenAlive) {
  SistPart* s = Make("BirthRate = 10\nLifeTime = 1\nParticles = 32");
  // 100 steps of 40 ms make four seconds, well past the first second in which the pool fills up.
  // Births and deaths fall on step boundaries, which is why the count may be one off ten.
  for (int i = 0; i < 100; ++i) Step(s, 40);
  EXPECT_GE(s->activeCount, 9);
  EXPECT_LE(s->activeCount, 11);
}

TEST_F(ParticleTest, AStallBearsOnlyTheLastTenthOfASecond) {
  // The long life and the large pool keep deaths and a full pool out of the count, so the
  // difference measures births alone.
  SistPart* s = Make("BirthRate = 100\nLifeTime = 100\nParticles = 256");
  Step(s, 0);
  Step(s, 50);
  const int before = s->activeCount;
  // Of the 250 ms only 100 count, so about 100 / 10 = 10 particles are born instead of 25.
  Step(s, 250);
  EXPECT_NEAR(s->activeCount - before, 10, 1) << "100 ms of births at 10 ms each";
}

TEST_F(ParticleTest, RatesThatGiveNoIntervalEmitNothingAndFullPoolsWait) {
  {
    // At this setting a rate of 10 leaves no usable interval between births. Without it, the ten
    // steps of 50 ms would bring about five particles.
    ScopedGVar<GVarInt, int> rate(gvR_ParticleRate, -10);
    SistPart* s = Make("BirthRate = 10");
    for (int i = 0; i < 10; ++i) Step(s, 50);
    EXPECT_EQ(s->activeCount, 0);
  }
  SistPart* full = Make("BirthRate = 100\nLifeTime = 10\nParticles = 4");
  // 250 ms at one birth every 10 ms asks for far more than four particles, and a life of ten
  // seconds frees no slot meanwhile.
  for (int i = 0; i < 5; ++i) Step(full, 50);
  EXPECT_EQ(full->activeCount, 4);
  full->SetParticleActive(full->GetParticle(2), false);
  Step(full, 50);
  EXPECT_EQ(full->activeCount, 4) << "births resume once a particle is free";
}

TEST_F(ParticleTest, SizeColourAndRotationFollowTheAge) {
  struct Case {
    const char* keys;
    float age;
    float size;
  };
  // SizeLife is the part of the life over which the size changes; after it the size stays at
  // SizeEnd. In the second case the particle is halfway through that part, and the eased size is 1
  // + 2 * 0.625 = 2.25 where a linear one would be 2.
  const Case cases[] = {
      {"SizeIni = 1\nSizeEnd = 3\nSizeLife = 1", 0.5f, 2.0f},
      {"SizeIni = 1\nSizeEnd = 3\nSizeLife = 0.5", 0.25f, 1 + 2 * (1 - 0.25f * 1.5f)}, // eased, not linear
      {"SizeIni = 1\nSizeEnd = 3\nSizeLife = 0.5", 0.5f, 3.0f},
      {"SizeIni = 1\nSizeEnd = 3\nSizeLife = 0.5", 0.9f, 3.0f},
  };
  for (const Case& c : cases) {
    SistPart* s = Make(std::string(c.keys) + "\nLifeTime = 1\nBirthRate = 0\nColorIni = 0 0 0 0\n"
                                             "ColorEnd = 255 255 255 255\nRotEnd = 90");
    s->Emit(1, false, kIdentityMatrix);
    CParticleDynamic* p = Dynamic(s, 0);
    // With a life of one second the step in seconds is also the age reached, so one direct update
    // brings the particle to the age wanted.
    p->Update(s, c.age, nullptr);
    EXPECT_NEAR(p->size, c.size, 1e-4) << c.keys << " at " << c.age;
    if (c.age != 0.5f) continue;
    // Half of 255 is 127.5, and the fraction is dropped: 0x7F in each byte.
    EXPECT_EQ(p->color, 0x7F7F7F7Fu) << "each byte halfway";
    EXPECT_NEAR(p->rotation, 0.7853982f, 1e-5);
  }
}

TEST_F(ParticleTest, AtlasSpritesStepFromTheFirstToTheLast) {
  SistPart* s = Make("Texture = bmp/LensFlare.bmp\nMultiSprite = yes\nSpriteIni = 5\nSpriteEnd = 2\nBirthRate = 0");
  ASSERT_NE(s->atlas, nullptr);
  s->Emit(1, false, kIdentityMatrix);
  CParticleDynamic* p = Dynamic(s, 0);
  // These fit a straight run from 5 to 2 with the fraction dropped: 5 - 3 * 0.2 = 4.4 gives 4, 5 -
  // 3 * 0.5 = 3.5 gives 3, and 0.99 gives 2.03, so 2. The first sprite therefore shows only at the
  // very start.
  const int expected[] = {5, 4, 3, 2};
  const float ages[] = {0.0f, 0.2f, 0.5f, 0.99f};
  for (int i = 0; i < 4; ++i) {
    p->age = ages[i];
    p->Update(s, 0, s->atlas);
    EXPECT_EQ(p->spriteCur, expected[i]) << "at age " << ages[i];
    float lo[2], hi[2];
    s->atlas->GetSpriteMinMax(expected[i], lo, hi);
    EXPECT_EQ(p->rect[0], lo[0]);
    EXPECT_EQ(p->rect[3], hi[1]);
  }
  // A texture without an atlas is drawn whole instead.
  SistPart* plain = Make("MultiSprite = yes");
  EXPECT_EQ(plain->atlas, nullptr);
  EXPECT_FALSE(plain->type.flags & PART_MULTISPRITE);
  EXPECT_EQ(LogLines::Count("has no sprite atlas; MultiSprite ignored"), 1);
}

TEST_F(ParticleTest, EmissionByGameCode) {
  SistPart* s = Make("BirthRate = 0\nLifeTime = 1\nParticles = 4\nInitPos = 1 0 0\nInitVel = 0 0 1");
  Matrix4 frame;
  frame.SetIdentity();
  frame.SetRotationY(kPi / 2);
  // The translation sits in the fourth row. The quarter turn takes the offset (1, 0, 0) to (0, 0,
  // -1) and the velocity (0, 0, 1) to (1, 0, 0); the 100 is then added to the position only.
  frame.m[3][0] = 100;
  s->EmitStaggered(3, false, 0.05f, frame);
  ASSERT_EQ(s->activeCount, 3);
  const float delays[] = {0.05f, 0.1f, 0.15f};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Dynamic(s, i)->delay, delays[i], 1e-6);
  // Placed in the frame: the offset and the velocity turned, the place added.
  const CParticleDynamic* p = Dynamic(s, 0);
  EXPECT_NEAR(p->position.x, 100, 1e-4);
  EXPECT_NEAR(p->position.z, -1, 1e-4);
  EXPECT_NEAR(p->velocity.x, 1, 1e-4);
  // A delayed particle waits, then moves for the rest of the step only.
  Dynamic(s, 1)->Update(s, 0.06f, nullptr);
  // 0.1 - 0.06 leaves 0.04 to wait. The next step uses that up first, so only 0.06 - 0.04 = 0.02
  // of it counts as age.
  EXPECT_NEAR(Dynamic(s, 1)->delay, 0.04f, 1e-6);
  EXPECT_EQ(Dynamic(s, 1)->age, 0);
  Dynamic(s, 1)->Update(s, 0.06f, nullptr);
  EXPECT_NEAR(Dynamic(s, 1)->age, 0.02f, 1e-5);

  // A full pool gives its oldest particle only when asked to.
  Dynamic(s, 2)->age = 0.9f;
  // Takes the last free slot. The same call after it finds the pool full and must leave even the
  // oldest particle alone.
  s->Emit(1, false, frame);
  EXPECT_EQ(s->activeCount, 4);
  s->Emit(1, false, frame);
  EXPECT_EQ(s->activeCount, 4);
  EXPECT_NEAR(Dynamic(s, 2)->age, 0.9f, 1e-6);
  s->Emit(1, true, frame);
  EXPECT_EQ(Dynamic(s, 2)->age, 0) << "the oldest reborn";
  EXPECT_EQ(s->activeCount, 4);
}

TEST_F(ParticleTest, StaticSystemsAreLaidOutAlongOneLife) {
  SistPart* s = Make("Static = yes\nLocal = yes\nBirthRate = 10\nLifeTime = 2\nParticles = 4\n"
                     "InitVel = 0 10 0\nSizeIni = 2\nSizeEnd = 2");
  ASSERT_EQ(s->activeCount, 4);
  // Particle i stands where it would be after i/4 of its two seconds at speed 10: 0, 5, 10 and 15.
  // No Emit or Step is needed for that.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(s->GetParticle(i)->position.y, 10 * 2 * i / 4.0f, 1e-4);
  BoundingBox box;
  ASSERT_TRUE(s->CalcBBox(&box));
  // The box adds half a particle's size of 2 at each end: 0 - 1 and 15 + 1.
  EXPECT_NEAR(box.min.y, -1, 1e-4);
  EXPECT_NEAR(box.max.y, 16, 1e-4);
  Step(s, 100);
  EXPECT_NEAR(s->GetParticle(3)->position.y, 15, 1e-4) << "still particles never move";
  EXPECT_FALSE(Make("Static = yes\nBirthRate = 10")->CalcBBox(&box)) << "a world system gives no box";
}

TEST_F(ParticleTest, ParticlesAreDrawnAsCameraFacingQuads) {
  // The first round draws without the device objects and the second with them; the picture must be
  // the same. TearDown releases them.
  for (bool buffered : {false, true}) {
    if (buffered) {
      ASSERT_EQ(particles_create_device_objects(), S_OK);
    }
    SistPart* s = Make("Texture = bmp/rgb_white.tga\nBirthRate = 0\nSizeIni = 2\nSizeEnd = 2\n"
                       "ColorIni = 255 0 0 0\nColorEnd = 255 0 0 0\nAdditiveAlpha = no");
    s->Emit(1, false, kIdentityMatrix);
    Draw(s);
    EXPECT_TRUE(Near(Rgb(kWidth / 2, kHeight / 2), 0xFF0000)) << buffered << " " << std::hex << Rgb(32, 24);
    EXPECT_EQ(Rgb(2, 2), 0u);
    const int cursor = particles_vb_cursor();
    // A particle waiting for its delay is not drawn.
    Dynamic(s, 0)->delay = 1;
    Draw(s);
    EXPECT_EQ(Rgb(kWidth / 2, kHeight / 2), 0u);
    if (buffered) {
      EXPECT_EQ(particles_vb_cursor(), cursor) << "nothing written for it";
    }
  }
}

TEST_F(ParticleTest, TheLevelsDefinitionsComeFirst) {
  ScopedTempDir dir;
  OpenPackFile("Data", "", 0);
  std::filesystem::create_directories(dir.File("maps"));
  std::filesystem::create_directories(dir.File("bmp"));
  WriteWholeFile(dir.File("maps/particles.ini"), "[Level]\nBirthRate = 3\n");
  WriteWholeFile(dir.File("bmp/particles.ini"), "[Shared]\nBirthRate = 5\n[Level]\nBirthRate = 7\n");
  // Definitions add up over the calls below, so the list is emptied first.
  OpenParticlesIni(nullptr, nullptr);
  // The second name replaces what follows the directory, giving maps/particles.ini, while ".ini"
  // in the next call is only an extension and gives bmp/particles.ini.
  OpenParticlesIni("maps/level.m3d", "particles.ini");
  OpenParticlesIni("bmp/particles", ".ini");
  OpenParticlesIni("maps/missing.m3d", "other.ini");
  ParticleType t;
  ASSERT_TRUE(read_particle_type(particle_definitions(), "Level", "n", &t));
  // Both files have a "Level" section, and the one opened first wins: 3, not 7. "Shared" is only
  // in the second file and is still found.
  EXPECT_EQ(t.BirthRate, 3);
  ASSERT_TRUE(read_particle_type(particle_definitions(), "Shared", "n", &t));
  EXPECT_EQ(t.BirthRate, 5);
  EXPECT_EQ(LogLines::Count("INI: maps/particles.ini <ok>"), 1);
  EXPECT_EQ(LogLines::Count("INI: bmp/particles.ini <ok>"), 1);
  EXPECT_EQ(LogLines::Count("INI: maps/other.ini <not found>"), 1);
  OpenParticlesIni(nullptr, nullptr);
  EXPECT_EQ(particle_definitions()->GetNumLines(), 0);
  ClosePacks();
}
