#pragma once
// The room's quest giver: shows the room's quest of the moment as a bubble over one of the room's
// characters, takes the objects' completion reports, pays the reward, sends hearts flying to the
// heart counter and, 20 seconds later, shows the next quest. QuestBubble is its view.
//
// Scene fields of QuestGiver: "_questBubble" (the QuestBubble) and "_heartBar" (the heart counter,
// an object carrying the Heart behaviour, or one above it). QuestBubble reads "_icon" (the
// SpriteRenderer showing the quest's icon) and "_button" (the Button whose click opens the quest
// dialog; the first Button on or under the bubble when not given).
#include "core/object/game_types.h"
#include "core/object/singleton.h"
#include "platform/engine/events.h"
#include "platform/engine/routine.h"
#include "quests/quest_info.h"

#include <nlohmann/json_fwd.hpp>

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace pt {

class Button;
class CharacterObj;
class Heart;
class SpriteRenderer;

// The speech bubble with the quest's icon that hangs over a character. It goes away with the room:
// the characters it hangs on are carried into the next scene, the bubble is not.
class QuestBubble : public Behaviour {
  PT_COMPONENT(QuestBubble)
 public:
  // Shows `sprite` (a sprite table name) as the quest's icon; nothing without an icon renderer.
  void SetIcon(const std::string& sprite);
  // Returns the icon's sprite name ("" without an icon renderer).
  std::string Icon() const;
  // Opens the quest dialog of the scene's pop-up manager; nothing without one.
  void OpenQuestPopup();

  // Subscribes to the scene-unloaded notification and binds the button's click to OpenQuestPopup.
  void Awake() override;
  // Removes the subscription.
  void OnDestroy() override;
  // Reads "_icon" and "_button".
  void ReadFields(FieldReader& r) override;
  // The icon shown, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  // A scene went away: the bubble leaves the character it hangs on and destroys itself.
  void OnSceneUnloaded();

  Ref<SpriteRenderer> _icon;
  Ref<Button> _button;
  CallbackId m_unloadedId = 0;
  bool m_subscribed = false;
};

class QuestGiver : public Singleton<QuestGiver> {
  PT_COMPONENT(QuestGiver)
 public:
  // The wait before the first quest of a visit.
  static constexpr float k_FirstQuestWait = 5.0f;
  // The wait before the next quest, after one is done.
  static constexpr float m_timeDuration = 20.0f;
  // The time between two flying hearts.
  static constexpr float k_HeartInterval = 0.3f;
  // The flying heart's template: folder and name (the name is also the made object's name).
  static constexpr const char* k_HeartCollectionFolder = "Prefabs/Mission/";
  static constexpr const char* k_HeartCollectionName = "HeartCollection";
  // Where the bubble hangs, in the character's space.
  static constexpr glm::vec3 k_BubbleOffset{0.0f, 4.9f, 0.0f};

  // Hands out the current room's current goal and starts its wait (GiveQuestAfterEach). Without a
  // goal it does nothing and the bubble stays as it is.
  void StartGivingQuest(float timeDuration);
  // The wait of one hand-out: after `timeDuration` seconds, unless a later hand-out is waiting,
  // shows the room's current not-complete goal (normally `goal`; none: the bubble stays hidden).
  Routine GiveQuestAfterEach(std::shared_ptr<QuestGoal> goal, float timeDuration);
  // Hangs the bubble over a character chosen for the quest, with the goal's icon, gives the quest
  // dialog the goal's title and description and plays the Tap sound as music. Without a character,
  // or without a goal or a bubble, nothing is shown.
  void ShowQuestGoal(const std::shared_ptr<QuestGoal>& goal);
  // Returns a character chosen uniformly at random among those whose place is the current room,
  // else among the unlocked characters of the bar, else nullptr.
  CharacterObj* GetCharacterForQuest() const;

  // An object's report that `questId` is done at world point `questPos`. When the quest manager
  // accepts it, the reward of the goal it completed is added to the balance at once, the hearts
  // start flying, the bubble hides and the next goal's 20-second wait starts. A refused report
  // changes nothing.
  void SetGoalComplete(EQuestId questId, glm::vec3 questPos);
  // The show of a reward already paid: the counter's glow, then one flying heart every 0.3 s,
  // `heartAmount` in all, then the glow stops.
  Routine CollectHearts(uint32_t heartAmount, glm::vec3 questPos);
  // Launches one flying heart from `questPos` to the heart counter with the Effect_change2 sound;
  // nothing when the template has no HeartCollection.
  void CollectHeart(glm::vec3 questPos);
  // Makes a flying heart from "Prefabs/Mission/HeartCollection", named "HeartCollection"; returns
  // it, or nullptr (logged) when the template is missing.
  GameObject* LoadHeartCollectionPrefab();

  // Returns the goal most recently handed out (nullptr before the first).
  const std::shared_ptr<QuestGoal>& CurrentGoal() const { return m_currGoal; }
  // Returns the goal the bubble shows now (nullptr while it is hidden).
  const std::shared_ptr<QuestGoal>& ShownGoal() const { return m_shownGoal; }
  // Returns the bubble, or nullptr.
  QuestBubble* Bubble() const { return _questBubble.Get(); }
  // Returns whether the bubble is shown.
  bool IsBubbleShown() const;
  // Returns the character the bubble hangs over while shown, or nullptr.
  CharacterObj* BubbleCharacter() const;

  // Records itself as the room's giver, takes the objects' quest reports and hides the bubble.
  void Awake() override;
  // The first quest of the visit comes 5 seconds after the quest manager has started.
  void Start() override;
  // Stops taking the objects' reports.
  void OnDestroy() override;
  // Reads "_questBubble" and "_heartBar" (and "dontDestroy").
  void ReadFields(FieldReader& r) override;
  // The goal shown (id, title), whether the bubble is up and over whom, and the goal handed out.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine FirstQuest();
  bool QuestManagerReady() const;
  Heart* HeartBar() const;
  void HideBubble();

  Ref<QuestBubble> _questBubble;
  Ref<GameObject> _heartBar;
  std::shared_ptr<QuestGoal> m_currGoal;
  std::shared_ptr<QuestGoal> m_shownGoal;
  Ref<CharacterObj> m_bubbleCharacter;
  // Counts hand-outs, so a wait can tell whether a later one is pending.
  uint64_t m_handOuts = 0;
  static inline Ref<QuestGiver> s_reporting;
};

}  // namespace pt
