#pragma once
// A stack of cups on the wall: each tap pours a new cup from its template, which drops onto
// whatever is below. Cups made this way are the room's (ObjectSaveMgr) and come back with it.
#include "audio/audio_manager.h"
#include "core/input/touchable.h"
#include "platform/engine/routine.h"

#include <string>

namespace pt {

class CupDispenser : public Tapable {
  PT_COMPONENT(CupDispenser)
 public:
  bool OnTouch() override { return true; }
  // Makes a cup at the spout unless the room already holds `_maxCups` of the dispenser's cups.
  bool OnTap() override;
  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

  // The cup made by the last tap, or nullptr.
  GameObject* LastCup() const { return m_lastCup.Get(); }

 private:
  // How many things from the dispenser's template the room holds.
  int CupsInRoom() const;
  Routine SettleAfterStart(Ref<GameObject> cup);

  std::string _cupTemplate = "Prefabs/Kitchen/GlassAndCups/Cup";
  Ref<GameObject> _spout;  // where cups appear; the dispenser itself when not set
  int _maxCups = 8;
  AudioManager::Sounds _sound = AudioManager::Sounds::Button_machines;
  Ref<GameObject> m_lastCup;
  int m_poured = 0;
};

}  // namespace pt
