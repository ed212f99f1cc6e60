#pragma once
// Where an object's finished quest goal is reported. The quest giver of the room plugs in here.
#include "core/object/game_types.h"

#include <glm/glm.hpp>

#include <functional>

namespace pt {

using QuestReporter = std::function<void(EQuestId, const glm::vec3&)>;

// Replaces the reporter (an empty one drops reports).
void SetQuestReporter(QuestReporter reporter);
// Reports a goal at a world position; nothing when `id` is None.
void ReportQuestGoal(EQuestId id, const glm::vec3& position);

}  // namespace pt
