#pragma once
// Tells the player, once a run, that the game cannot keep what they do: when the first write to
// the data folder fails (a folder that cannot be written, a full disk), a small icon (a floppy
// with a red cross) shows in the bottom right corner of the screen for a while, above the game's
// own pictures and below the ad cards. The log says it too. Lives across scenes.
#include "core/object/singleton.h"

namespace pt {

class SaveTrouble : public Singleton<SaveTrouble> {
  PT_COMPONENT(SaveTrouble)
 public:
  static constexpr float k_ShowSeconds = 10.0f;
  static constexpr const char* kIconName = "SaveTrouble_Icon";

  SaveTrouble();

  // Whether the icon has been shown this run, and whether it shows now.
  bool Told() const { return m_told; }
  bool Showing() const;

  // Watches the store's failed writes; shows the icon at the first, hides it after a while.
  void Update() override;
  // Told and showing, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void Show();

  bool m_told = false;
  float m_left = 0.0f;
  Ref<GameObject> m_icon;
};

}  // namespace pt
