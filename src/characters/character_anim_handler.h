#pragma once
// The character's skeleton side: state to animation, outfit, shoes and hair by swapping slot images,
// and five expressions with their voices; FaceCollider lets the child tap through the expressions.
#include "characters/character_obj.h"
#include "core/input/touchable.h"
#include "platform/anim/skeleton.h"

#include <memory>
#include <string>
#include <vector>

namespace pt {

class CharacterAnimHandler : public Behaviour {
  PT_COMPONENT(CharacterAnimHandler)
 public:
  static constexpr float k_DraggedDownTimeScale = 5.1f;
  static constexpr int k_ExpressionCount = 5;

  // Takes the skeleton animation of its own object and its material; makes the empty "tmpSkin".
  void Awake() override;

  // Starts the animation the state asks for on track 0, by the start rules (see the .cpp).
  void AnimationUpdate(ECharacterStates state);
  // The animation a state plays ("" for Idle and values outside the table) and whether it loops.
  static const char* AnimationOf(ECharacterStates state, bool* loop = nullptr);

  // Dress the skeleton; each new skin carries everything given before. ChangeClothers is refused
  // (false, nothing changed) when the template skin lacks the shirt attachment; each returns
  // false when there is no skeleton to dress.
  bool ChangeClothers(const Clothes& clothes);
  bool ChangeShoes(const Shoes& shoes);
  bool ChangeHairModel(const std::string& hairFront, const std::string& hairBehind);
  // True when an outfit can be shown: a skeleton whose template skin holds the shirt attachment.
  bool CanDressOutfit() const;

  // Shows expression 0..4 on the face slot, with its voice unless `isOnStart`; other numbers
  // change nothing. The pose is refreshed at once either way.
  void ChangeEmoji(int emojiState, bool isOnStart);
  // The face attachment of expression n ("" outside 0..4).
  const std::string& FaceAttachmentOf(int n) const;

  // The working skin holding every custom attachment given so far.
  const Skin& TmpSkin() const { return *tmpSkin; }
  // The skeleton it drives, or nullptr.
  SkeletonAnimation* GetSkeletonAnimation() const { return skeletonAnimation.Get(); }

  // Reads the slot and attachment names and the template skin's name.
  void ReadFields(FieldReader& r) override;
  // {animation, skin, face} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  struct Piece {
    const std::string* slot;
    const std::string* attachment;
    std::string sprite;
    bool required;
  };
  SkeletonAnimation* EnsureSkeleton();
  std::shared_ptr<const Skin> TemplateSkin() const;
  bool Dress(const char* skinName, const std::vector<Piece>& pieces);
  bool IsMale() const;

  std::string templateSkinName = "default";
  std::string Shirt, TrousersLeft, TrousersRight, HandLeft, HandRight;
  std::string attShirt, attTrousersLeft, attTrousersRight, attPantLeft, attPantRight, attHandLeft, attHandRight;
  std::string ShoesL, ShoesR;
  std::string attShoesL, attShoesR;
  std::string slotHairFront, slotHairBehid;
  std::string attHairFront, attHairBehid;
  std::string slotFace;
  std::string attNormalFace, attAngryFace, attCryingFace, attHappyFace, attSurprisedFace;
  Ref<SkeletonAnimation> skeletonAnimation;
  std::shared_ptr<Skin> tmpSkin = std::make_shared<Skin>("tmpSkin");
  SkeletonMaterial sourceMaterial;
  // The face attachment last shown, shown again after a change of clothes resets the slots.
  std::string m_face;
};

// The face's tap area: each tap moves the shared expression on (0, 1, 2, 3, 4, 0 ...) and shows
// it on the tapped character with its voice.
class FaceCollider : public Tapable {
  PT_COMPONENT(FaceCollider)
 public:
  // Accepts the touch.
  bool OnTouch() override { return true; }
  // The next expression, as above; true.
  bool OnTap() override;
};

}  // namespace pt
