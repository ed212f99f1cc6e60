#pragma once
// The water tap (a faucet or a shower) that a tap turns on and off, its stream, which fills the
// glasses, washing machines and watering cans held in it while a faucet runs, and standing water,
// which fills glasses dipped in it.
#include "core/object/kelo_game_obj.h"
#include "core/object/sprite_switch.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

#include <cstdint>

namespace pt {

class Collider2D;

// What the stream needs of a washing machine or a watering can: both implement it with their
// classes (the washing machine with kind WashingMachine; the can on or above its collider tagged
// "WaterCan_Area_Containing").
class IWaterFillable {
 public:
  virtual ~IWaterFillable() = default;
  // Fills with water.
  virtual void FillWater() = 0;
};

// A faucet or shower: a tap turns its water on and off.
class WaterTapObj : public KeloGameObj {
  PT_COMPONENT(WaterTapObj)
 public:
  enum class EType : int32_t { Faucet = 0, Shower = 1 };

  // The tag of a watering can's filling area.
  static constexpr const char* k_Tag_WaterCanArea = "WaterCan_Area_Containing";

  // Kind WaterTap, off.
  void Awake() override;
  // Base start; one frame on, on exactly when the water animation shows step 1 (running).
  void Start() override;
  // Tap flips on and off; everything else is ignored. The running look is the template's own.
  void Despatch(const std::any& msg) override;

  // Kept for the scenes' state machines; they change nothing.
  void TurnOn() {}
  void TurnOff() {}

  // True while the water runs.
  bool IsTurningOn() const { return m_isTurnOn; }
  // Faucet or shower.
  EType Type() const { return _type; }

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // {type, on} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine ReadBackState();

  EType _type = EType::Faucet;
  Ref<PlayableAnim> _waterAnim;
  bool m_isTurnOn = false;
};

// On the stream's trigger area: fills what stays in it while its faucet runs.
class WaterTap_Water : public Behaviour {
  PT_COMPONENT(WaterTap_Water)
 public:
  // With the tap on and a faucet: a glass or cup gets water, a washing machine or watering can is
  // filled. A shower's stream fills nothing.
  void OnTriggerStay2D(Collider2D* other) override;
  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;

 private:
  Ref<WaterTapObj> m_waterTap;
};

// On a standing-water trigger area: a glass or cup staying in it gets water.
class Water : public Behaviour {
  PT_COMPONENT(Water)
 public:
  // A glass or cup in the water is filled with water.
  void OnTriggerStay2D(Collider2D* other) override;
};

}  // namespace pt
