/*
 * Polls the current save store each frame until its failure count rises above zero, then builds a
 * canvas holding one picture and counts down its display time. Setting m_told ends the polling for
 * good, so later failures neither rebuild the icon nor restart the countdown.
 */
#include "core/persistence/save_trouble.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/save/save_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

#include <nlohmann/json.hpp>

namespace pt {
namespace {
// Above every canvas of the game, below the ad cards and the banner.
constexpr int k_SortingOrder = 30000;
}  // namespace

SaveTrouble::SaveTrouble() { dontDestroy = true; }

bool SaveTrouble::Showing() const {
  const GameObject* icon = m_icon.Get();
  return icon && icon->ActiveSelf();
}

void SaveTrouble::Update() {
  if (m_told) {
    // Once m_left reaches zero or less this test fails, so the icon is switched off a single time
    // and stays allocated but inactive.
    if (m_left > 0.0f) {
      m_left -= Engine::Get().GetTime().deltaTime;
      if (m_left <= 0.0f)
        if (GameObject* icon = m_icon.Get()) icon->SetActive(false);
    }
    return;
  }
  const SaveStore* store = SaveSystem::Current();
  if (store && store->WriteFailures() > 0) Show();
}

// Needs a current store, which Update has just checked, because the log line dereferences it.
void SaveTrouble::Show() {
  m_told = true;
  m_left = k_ShowSeconds;
  log::Warning("save: nothing can be kept in \"" + SaveSystem::Current()->DataDir() +
               "\"; the player is shown the save trouble icon");
  Engine& engine = Engine::Get();
  GameObject* root = engine.CreateGameObject(kIconName);
  engine.DontDestroyOnLoad(root);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->SetSortingOrder(k_SortingOrder);
  GameObject* picture = engine.CreateGameObject("SaveTrouble_Picture", &root->GetTransform());
  auto* rt = picture->AddComponent<RectTransform>();
  // Anchors and pivot share the bottom right corner, so the picture spans 100 to 16 units left of
  // the right edge.
  rt->SetAnchorMin({1, 0});
  rt->SetAnchorMax({1, 0});
  rt->SetPivot({1, 0});
  rt->SetAnchoredPosition({-16, 16});
  rt->SetSizeDelta({84, 84});
  auto* image = picture->AddComponent<Image>();
  image->SetSprite("UI_SaveTrouble");
  image->SetRaycastTarget(false);
  m_icon.Reset(root);
}

void SaveTrouble::DumpState(nlohmann::json& out) const {
  out["told"] = m_told;
  out["showing"] = Showing();
}

}  // namespace pt
