#pragma once
// The hearts on screen: the heart bar (Heart), which always shows the current balance of the
// progress store, and the flying heart (HeartCollection), which flies from where a quest was done
// to the heart bar, shrinking, and then goes away.
#include "platform/engine/component_registry.h"
#include "platform/engine/events.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"

#include <glm/glm.hpp>

namespace pt {

class PlayableParticleSystem;
class Text;

// The heart bar: the count and a particle effect played while hearts are being collected.
class Heart : public Behaviour {
  PT_COMPONENT(Heart)
 public:
  // Shows the store's balance in decimal.
  void HeartChange();
  // A spend went over the balance: logs only.
  void HeartNotEnough();
  // Plays the collecting effect (at the heart bar's place on screen); nothing without one.
  void PlayVFX();
  // Stops the collecting effect; nothing without one.
  void StopVFX();

  // The world point under the bar's middle (where flying hearts go); its own position when it is
  // not laid out on a canvas or no camera runs.
  glm::vec3 WorldPoint() const;
  // The text showing the count, or nullptr.
  Text* AmountText() const { return heartAmountText.Get(); }
  // How many times the count was shown since the bar started.
  int TimesShown() const { return m_timesShown; }

  // Subscribes to the store's change and not-enough events, finds the text, and has the store load
  // the balance (which shows it).
  void Start() override;
  // Keeps a playing effect at the bar's place on screen while the camera moves.
  void LateUpdate() override;
  // Removes both subscriptions.
  void OnDestroy() override;
  // Reads "_heartCollectionPS" and "heartAmountText".
  void ReadFields(FieldReader& r) override;
  // The count shown and how often it was shown, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void PlaceEffect();

  Ref<PlayableParticleSystem> _heartCollectionPS;
  Ref<Text> heartAmountText;
  CallbackId m_changeId = 0;
  CallbackId m_notEnoughId = 0;
  bool m_subscribed = false;
  int m_timesShown = 0;
};

// A flying heart: flies to its target (the heart bar), shrinking toward k_sizeTarget, and
// destroys itself when the flight's factor reaches _time or it is within 0.1 of the target. The
// flight lasts at most _time / _speed seconds (1.25 s by default).
class HeartCollection : public Behaviour {
  PT_COMPONENT(HeartCollection)
 public:
  // How close (2D world distance) counts as arrived.
  static constexpr float k_ArriveDistance = 0.1f;

  // Sets where the heart flies to (world position; its z becomes the heart's).
  void SetPositionTarget(glm::vec3 pos) {
    m_positionTarget = pos;
    m_hasTarget = true;
  }
  // The target set.
  glm::vec3 PositionTarget() const { return m_positionTarget; }
  // Starts the flight now unless it has begun; returns nothing.
  void Fly();
  // Whether the flight has begun.
  bool IsFlying() const { return m_flying; }

  // The flight: one frame's wait, then each frame a step from the current place and scale toward
  // the target by the growing factor, until it ends; then the heart destroys itself.
  Routine LerpTo();

  // Whether `go` carries a flying heart.
  static bool IsSelf(const GameObject* go);
  // The flying heart on `go`, or nullptr.
  static HeartCollection* GetSelf(const GameObject* go);

  // Starts the flight when a target was set and it has not begun (a heart without a target waits).
  void Start() override;
  // Reads "_speed", "_time", "m_positionTarget" and "k_sizeTarget".
  void ReadFields(FieldReader& r) override;
  // The flight's factor and target, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  float _speed = 0.8f;
  float _time = 1.0f;
  glm::vec3 m_positionTarget{0.0f};
  glm::vec2 k_sizeTarget{0.7f, 0.7f};
  bool m_hasTarget = false;
  bool m_flying = false;
  float m_t = 0.0f;
};

// Registers Heart and HeartCollection so scene data can name them.
void RegisterHeartComponents();

}  // namespace pt
