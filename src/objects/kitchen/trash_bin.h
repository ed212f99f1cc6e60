#pragma once
// The eatery's trash bin. Things thrown into it recognise it by its component (IsSelf) and throw
// themselves away when let go over it, through ThrowAway: gone from the room for good, or given
// back as new when they are IResettable (a bottle comes back full where it first stood).
#include "core/object/kelo_game_obj.h"
#include "platform/engine/ref.h"

namespace pt {

class ObjectAmount;
class PlayableParticleSystem;

// Something the bin gives back instead of destroying: MyReset makes it come back as it first was
// (it owns when and where); the bin neither destroys it nor forgets its records.
class IResettable {
 public:
  virtual ~IResettable() = default;
  // Puts the thing back as it first was.
  virtual void MyReset() = 0;
};

class TrashBinObj : public KeloGameObj {
  PT_COMPONENT(TrashBinObj)
 public:
  // Becomes a TrashBin.
  void Awake() override;
  // The base's start.
  void Start() override;
  // The bin does nothing with its messages: what is thrown in handles itself.
  void Despatch(const std::any& msg) override;

  // True when the collider's object carries a TrashBinObj.
  static bool IsSelf(const Collider2D* collider);
  // The TrashBinObj on `gameObject`, or nullptr.
  static TrashBinObj* GetSelf(const GameObject* gameObject);
  // Plays the bin's effect when it has one.
  void PlayDestroyTrackEffect();

  // Throws `obj` away into this bin and answers true; false (nothing done) when `obj` is already
  // gone. Falling is turned off first, so the release that let it go does not settle it. An
  // IResettable is reset; anything else leaves the room for good (ObjectSaveMgr::RemoveFromRoom,
  // with what it carries) and `amount`, when given, counts one down. With `playEffect` the bin's
  // effect plays. The Trash sound plays in both cases. Nothing is saved for `obj` afterwards.
  bool ThrowAway(KeloGameObj& obj, ObjectAmount* amount = nullptr, bool playEffect = false);

  // How many things were thrown in since the room opened.
  int ThrownCount() const { return m_thrown; }

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // Whether it has an effect and how many things it took, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PlayableParticleSystem> _playablePS;
  int m_thrown = 0;
};

}  // namespace pt
