/*
 * Turns a tap, a touch or a direct DoQuest call into a quest report sent from the trigger's own
 * position. Two triggers carry the quest id in their scene data; the third takes it from a linked
 * object at the moment of the tap.
 */
#include "quests/quest_triggers.h"

#include "core/object/kelo_game_obj.h"
#include "core/object/quest_report.h"
#include "quests/mission_board.h"
#include "quests/missions.h"
#include "quests/quest_giver.h"

namespace pt {
namespace {

// Reports through the room's quest giver; None reports nothing.
void Report(const Component& trigger, EQuestId id) { ReportQuestGoal(id, trigger.GetTransform().Position()); }

}  // namespace

// Covers the mission components as well, so this one call is enough for scene data that names
// either quests or missions.
void RegisterQuestGiverComponents() {
  ComponentRegistry::Register<QuestGiver>();
  ComponentRegistry::Register<QuestBubble>();
  ComponentRegistry::Register<QuestOnTap>();
  ComponentRegistry::Register<QuestOnTouch>();
  ComponentRegistry::Register<TapQuestAction>();
  ComponentRegistry::Register<MissionManager>();
  ComponentRegistry::Register<MissionObject>();
  ComponentRegistry::Register<MissionSlot>();
  ComponentRegistry::Register<MissionBoard>();
}

void QuestOnTap::ReadFields(FieldReader& r) { r.Field("m_questIdentity", m_questIdentity); }

bool QuestOnTap::OnTap() {
  DoQuest();
  return true;
}

void QuestOnTap::DoQuest() { Report(*this, m_questIdentity); }

void QuestOnTouch::ReadFields(FieldReader& r) { r.Field("m_questIdentity", m_questIdentity); }

bool QuestOnTouch::OnTouch() {
  DoQuest();
  return false;
}

void QuestOnTouch::DoQuest() { Report(*this, m_questIdentity); }

void TapQuestAction::ReadFields(FieldReader& r) { r.Field("_keloGameObject", _keloGameObject); }

// The id is read at tap time, not at load, so the report follows the object's current quest.
bool TapQuestAction::OnTap() {
  if (KeloGameObj* obj = _keloGameObject.Get()) Report(*this, obj->QuestIndentity());
  return true;
}

}  // namespace pt
