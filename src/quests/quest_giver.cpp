#include "quests/quest_giver.h"

#include "audio/audio_manager.h"
#include "characters/character_manager.h"
#include "characters/character_obj.h"
#include "core/object/quest_report.h"
#include "core/object/utils.h"
#include "core/persistence/data_manager.h"
#include "core/persistence/object_creator_mgr.h"
#include "economy/heart.h"
#include "navigation/pop_up_manager.h"
#include "platform/engine/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "quests/quest_mgr.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace pt {

// The bubble ------------------------------------------------------------------------------------------

void QuestBubble::ReadFields(FieldReader& r) {
  r.Field("_icon", _icon);
  r.Field("_button", _button);
}

void QuestBubble::Awake() {
  // Awake rather than Start: a bubble shown and the room left within the same frame must still go.
  if (!m_subscribed) {
    m_unloadedId = Engine::Get().SceneUnloaded().Add([this](Scene*) { OnSceneUnloaded(); }, this);
    m_subscribed = true;
  }
  if (!_button) _button.Reset(GetGameObject()->GetComponentInChildren<Button>(true));
  if (Button* button = _button.Get()) button->OnClick().Add([this] { OpenQuestPopup(); }, this);
  else log::Warning(Name() + ": the quest bubble has no Button; a tap on it opens nothing");
}

void QuestBubble::OnDestroy() {
  if (!m_subscribed) return;
  if (Engine* engine = Engine::Current()) engine->SceneUnloaded().Remove(m_unloadedId);
  m_subscribed = false;
}

void QuestBubble::OnSceneUnloaded() {
  if (!IsAlive()) return;
  GetTransform().SetParent(nullptr);
  Engine::Get().Destroy(GetGameObject());
}

void QuestBubble::SetIcon(const std::string& sprite) {
  if (SpriteRenderer* icon = _icon.Get()) icon->SetSprite(sprite);
}

std::string QuestBubble::Icon() const { return _icon ? _icon->Sprite() : std::string(); }

void QuestBubble::OpenQuestPopup() {
  if (PopUpManager* popups = PopUpManager::GetInstance()) popups->Show_Popup_QuestInfo();
  else log::Warning(Name() + ": no pop-up manager in this scene to show the quest");
}

void QuestBubble::DumpState(nlohmann::json& out) const { out["icon"] = Icon(); }

// The giver -------------------------------------------------------------------------------------------

void QuestGiver::ReadFields(FieldReader& r) {
  Singleton<QuestGiver>::ReadFields(r);
  r.Field("_questBubble", _questBubble);
  r.Field("_heartBar", _heartBar);
}

void QuestGiver::Awake() {
  Singleton<QuestGiver>::Awake();
  if (!IsAlive()) return;
  s_reporting.Reset(this);
  SetQuestReporter([self = Ref<QuestGiver>(this)](EQuestId id, const glm::vec3& position) {
    if (QuestGiver* giver = self.Get()) giver->SetGoalComplete(id, position);
  });
  if (!_questBubble) log::Warning(Name() + ": no quest bubble set; quests are paid but never shown");
  HideBubble();
}

void QuestGiver::Start() { StartRoutine(this, FirstQuest()); }

void QuestGiver::OnDestroy() {
  if (s_reporting.Get() != this) return;
  SetQuestReporter({});
  s_reporting.Reset();
}

Routine QuestGiver::FirstQuest() {
  // The manager deals the day's goals in its own Start; one made or loaded in this frame has not
  // dealt yet, and asking it now would find the room empty for the whole visit.
  // Only `this` is captured: a temporary with a non-trivial copy inside a co_await expression is
  // destroyed twice by the compiler we build with.
  QuestMgr::Instance();
  co_await Until([this] { return QuestManagerReady(); });
  StartGivingQuest(k_FirstQuestWait);
}

bool QuestGiver::QuestManagerReady() const {
  return !QuestMgr::HasInstance() || QuestMgr::Instance()->IsStarted();
}

void QuestGiver::StartGivingQuest(float timeDuration) {
  QuestMgr* mgr = QuestMgr::Instance();
  std::shared_ptr<QuestGoal> goal = mgr->GetCurrentQuestGoal(mgr->GetCurrentRoom());
  if (!goal) return;
  m_currGoal = goal;
  ++m_handOuts;
  StartRoutine(this, GiveQuestAfterEach(std::move(goal), timeDuration));
}

Routine QuestGiver::GiveQuestAfterEach(std::shared_ptr<QuestGoal> goal, float timeDuration) {
  const uint64_t handOut = m_handOuts;
  co_await Seconds(timeDuration);
  // A later hand-out has its own wait, ending 20 s after the last completion; showing its goal
  // now would cut that pause short.
  if (handOut != m_handOuts) co_return;
  // The goal handed out may have been done during the wait (or replaced by a new day's deal): a
  // bubble for a finished quest could never be completed, so only the room's current goal shows.
  QuestMgr* mgr = QuestMgr::Instance();
  std::shared_ptr<QuestGoal> current = mgr->GetCurrentQuestGoal(mgr->GetCurrentRoom());
  if (!current) co_return;
  if (current != goal) m_currGoal = current;
  ShowQuestGoal(current);
}

CharacterObj* QuestGiver::GetCharacterForQuest() const {
  CharacterManager* characters = CharacterManager::GetInstance();
  const EPlaceOn room = QuestMgr::ConvertToEPlaceOn(QuestMgr::Instance()->GetCurrentRoom());
  std::vector<CharacterObj*> list = characters->GetCharacterIn(room);
  if (list.empty()) list = characters->GetInventoryCharactersUnlocked();
  if (list.empty()) return nullptr;
  return RandomExtention::CreateShuffledDeck(list).front();
}

void QuestGiver::ShowQuestGoal(const std::shared_ptr<QuestGoal>& goal) {
  QuestBubble* bubble = _questBubble.Get();
  if (!goal || !bubble) return;
  CharacterObj* character = GetCharacterForQuest();
  if (!character) {
    log::Info("QuestGiver: no character to show the quest over");
    return;
  }
  Transform& t = bubble->GetTransform();
  t.SetParent(&character->GetTransform(), false);
  t.SetLocalScale(glm::vec3(1.0f));
  t.SetLocalPosition(k_BubbleOffset);
  bubble->GetGameObject()->SetActive(true);
  const QuestInfo& info = goal->GetQuestInfo();
  bubble->SetIcon(info.icon);
  m_shownGoal = goal;
  m_bubbleCharacter.Reset(character);
  if (PopUpManager* popups = PopUpManager::GetInstance()) popups->SetQuestInfoContent(info);
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->PlayMusic(AudioManager::Sounds::Tap);
}

void QuestGiver::SetGoalComplete(EQuestId questId, glm::vec3 questPos) {
  QuestMgr* mgr = QuestMgr::Instance();
  // The goal is looked up before the report: the one the manager completes is its current goal,
  // and afterwards the current goal is already the next one.
  const std::shared_ptr<QuestGoal> goal = mgr->GetCurrentQuestGoal(mgr->GetCurrentRoom());
  if (!mgr->SetGoalComplete(questId)) return;
  const uint32_t reward = goal ? goal->GetQuestInfo().heartReward : 0;
  // Paid now, together with the saved completion: leaving the room during the flight must not
  // lose a reward the quest manager has already stored as done. The hearts are only the show.
  if (reward > 0) {
    const uint32_t most = uint32_t(std::numeric_limits<int>::max());
    DataManager::Instance()->AddHeart(int(std::min(reward, most)));
  }
  StartRoutine(this, CollectHearts(reward, questPos));
  HideBubble();
  StartGivingQuest(m_timeDuration);
}

Routine QuestGiver::CollectHearts(uint32_t heartAmount, glm::vec3 questPos) {
  if (Heart* bar = HeartBar()) bar->PlayVFX();
  co_await NextFrame();
  for (uint32_t count = 0; count < heartAmount;) {
    co_await Seconds(k_HeartInterval);
    ++count;
    CollectHeart(questPos);
  }
  if (Heart* bar = HeartBar()) bar->StopVFX();
}

GameObject* QuestGiver::LoadHeartCollectionPrefab() {
  return ObjectCreatorMgr::CreateNamed(std::string(k_HeartCollectionFolder) + k_HeartCollectionName,
                                       k_HeartCollectionName);
}

void QuestGiver::CollectHeart(glm::vec3 questPos) {
  GameObject* go = LoadHeartCollectionPrefab();
  HeartCollection* heart = HeartCollection::GetSelf(go);
  if (!heart) {
    if (go) {
      log::Warning(std::string(k_HeartCollectionFolder) + k_HeartCollectionName + " has no HeartCollection; heart skipped");
      Engine::Get().Destroy(go);
    }
    return;
  }
  go->GetTransform().SetPosition(questPos);
  glm::vec3 target = questPos;
  if (Heart* bar = HeartBar()) target = bar->WorldPoint();
  else if (GameObject* barObject = _heartBar.Get()) target = barObject->GetTransform().Position();
  // The counter is screen UI, so its world point lies on the camera's plane; the heart keeps to the
  // plane of the place it flies from.
  heart->SetPositionTarget(glm::vec3(target.x, target.y, questPos.z));
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->PlaySFX(AudioManager::Sounds::Effect_change2);
  heart->Fly();
}

Heart* QuestGiver::HeartBar() const {
  GameObject* bar = _heartBar.Get();
  return bar ? bar->GetComponentInChildren<Heart>(true) : nullptr;
}

void QuestGiver::HideBubble() {
  m_shownGoal.reset();
  m_bubbleCharacter.Reset();
  if (QuestBubble* bubble = _questBubble.Get()) bubble->GetGameObject()->SetActive(false);
}

bool QuestGiver::IsBubbleShown() const {
  const QuestBubble* bubble = _questBubble.Get();
  return bubble && bubble->GetGameObject()->ActiveSelf() && m_shownGoal != nullptr;
}

CharacterObj* QuestGiver::BubbleCharacter() const { return IsBubbleShown() ? m_bubbleCharacter.Get() : nullptr; }

void QuestGiver::DumpState(nlohmann::json& out) const {
  auto goalJson = [](const std::shared_ptr<QuestGoal>& goal) {
    if (!goal) return nlohmann::json(nullptr);
    return nlohmann::json{{"id", int(goal->GetQuestInfo().id)}, {"title", goal->GetQuestInfo().title}};
  };
  out["shown"] = goalJson(IsBubbleShown() ? m_shownGoal : nullptr);
  out["handedOut"] = goalJson(m_currGoal);
  out["bubbleUp"] = IsBubbleShown();
  const CharacterObj* over = BubbleCharacter();
  out["over"] = over ? nlohmann::json(over->Name()) : nlohmann::json(nullptr);
}

}  // namespace pt
