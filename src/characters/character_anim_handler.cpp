/*
 * Drives one character's skeleton: it maps states to animations on track 0, swaps slot images for
 * clothes, shoes and hair, and shows expressions with a voice. The dressing calls all end in
 * Dress, which gathers remapped attachments in tmpSkin and puts a fresh copy of it on the
 * skeleton, so pieces add up from call to call. Expressions bypass the skin and set the face slot
 * directly; m_face remembers the last one so that Dress can restore it. Taps on the face step
 * through the expressions by way of the CharacterObj above.
 */
#include "characters/character_anim_handler.h"

#include "audio/audio_manager.h"
#include "characters/clothes.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"

#include <nlohmann/json.hpp>

#include <array>

namespace pt {

namespace {

using Sounds = AudioManager::Sounds;

// ChangeEmoji indexes both voice tables with the expression number, so their order must match
// FaceAttachmentOf: 2 gives attCryingFace there and Male_cry or Female_cry here. Their length must
// not fall below k_ExpressionCount, the only bound tested before the lookup.
constexpr std::array<Sounds, 5> k_MaleVoices = {Sounds::Male_normal, Sounds::Male_angry, Sounds::Male_cry,
                                                Sounds::Male_happy, Sounds::Male_suprise};
constexpr std::array<Sounds, 5> k_FemaleVoices = {Sounds::Female_normal, Sounds::Female_angry, Sounds::Female_cry,
                                                  Sounds::Female_happy, Sounds::Female_suprise};

// The poses a character released from keeps showing until another animation starts: standing,
// seated and lying. The rig names its lying poses by side ("to_sleep_right", "to_sleep_left");
// both count as the lying pose.
bool KeepsPlayingWhenStanding(const std::string& current) {
  // rfind with start position 0 can match only at the beginning, which makes it a prefix test:
  // "to_sleep_left" passes, "go_to_sleep" does not.
  return current == "stand" || current == "sit" || current.rfind("to_sleep", 0) == 0;
}

}  // namespace

void CharacterAnimHandler::ReadFields(FieldReader& r) {
  r.Field("templateSkinName", templateSkinName);
  r.Field("Shirt", Shirt);
  r.Field("TrousersLeft", TrousersLeft);
  r.Field("TrousersRight", TrousersRight);
  r.Field("HandLeft", HandLeft);
  r.Field("HandRight", HandRight);
  r.Field("attShirt", attShirt);
  r.Field("attTrousersLeft", attTrousersLeft);
  r.Field("attTrousersRight", attTrousersRight);
  r.Field("attPantLeft", attPantLeft);
  r.Field("attPantRight", attPantRight);
  r.Field("attHandLeft", attHandLeft);
  r.Field("attHandRight", attHandRight);
  r.Field("ShoesL", ShoesL);
  r.Field("ShoesR", ShoesR);
  r.Field("attShoesL", attShoesL);
  r.Field("attShoesR", attShoesR);
  r.Field("slotHairFront", slotHairFront);
  r.Field("slotHairBehid", slotHairBehid);
  r.Field("attHairFront", attHairFront);
  r.Field("attHairBehid", attHairBehid);
  r.Field("slotFace", slotFace);
  r.Field("attNormalFace", attNormalFace);
  r.Field("attAngryFace", attAngryFace);
  r.Field("attCryingFace", attCryingFace);
  r.Field("attHappyFace", attHappyFace);
  r.Field("attSurprisedFace", attSurprisedFace);
}

void CharacterAnimHandler::Awake() {
  skeletonAnimation.Reset(GetGameObject()->GetComponent<SkeletonAnimation>());
  // Starts a new, empty working skin, so dressing belongs after Awake: pieces given earlier would
  // not be carried into the skins built later.
  tmpSkin = std::make_shared<Skin>("tmpSkin");
  if (skeletonAnimation) sourceMaterial = skeletonAnimation->Material();
}

// Looks the component up again when the reference is empty, and takes the material with it because
// Dress clones attachments with that material. Only the dressing calls come through here;
// AnimationUpdate, ChangeEmoji and CanDressOutfit use the reference as it stands and give up when
// it is null.
SkeletonAnimation* CharacterAnimHandler::EnsureSkeleton() {
  if (!skeletonAnimation) {
    skeletonAnimation.Reset(GetGameObject()->GetComponent<SkeletonAnimation>());
    if (skeletonAnimation) sourceMaterial = skeletonAnimation->Material();
  }
  return skeletonAnimation.Get();
}

bool CharacterAnimHandler::IsMale() const {
  const CharacterObj* c = GetGameObject()->GetComponentInParent<CharacterObj>();
  // Without a CharacterObj above, the character counts as male, which decides the voice table in
  // ChangeEmoji.
  return !c || c->IsMale();
}

// Animation -------------------------------------------------------------------------------------

const char* CharacterAnimHandler::AnimationOf(ECharacterStates state, bool* loop) {
  const char* name = "";
  // Looping is the default; only the four drag animations play once. An unlisted state leaves the
  // name empty, which AnimationUpdate takes as "change nothing".
  bool loops = true;
  switch (state) {
    case ECharacterStates::None: name = "stand"; break;
    case ECharacterStates::DraggedLeft: name = "move_left"; loops = false; break;
    case ECharacterStates::DraggedRight: name = "move_right"; loops = false; break;
    case ECharacterStates::DraggedUp: name = "move_up"; loops = false; break;
    case ECharacterStates::DraggedDown: name = "move_down"; loops = false; break;
    case ECharacterStates::Sit: name = "sit"; break;
    case ECharacterStates::SleepR: name = "to_sleep_right"; break;
    case ECharacterStates::SleepL: name = "to_sleep_left"; break;
    case ECharacterStates::PickUpL: name = "hand_left"; break;
    case ECharacterStates::PickUpR: name = "hand_right"; break;
    case ECharacterStates::PickUpL_R: name = "hand"; break;
    case ECharacterStates::Dancing: name = "dance"; break;
    default: break;
  }
  if (loop) *loop = loops;
  return name;
}

void CharacterAnimHandler::AnimationUpdate(ECharacterStates state) {
  SkeletonAnimation* skel = skeletonAnimation.Get();
  if (!skel) return;
  bool loop = true;
  const std::string wanted = AnimationOf(state, &loop);
  if (wanted.empty()) return;
  AnimationState& anim = skel->GetAnimationState();
  // Holding the shared pointer keeps the old entry valid after SetAnimation replaces it, which the
  // DraggedDown case relies on.
  const std::shared_ptr<TrackEntry> entry = anim.GetCurrent(0);
  const std::string current = skel->AnimationName();
  switch (state) {
    case ECharacterStates::None:
      // Coming from "move_up" this starts "stand"; coming from "to_sleep_left" it leaves the
      // character lying. With nothing on track 0 there is no pose to keep, so "stand" starts
      // whatever the name says.
      if (KeepsPlayingWhenStanding(current) && entry) return;
      anim.SetAnimation(0, wanted, loop);
      return;
    case ECharacterStates::DraggedLeft:
    case ECharacterStates::DraggedRight:
    case ECharacterStates::DraggedUp:
      // A drag restarts its animation on every call, even when the same one is current, unlike the
      // default case below.
      anim.SetAnimation(0, wanted, loop);
      return;
    case ECharacterStates::DraggedDown:
      anim.SetAnimation(0, wanted, loop);
      // The entry being replaced: it no longer plays, so its speed changes nothing on screen.
      if (entry) entry->SetTimeScale(k_DraggedDownTimeScale);
      return;
    default:
      // Asking again for the running animation leaves it alone, so repeated updates do not throw a
      // loop back to its first frame.
      if (current != wanted || !entry) anim.SetAnimation(0, wanted, loop);
      return;
  }
}

// Dressing ---------------------------------------------------------------------------------------

std::shared_ptr<const Skin> CharacterAnimHandler::TemplateSkin() const {
  const SkeletonAnimation* skel = skeletonAnimation.Get();
  return skel ? skel->GetSkeleton().Data().FindSkin(templateSkinName) : nullptr;
}

// Tests the shirt alone, since Dress simply skips other pieces the template lacks. It does not
// fetch a missing skeleton, so ChangeClothers calls EnsureSkeleton first.
bool CharacterAnimHandler::CanDressOutfit() const {
  const SkeletonAnimation* skel = skeletonAnimation.Get();
  const std::shared_ptr<const Skin> tmpl = TemplateSkin();
  if (!skel || !tmpl || Shirt.empty()) return false;
  const int slot = skel->GetSkeleton().Data().FindSlotIndex(Shirt);
  return slot >= 0 && tmpl->GetAttachment(slot, attShirt) != nullptr;
}

bool CharacterAnimHandler::Dress(const char* skinName, const std::vector<Piece>& pieces) {
  SkeletonAnimation* skel = EnsureSkeleton();
  if (!skel) {
    log::Error(Name() + ": no skeleton to dress");
    return false;
  }
  Skeleton& skeleton = skel->GetSkeleton();
  const std::shared_ptr<const Skin> tmpl = TemplateSkin();
  if (!tmpl) {
    log::Error(Name() + ": the skeleton has no template skin \"" + templateSkinName + "\"");
    return false;
  }
  for (const Piece& p : pieces) {
    // A skipped piece is no failure: whatever tmpSkin already holds for that slot and attachment
    // stays, and Dress still returns true.
    if (p.slot->empty() || p.sprite.empty()) continue;
    const int slot = skeleton.FindSlotIndex(*p.slot);
    if (slot < 0) continue;
    // Clones are made from the template, not from tmpSkin, so each change starts from the original
    // attachment and remaps never stack up.
    const AttachmentPtr source = tmpl->GetAttachment(slot, *p.attachment);
    if (!source) continue;
    if (AttachmentPtr copy = source->GetRemappedClone(p.sprite, sourceMaterial))
      tmpSkin->SetAttachment(slot, *p.attachment, std::move(copy));
  }
  auto skin = std::make_shared<Skin>(skinName);
  // The skeleton wears a separate skin filled from everything gathered so far. Shoes put on after
  // an outfit therefore come with that outfit, and later additions to tmpSkin show only once the
  // next Dress builds another skin.
  skin->CopySkin(*tmpSkin);
  skeleton.SetSkin(std::shared_ptr<const Skin>(std::move(skin)));
  // This has to follow SetSkin, so that the slots take their setup attachments from the new skin.
  skeleton.SetSlotsToSetupPose();
  // The setup pose brings back the setup face; the expression being shown stays.
  if (!m_face.empty() && !slotFace.empty()) skeleton.SetAttachment(slotFace, m_face);
  skel->GetAnimationState().Update(0.0f);
  return true;
}

bool CharacterAnimHandler::ChangeClothers(const Clothes& clothes) {
  if (!EnsureSkeleton()) {
    log::Error(Name() + ": no skeleton to dress");
    return false;
  }
  // Checked before Dress touches tmpSkin, so a refused outfit leaves no half of itself behind for
  // the next change of shoes or hair.
  if (!CanDressOutfit()) {
    log::Error(Name() + ": the template skin \"" + templateSkinName + "\" has no shirt attachment \"" + attShirt +
               "\" on slot \"" + Shirt + "\"; the outfit is not put on");
    return false;
  }
  // An outfit without its own right sleeve uses the general one on both hands. The trouser slots
  // are listed twice below under different attachment names; tmpSkin stores by slot and name, so
  // neither entry overwrites the other.
  const std::string& right = clothes.GetArmSleeveR().empty() ? clothes.GetArmSleeve() : clothes.GetArmSleeveR();
  return Dress("clothers", {
                               {&Shirt, &attShirt, clothes.GetShirt(), true},
                               {&TrousersLeft, &attTrousersLeft, clothes.GetTrousers(), false},
                               {&TrousersRight, &attTrousersRight, clothes.GetTrousers(), false},
                               {&HandLeft, &attHandLeft, clothes.GetArmSleeve(), false},
                               {&HandRight, &attHandRight, right, false},
                               {&TrousersLeft, &attPantLeft, clothes.GetTrouserPant(), false},
                               {&TrousersRight, &attPantRight, clothes.GetTrouserPant(), false},
                           });
}

bool CharacterAnimHandler::ChangeShoes(const Shoes& shoes) {
  return Dress("shoes", {
                            {&ShoesL, &attShoesL, shoes.GetSpriteShoes(), false},
                            {&ShoesR, &attShoesR, shoes.GetSpriteShoes(), false},
                        });
}

// An empty name leaves that half as it was: a front sprite with an empty hairBehind changes only
// the front, because Dress skips empty sprites.
bool CharacterAnimHandler::ChangeHairModel(const std::string& hairFront, const std::string& hairBehind) {
  return Dress("hair", {
                           {&slotHairFront, &attHairFront, hairFront, false},
                           {&slotHairBehid, &attHairBehid, hairBehind, false},
                       });
}

// Expressions ----------------------------------------------------------------------------------------

const std::string& CharacterAnimHandler::FaceAttachmentOf(int n) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  switch (n) {
    case 0: return attNormalFace;
    case 1: return attAngryFace;
    case 2: return attCryingFace;
    case 3: return attHappyFace;
    case 4: return attSurprisedFace;
    default: return none;
  }
}

void CharacterAnimHandler::ChangeEmoji(int emojiState, bool isOnStart) {
  SkeletonAnimation* skel = skeletonAnimation.Get();
  if (!skel) return;
  if (emojiState >= 0 && emojiState < k_ExpressionCount) {
    const std::string& face = FaceAttachmentOf(emojiState);
    // m_face changes only when the skeleton accepted the attachment, so Dress never restores a
    // face that was not shown. The voice below does not depend on that result.
    if (!slotFace.empty() && !face.empty() && skel->GetSkeleton().SetAttachment(slotFace, face)) m_face = face;
    if (!isOnStart)
      if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySFX(IsMale() ? k_MaleVoices[size_t(emojiState)] : k_FemaleVoices[size_t(emojiState)]);
  }
  skel->GetAnimationState().Update(0.0f);
}

void CharacterAnimHandler::DumpState(nlohmann::json& out) const {
  const SkeletonAnimation* skel = skeletonAnimation.Get();
  out["animation"] = skel ? skel->AnimationName() : std::string();
  out["skin"] = skel ? skel->GetSkeleton().SkinName() : std::string();
  std::string face;
  if (skel && !slotFace.empty()) {
    const int slot = skel->GetSkeleton().Data().FindSlotIndex(slotFace);
    // Reads the slot itself rather than m_face, so the dump reports what the skeleton really
    // carries.
    if (slot >= 0) face = skel->GetSkeleton().Slots()[size_t(slot)].attachmentName;
  }
  out["face"] = face;
}

// Face tap area ------------------------------------------------------------------------------------------

bool FaceCollider::OnTap() {
  // Stepping on from 4 gives 5, which is past the last expression and wraps to 0. Without a
  // CharacterObj above, the new number is not stored, yet the tap still counts as handled.
  int next = CharacterObj::GetEmojiState() + 1;
  if (next > CharacterAnimHandler::k_ExpressionCount - 1) next = 0;
  if (CharacterObj* c = GetGameObject()->GetComponentInParent<CharacterObj>()) {
    c->SetEmojiState(next);
    c->ChangeEmojiState(next, false);
  }
  return true;
}

}  // namespace pt
