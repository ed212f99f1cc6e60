#pragma once
// ParticleSystem: small sprites emitted from its object into world space (sparkles, steam, water)
// and drawn as one renderer in the draw order. AnimationSystem (animator.h) simulates it at step
// 6; the random source is the engine's, so a seeded run repeats.
//
// Scene fields: "sprite" (a sprite table name), "rate" (particles per second), "burst" (particles
// at the start of each cycle), "lifetime" (seconds), "speed" ([min, max] or one number, world
// units per second), "direction" (degrees, counter-clockwise from +x in the object's space) and
// "spread" (the full angle of the cone around it), "gravity" (world units per second squared,
// pulling down), "startSize"/"endSize" (times the sprite's own size, over a particle's life),
// "startColor"/"endColor" (tint with alpha, over a particle's life), "loop", "duration" (seconds
// of one emission cycle), "playOnAwake" (play whenever the object becomes active), "maxParticles".
//
// Lifecycle: Play() restarts from nothing (live particles are cleared), on this system and the
// particle systems of its children. Stop() ends emission; live particles carry on and fade to
// nothing over what is left of their lives. Stop(true) and Clear() stop and remove every particle
// at once. Children follow all three, so stopping the top of an effect stops the whole effect.
// IsPlaying() holds from Play until Stop, or until a non-looping system has finished its cycle and
// its last particle has died. A disabled system, or one on an inactive object, neither simulates
// nor draws; headless runs simulate and draw nothing.
#include "platform/render/renderer.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace pt {

class ParticleSystem : public Renderer {
  PT_COMPONENT(ParticleSystem)
 public:
  // One live particle, in world space.
  struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float fadeFrom = 0.0f;  // life left when the system stopped; 0 while not fading
  };

  // What the system emits; the scene fields of the same names.
  struct Settings {
    float rate = 10.0f;
    int burst = 0;
    float lifetime = 1.0f;
    glm::vec2 speed{1.0f, 2.0f};
    float direction = 90.0f;
    float spread = 30.0f;
    float gravity = 0.0f;
    float startSize = 1.0f;
    float endSize = 1.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};
    bool loop = true;
    float duration = 1.0f;
    bool playOnAwake = true;
    int maxParticles = 100;
  };

  ParticleSystem();
  ~ParticleSystem() override;

  // Starts this system and those of its children afresh: particles cleared, cycle from 0, the
  // burst emitted at the next step.
  void Play();
  // Ends emission here and in the children; with `clear`, removes every particle too.
  void Stop(bool clear = false);
  // The same as Stop(true).
  void Clear() { Stop(true); }
  // True from Play until Stop, or until a non-looping system has nothing left to show.
  bool IsPlaying() const { return m_playing; }
  // True while new particles may still come (playing, and a non-looping cycle not over).
  bool IsEmitting() const { return m_emitting; }
  // The live particles.
  const std::vector<Particle>& Particles() const { return m_particles; }
  size_t ParticleCount() const { return m_particles.size(); }

  // The emission settings; changes apply to particles emitted from then on.
  Settings& GetSettings() { return m_settings; }
  const Settings& GetSettings() const { return m_settings; }
  // The sprite each particle shows; "" shows nothing.
  const std::string& Sprite() const { return m_sprite.Name(); }
  void SetSprite(std::string name) { m_sprite.Set(std::move(name)); }

  // Moves, ages and emits particles for `dt` seconds. Called by AnimationSystem; does nothing on
  // a disabled system or an inactive object.
  void Simulate(float dt);
  // Draws every live particle through `ctx`, as the sprite at the particle's size and colour.
  void Draw(DrawContext& ctx) const override;

  // Joins the AnimationSystem.
  void Awake() override;
  // Plays this system (not its children, which have their own flag) when "playOnAwake" is set.
  void OnEnable() override;
  // Reads the fields listed above and "sortingOrder".
  void ReadFields(FieldReader& r) override;

 private:
  void PlaySelf();
  void StopSelf(bool clear);
  void Emit(int count);

  Settings m_settings;
  SpriteSlot m_sprite;
  std::vector<Particle> m_particles;
  bool m_playing = false;
  bool m_emitting = false;
  bool m_burstDue = false;
  double m_cycleTime = 0.0;  // seconds into the current cycle
  double m_emitDebt = 0.0;   // fractional particles owed by the rate
};

}  // namespace pt
