#pragma once
// A corner of the room where things are thrown away: whatever comes to rest inside it (let go by
// the finger, not while held) leaves the room for good, with a puff and the bin's sound.
#include "audio/audio_manager.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/ref.h"

#include <string>
#include <vector>

namespace pt {

class Collider2D;
class ParticleSystem;

class TrashCorner : public Behaviour {
  PT_COMPONENT(TrashCorner)
 public:
  // Checks the things resting inside the corner's box collider and throws them away.
  void Update() override;
  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

  int ThrownAway() const { return m_thrown; }

 private:
  Ref<ParticleSystem> _effect;
  AudioManager::Sounds _sound = AudioManager::Sounds::Trash;
  int m_thrown = 0;
  std::vector<Collider2D*> m_overlaps;  // this update's overlaps; the room is kept, the pointers are not
};

}  // namespace pt
