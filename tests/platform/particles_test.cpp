// Particle systems: the play/stop/clear lifecycle, children following their parent, a
// non-looping effect ending, motion in world space, drawing, and seeded runs repeating.
#include "fixtures/engine_fixture.h"

#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace pt::test {
namespace {

// Remembers every sprite drawn.
class RecordingContext : public DrawContext {
 public:
  // MakeSystem gives its systems the sprite "Dot", so the table has to know that name.
  RecordingContext() { m_table.LoadText(R"({"Dot": {"shape": "circle", "size": [0.2, 0.2]}})", "sprites.json"); }
  const SpriteTable& Sprites() const override { return m_table; }
  void DrawSprite(const Sprite& sprite, const glm::mat4& world, const glm::vec4& color, bool, bool) override {
    draws.push_back({sprite.name, world, color});
  }
  // Screen calls are swallowed, so a system that drew through them would leave draws empty and
  // fail the count checks.
  void DrawSpriteScreen(const Sprite&, glm::vec2, glm::vec2, const glm::vec4&) override {}
  void PushScreenClip(glm::vec2, glm::vec2) override {}
  void PopScreenClip() override {}

  struct Draw {
    std::string sprite;
    glm::mat4 world;
    glm::vec4 color;
  };
  // Kept in drawing order and never emptied here; a test that draws twice with one context clears
  // it in between.
  std::vector<Draw> draws;

 private:
  SpriteTable m_table;
};

class ParticlesTest : public EngineFixture {
 protected:
  ParticlesTest() { GetEngine().AddSystem(std::make_unique<AnimationSystem>()); }

  // A particle system on a new object, not playing: 4 a second, a burst of 3, each living 0.75 s.
  ParticleSystem* MakeSystem(const std::string& name, Transform* parent = nullptr) {
    GameObject* go = GetEngine().CreateGameObject(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    // Passing true also removes living particles, whereas a plain Stop lets them live on.
    ps->Stop(true);  // made active, it played by default
    ParticleSystem::Settings& s = ps->GetSettings();
    s.playOnAwake = false;
    s.rate = 4.0f;
    s.burst = 3;
    // Three steps of 0.25 s, so deaths fall exactly on a step. Quarters add up in floats without
    // rounding, which lets the tests expect exact counts.
    s.lifetime = 0.75f;
    s.loop = true;
    s.duration = 1.0f;
    ps->SetSprite("Dot");
    return ps;
  }
  void Step(float dt) { GetEngine().Frame(dt); }
};

TEST_F(ParticlesTest, PlayStopAndClearFollowATimeline) {
  ParticleSystem* ps = MakeSystem("Fx");
  enum Action { None, Play, Stop, StopNow, Clear };
  // Each row starts from the state the rows above left behind, so rows cannot be moved or dropped
  // one at a time.
  struct Row {
    Action action;
    float step;  // seconds of one frame run after the action; 0: no frame
    bool playing;
    size_t particles;
  };
  // The four particles of the first step reach 0.75 s three steps later and the one of the second
  // step goes a step after them, so the count falls from 5 to 1 to 0.
  const Row timeline[] = {
      {None, 0.25f, false, 0},
      {Play, 0.0f, true, 0},     // the burst comes with the next step
      {None, 0.25f, true, 4},    // burst 3 + 1 from the rate
      {None, 0.25f, true, 5},
      {Stop, 0.0f, false, 5},    // emission ends; the particles live on...
      {None, 0.25f, false, 5},
      {None, 0.25f, false, 1},   // ...to the end of their lives
      {None, 0.25f, false, 0},
      {Play, 0.25f, true, 4},
      {Play, 0.0f, true, 0},     // a replay starts from nothing
      {None, 0.25f, true, 4},
      {StopNow, 0.0f, false, 0},
      {None, 0.25f, false, 0},
      {Play, 0.25f, true, 4},
      {Clear, 0.0f, false, 0},
      {Stop, 0.25f, false, 0},   // stopping a stopped system changes nothing
  };
  for (size_t i = 0; i < std::size(timeline); ++i) {
    const Row& r = timeline[i];
    switch (r.action) {
      case Play: ps->Play(); break;
      case Stop: ps->Stop(); break;
      case StopNow: ps->Stop(true); break;
      case Clear: ps->Clear(); break;
      case None: break;
    }
    if (r.step > 0.0f) Step(r.step);
    EXPECT_EQ(ps->IsPlaying(), r.playing) << "row " << i;
    EXPECT_EQ(ps->ParticleCount(), r.particles) << "row " << i;
  }
}

TEST_F(ParticlesTest, StoppedParticlesFadeOverWhatIsLeftOfTheirLives) {
  ParticleSystem* ps = MakeSystem("Fx");
  ps->GetSettings().rate = 0.0f;
  ps->GetSettings().burst = 1;
  ps->GetSettings().lifetime = 1.0f;
  ps->GetSettings().startColor = {1, 1, 1, 1};
  ps->GetSettings().endColor = {1, 1, 1, 0.5f};
  ps->Play();
  // A frame of no length brings the burst out at age 0, so the next step takes it to exactly half
  // its life.
  Step(0.0f);
  Step(0.5f);
  RecordingContext ctx;
  ps->Draw(ctx);
  ASSERT_EQ(ctx.draws.size(), 1u);
  EXPECT_FLOAT_EQ(ctx.draws[0].color.a, 0.75f);  // half-way from 1 to 0.5
  ps->Stop();
  Step(0.25f);  // half of the 0.5 s left
  ctx.draws.clear();
  ps->Draw(ctx);
  ASSERT_EQ(ctx.draws.size(), 1u);
  // At three quarters of its life the colour ramp gives 1 - 0.75 * 0.5 = 0.625. The fade that
  // began at Stop has used 0.25 s of the 0.5 s left and halves that to 0.3125.
  EXPECT_FLOAT_EQ(ctx.draws[0].color.a, 0.625f * 0.5f);
  EXPECT_EQ(ctx.draws[0].sprite, "Dot");
}

TEST_F(ParticlesTest, ChildSystemsFollowTheirParent) {
  ParticleSystem* top = MakeSystem("Fx");
  ParticleSystem* child = MakeSystem("Sparks", &top->GetTransform());
  // A grandchild of the top system, so a Play that reached direct children only would fail here.
  ParticleSystem* hidden = MakeSystem("Smoke", &child->GetTransform());
  hidden->GetGameObject()->SetActive(false);

  top->Play();
  EXPECT_TRUE(child->IsPlaying());
  // Being told to play and being simulated are separate: the inactive system takes the state but
  // makes no particles.
  EXPECT_TRUE(hidden->IsPlaying());
  Step(0.25f);
  EXPECT_EQ(child->ParticleCount(), 4u);
  EXPECT_EQ(hidden->ParticleCount(), 0u);  // inactive: not simulated

  top->Stop();
  EXPECT_FALSE(child->IsPlaying());
  EXPECT_FALSE(hidden->IsPlaying());
  EXPECT_EQ(child->ParticleCount(), 4u);
  top->Clear();
  EXPECT_EQ(child->ParticleCount(), 0u);

  child->Play();  // a child alone leaves its parent be
  EXPECT_FALSE(top->IsPlaying());
  EXPECT_TRUE(child->IsPlaying());
}

TEST_F(ParticlesTest, ANonLoopingSystemPlaysUntilItsLastParticleDies) {
  ParticleSystem* ps = MakeSystem("Fx");
  ParticleSystem::Settings& s = ps->GetSettings();
  s.loop = false;
  s.duration = 0.5f;
  s.burst = 0;
  s.lifetime = 1.0f;
  ps->Play();
  Step(0.25f);
  Step(0.25f);
  // With no burst, a rate of 4 gives one particle at 0.25 s and one at 0.5 s, where emission ends.
  // Playing goes on until the second one dies at 1.5 s.
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_EQ(ps->ParticleCount(), 2u);
  Step(0.75f);  // the first has died, the last lives to 1.5 s
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(ps->ParticleCount(), 1u);
  Step(0.25f);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_EQ(ps->ParticleCount(), 0u);
  Step(1.0f);
  EXPECT_EQ(ps->ParticleCount(), 0u);  // it does not come back
}

TEST_F(ParticlesTest, ParticlesMoveInWorldSpace) {
  ParticleSystem* ps = MakeSystem("Fx");
  ParticleSystem::Settings& s = ps->GetSettings();
  s.rate = 0.0f;
  s.burst = 1;
  s.lifetime = 10.0f;
  // Equal ends and a spread of 0 take the chance out of speed and direction, so positions can be
  // worked out by hand.
  s.speed = {2.0f, 2.0f};
  s.direction = 0.0f;  // along +x
  s.spread = 0.0f;
  s.startSize = 1.0f;
  s.endSize = 3.0f;
  ps->GetTransform().SetPosition({5, 1, 0});
  ps->Play();
  Step(0.25f);  // emitted at the emitter
  ps->GetTransform().SetPosition({-5, -5, 0});  // the emitter moves; its particle does not follow
  Step(0.25f);
  Step(0.25f);
  ASSERT_EQ(ps->ParticleCount(), 1u);
  // The step that emits a particle does not move it, so the two steps after it at speed 2 carry it
  // from 5 to 6.
  EXPECT_FLOAT_EQ(ps->Particles()[0].position.x, 6.0f);
  EXPECT_FLOAT_EQ(ps->Particles()[0].position.y, 1.0f);

  // Turned half a turn, the emitter sends its particles the other way.
  ps->GetTransform().SetEulerAngles({0, 0, 180});
  // Playing again drops the old particle, so index 0 is now a new one, born at the emitter's
  // present place, x = -5.
  ps->Play();
  Step(0.25f);
  Step(0.5f);
  // Half a second at speed 2 the other way gives -5 - 1 = -6. The tolerance is for the turn by 180
  // degrees, which is not exact in floats.
  EXPECT_NEAR(ps->Particles()[0].position.x, -6.0f, 1e-4f);

  RecordingContext ctx;
  ps->Draw(ctx);
  ASSERT_EQ(ctx.draws.size(), 1u);
  // glm stores matrices by column: world[3] is the translation and world[0][0] the scale along x.
  EXPECT_NEAR(ctx.draws[0].world[3][0], -6.0f, 1e-4f);      // drawn where it is
  EXPECT_FLOAT_EQ(ctx.draws[0].world[0][0], 1.0f + 2.0f * 0.05f);  // 5% of its life: size 1 -> 3
}

TEST_F(ParticlesTest, GravityPullsParticlesDown) {
  ParticleSystem* ps = MakeSystem("Fx");
  ParticleSystem::Settings& s = ps->GetSettings();
  s.rate = 0.0f;
  s.burst = 1;
  s.lifetime = 10.0f;
  s.speed = {1.0f, 1.0f};
  s.direction = 90.0f;
  s.spread = 0.0f;
  s.gravity = 4.0f;
  ps->Play();
  Step(0.25f);
  for (int i = 0; i < 8; ++i) Step(0.25f);
  // Two seconds of constant pull after the emitting step would give y = 2 - 8 = -6 and a velocity
  // of 1 - 8 = -7. The loose limits leave the way of integrating open.
  EXPECT_LT(ps->Particles()[0].position.y, -1.0f);
  EXPECT_LT(ps->Particles()[0].velocity.y, 0.0f);
}

TEST_F(ParticlesTest, ADisabledSystemNeitherSimulatesNorDraws) {
  ParticleSystem* ps = MakeSystem("Fx");
  ps->Play();
  ps->SetEnabled(false);
  Step(0.25f);
  EXPECT_EQ(ps->ParticleCount(), 0u);
  ps->SetEnabled(true);
  Step(0.25f);
  // The same 4 as in any first step after Play: the burst waited while the system was disabled.
  EXPECT_EQ(ps->ParticleCount(), 4u);
  EXPECT_TRUE(ps->IsPlaying());
}

TEST_F(ParticlesTest, ASeededRunRepeats) {
  auto run = [this](uint64_t seed) {
    GetEngine().GetRandom().Seed(seed);
    ParticleSystem* ps = MakeSystem("Fx");
    // A wide spread and speed range make positions depend on the random numbers, without which
    // another seed would give the same run.
    ps->GetSettings().spread = 120.0f;
    ps->GetSettings().speed = {0.5f, 3.0f};
    ps->Play();
    for (int i = 0; i < 3; ++i) Step(0.25f);
    std::vector<glm::vec3> where;
    for (const auto& p : ps->Particles()) where.push_back(p.position);
    GetEngine().Destroy(ps->GetGameObject());
    // A frame of no length after Destroy lets removal finish before the next run without time
    // passing.
    Step(0.0f);
    return where;
  };
  const auto first = run(7);
  // Two empty lists would be equal, and the comparison below would prove nothing.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(run(7), first);
  EXPECT_NE(run(8), first);
}

TEST_F(ParticlesTest, SceneFieldsAndPlayOnAwake) {
  ASSERT_TRUE(LoadScene("Kitchen", R"({"objects": [
      {"name": "Steam", "position": [1, 2, 0], "components": [{"type": "ParticleSystem", "sprite": "Dot", "rate": 8,
        "burst": 2, "lifetime": 2, "speed": 1.5, "direction": 45, "spread": 0, "gravity": 0.5, "startSize": 0.5,
        "endSize": 0, "startColor": "#FF000080", "endColor": [0, 0, 1, 0], "loop": false, "duration": 3,
        "maxParticles": 5, "sortingOrder": 4}]},
      {"name": "Quiet", "components": [{"type": "ParticleSystem", "playOnAwake": false, "speed": [3, 1]}]}]})"));
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
  auto* steam = Named("Steam")->GetComponent<ParticleSystem>();
  auto* quiet = Named("Quiet")->GetComponent<ParticleSystem>();
  const ParticleSystem::Settings& s = steam->GetSettings();
  EXPECT_EQ(steam->Sprite(), "Dot");
  // A single number sets both ends of the speed range.
  EXPECT_EQ(s.speed, glm::vec2(1.5f, 1.5f));
  EXPECT_EQ(s.burst, 2);
  EXPECT_FALSE(s.loop);
  EXPECT_FLOAT_EQ(s.startColor.a, 128.0f / 255.0f);
  EXPECT_EQ(steam->SortingOrder(), 4);
  EXPECT_EQ(quiet->GetSettings().speed, glm::vec2(1.0f, 3.0f));  // min and max in either order

  EXPECT_TRUE(steam->IsPlaying());
  EXPECT_FALSE(quiet->IsPlaying());
  // Enough frames for the rate of 8 to add the three particles that the burst of 2 leaves below
  // the limit of 5.
  Frames(60);
  EXPECT_EQ(steam->ParticleCount(), 5u);  // capped
  // Gravity changes only y, so the x velocity is still 1.5 * cos 45 = 1.06 whatever the particle's
  // age.
  EXPECT_NEAR(steam->Particles()[0].velocity.x, 1.5f * std::cos(glm::radians(45.0f)), 1e-5f);
}

}  // namespace
}  // namespace pt::test
