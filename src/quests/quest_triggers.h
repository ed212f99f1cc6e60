#pragma once
// Ready-made quest triggers for scene data: a tap or a touch on the object, or a binding calling
// DoQuest (an animation event, a state machine), reports the object's quest as done to the room's
// quest giver, at the trigger's own world position.
#include "core/input/touchable.h"
#include "core/object/game_types.h"
#include "platform/engine/fields.h"

namespace pt {

class KeloGameObj;

// Tap: reports its quest. Touches are accepted without reporting, so the tap can follow.
class QuestOnTap : public Tapable {
  PT_COMPONENT(QuestOnTap)
 public:
  // Accepts the touch and reports nothing; returns true.
  bool OnTouch() override { return true; }
  // Reports the quest; returns true (handled, even with no quest set).
  bool OnTap() override;
  // Reports the quest.
  void DoQuest();
  // Returns the quest reported.
  EQuestId QuestIdentity() const { return m_questIdentity; }

  // Reads "m_questIdentity".
  void ReadFields(FieldReader& r) override;

 private:
  EQuestId m_questIdentity = EQuestId::None;
};

// Touch: reports its quest the moment the finger goes down, and lets the touch go on to the
// object's other behaviours.
class QuestOnTouch : public Touchable {
  PT_COMPONENT(QuestOnTouch)
 public:
  // Reports the quest; returns false (not taken).
  bool OnTouch() override;
  // Reports the quest.
  void DoQuest();
  // Returns the quest reported.
  EQuestId QuestIdentity() const { return m_questIdentity; }

  // Reads "m_questIdentity".
  void ReadFields(FieldReader& r) override;

 private:
  EQuestId m_questIdentity = EQuestId::None;
};

// Tap: reports the quest of another room object (its m_questIdentity), at this trigger's place.
class TapQuestAction : public Tapable {
  PT_COMPONENT(TapQuestAction)
 public:
  // Accepts the touch and reports nothing; returns true.
  bool OnTouch() override { return true; }
  // Reports the object's quest (nothing without an object); returns true.
  bool OnTap() override;

  // Reads "_keloGameObject".
  void ReadFields(FieldReader& r) override;

 private:
  Ref<KeloGameObj> _keloGameObject;
};

// Registers QuestGiver, QuestBubble and the three triggers so scene data can name them.
void RegisterQuestGiverComponents();

}  // namespace pt
