/*
 * Emits short-lived sprites from an object and moves, ages and draws them in world space. Play and
 * Stop only set flags and mark or clear the particles; Simulate does the rest, in a fixed order:
 * age and move the live ones, then emit the burst, any cycle bursts and the rate's share through
 * Emit. Draw derives size and colour from each particle's age and changes no state. Because
 * Simulate does not ask whether the system is playing, particles left after a stop keep moving
 * until their lives end.
 */
#include "platform/anim/particles.h"

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace pt {
namespace {
// A frame step that spans more looping cycles than this bursts for the last ones only.
constexpr int kMaxCyclesPerStep = 64;

// "speed": [min, max], or one number for both.
struct SpeedRange {
  glm::vec2 value;
  void ReadFields(FieldReader& r) {
    if (r.IsArray()) {
      r.Value(value);
    } else {
      float one = value.x;
      r.Value(one);
      value = glm::vec2(one);
    }
  }
};
}  // namespace

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::ReadFields(FieldReader& r) {
  Renderer::ReadFields(r);
  std::string sprite = m_sprite.Name();
  r.Field("sprite", sprite);
  m_sprite.Set(sprite);
  Settings& s = m_settings;
  r.Field("rate", s.rate);
  r.Field("burst", s.burst);
  r.Field("lifetime", s.lifetime);
  SpeedRange speed{s.speed};
  r.Field("speed", speed);
  s.speed = speed.value;
  // Emit draws between x and y, so a range written as [3, 1] is stored as 1 to 3.
  if (s.speed.x > s.speed.y) std::swap(s.speed.x, s.speed.y);
  r.Field("direction", s.direction);
  r.Field("spread", s.spread);
  r.Field("gravity", s.gravity);
  r.Field("startSize", s.startSize);
  r.Field("endSize", s.endSize);
  r.Field("startColor", s.startColor);
  r.Field("endColor", s.endColor);
  r.Field("loop", s.loop);
  r.Field("duration", s.duration);
  r.Field("playOnAwake", s.playOnAwake);
  r.Field("maxParticles", s.maxParticles);
}

void ParticleSystem::Awake() {
  if (Engine* engine = Engine::Current())
    if (AnimationSystem* sys = engine->GetSystem<AnimationSystem>()) sys->Add(this);
}

void ParticleSystem::OnEnable() {
  // Each system of an effect plays by its own flag here; only an explicit Play reaches children.
  if (m_settings.playOnAwake) PlaySelf();
}

void ParticleSystem::Play() {
  for (ParticleSystem* p : GetGameObject()->GetComponentsInChildren<ParticleSystem>(true)) p->PlaySelf();
}

void ParticleSystem::Stop(bool clear) {
  for (ParticleSystem* p : GetGameObject()->GetComponentsInChildren<ParticleSystem>(true)) p->StopSelf(clear);
}

// Emits nothing itself: the burst waits for the next Simulate, so it starts from where the object
// is then.
void ParticleSystem::PlaySelf() {
  m_particles.clear();
  m_playing = true;
  m_emitting = true;
  m_burstDue = true;
  m_cycleTime = 0.0;
  m_emitDebt = 0.0;
}

void ParticleSystem::StopSelf(bool clear) {
  m_playing = false;
  m_emitting = false;
  m_burstDue = false;
  if (clear) {
    m_particles.clear();
    return;
  }
  // A particle already fading keeps its first mark, so a second stop does not restart the fade.
  // The tiny minimum matters because 0 means not fading.
  for (Particle& p : m_particles)
    if (p.fadeFrom <= 0.0f) p.fadeFrom = std::max(p.lifetime - p.age, 1e-6f);
}

void ParticleSystem::Emit(int count) {
  const Settings& s = m_settings;
  const int room = std::max(0, s.maxParticles - int(m_particles.size()));
  count = std::min(count, room);
  if (count <= 0) return;
  // Each particle takes two draws, speed then angle. Changing their number or order alters what a
  // seeded run produces.
  Random& random = Engine::Get().GetRandom();
  const Transform& t = GetTransform();
  const glm::vec3 origin = t.Position();
  for (int i = 0; i < count; ++i) {
    const float speed = random.Range(s.speed.x, s.speed.y);
    const float half = 0.5f * std::abs(s.spread);
    // Direction 90 with spread 30 gives angles from 75 to 105 degrees.
    const float degrees = s.direction + random.Range(-half, half);
    const float radians = glm::radians(degrees);
    glm::vec3 dir = t.TransformDirection(glm::vec3(std::cos(radians), std::sin(radians), 0.0f));
    // Dropping z can shorten the vector, so it is normalised again to keep the drawn speed. If
    // almost nothing is left in the plane, the unturned direction is used.
    dir.z = 0.0f;
    const float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : glm::vec3(std::cos(radians), std::sin(radians), 0.0f);
    Particle p;
    p.position = origin;
    p.velocity = dir * speed;
    p.lifetime = std::max(s.lifetime, 0.0f);
    m_particles.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (!IsActiveAndEnabled()) return;
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  const Settings& s = m_settings;

  // Existing particles first, so new ones start this frame at the emitter.
  std::erase_if(m_particles, [dt](Particle& p) {
    p.age += dt;
    return p.age >= p.lifetime;
  });
  for (Particle& p : m_particles) {
    p.velocity.y -= s.gravity * dt;
    p.position += p.velocity * dt;
  }

  if (m_emitting) {
    if (m_burstDue) {
      m_burstDue = false;
      Emit(s.burst);
    }
    double emitting = dt;
    if (!s.loop) {
      // Only the part of the step inside the cycle emits: at 0.9 of a duration of 1, a step of
      // 0.25 emits for 0.1 seconds. This must be computed before the cycle time moves on.
      emitting = std::clamp(double(s.duration) - m_cycleTime, 0.0, double(dt));
      m_cycleTime += dt;
      if (m_cycleTime >= s.duration) m_emitting = false;
    } else if (s.duration > 0.0f) {
      m_cycleTime += dt;
      const double cycles = std::floor(m_cycleTime / s.duration);
      // With duration 1, time 0.75 and a step of 2.5, the sum 3.25 gives three bursts and leaves
      // 0.25.
      m_cycleTime -= cycles * s.duration;
      for (int i = 0; i < std::min(int(cycles), kMaxCyclesPerStep); ++i) Emit(s.burst);
    }
    m_emitDebt += std::max(s.rate, 0.0f) * emitting;
    const double whole = std::floor(m_emitDebt);
    // At rate 10, steps of 0.0625 owe 0.625, then 1.25: one is emitted and 0.25 carried over.
    // Whole particles that find no room are dropped, not owed.
    m_emitDebt -= whole;
    Emit(int(std::min(whole, double(s.maxParticles))));
  }
  if (m_playing && !m_emitting && m_particles.empty()) m_playing = false;
}

void ParticleSystem::Draw(DrawContext& ctx) const {
  if (m_particles.empty() || m_sprite.Name().empty()) return;
  const pt::Sprite* sprite = m_sprite.Resolve(ctx.Sprites());
  if (!sprite) return;
  const Settings& s = m_settings;
  for (const Particle& p : m_particles) {
    const float u = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    const float size = s.startSize + (s.endSize - s.startSize) * u;
    glm::vec4 color = s.startColor + (s.endColor - s.startColor) * u;
    // Multiplies the alpha of the colour blend: stopped with 0.5 seconds left, a particle has half
    // that alpha at 0.25.
    if (p.fadeFrom > 0.0f) color.a *= std::clamp((p.lifetime - p.age) / p.fadeFrom, 0.0f, 1.0f);
    const glm::mat4 world = glm::scale(glm::translate(glm::mat4(1.0f), p.position), glm::vec3(size, size, 1.0f));
    ctx.DrawSprite(*sprite, world, color, false, false);
  }
}

}  // namespace pt
