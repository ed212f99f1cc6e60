/*
 * Turns ingredients, broth and raw packs into finished dishes, and hands out food and bandages
 * from a machine. A held ladle takes a broth from a pot's soup area and empties it over a bowl;
 * when the bowl holds the whole recipe, the broth cooks those ingredients and the bowl saves which
 * soup it has. The bowl works out whether its dish is finished from that saved soup and the foods
 * lying in it now, and a mouth held to it for a while eats them. Separately, a maker packs rice
 * after a delay, and a machine driven by buttons spawns the chosen item, with bandages also
 * needing ready powder.
 */
#include "objects/kitchen/dish_makers.h"

#include "core/object/constant.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/flat_surface.h"
#include "objects/kitchen/plates_trays.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pt {
namespace {

bool Has(const Recipe& list, FoodObj::EName name) { return std::find(list.begin(), list.end(), name) != list.end(); }

// A null collider matches no tag, so the IsSoupArea checks built on this can be given one.
bool IsTagged(const Collider2D* collider, std::string_view tag) {
  return collider && collider->GetGameObject()->CompareTag(tag);
}

// The active foods at any depth below `t`.
std::vector<FoodObj*> FoodsBelow(const Transform& t) {
  // Built anew from the hierarchy on each call, so there is no list to keep in step when food is
  // put in or taken out. The result is a copy: a caller may reparent the foods while going through
  // it. The search begins at the children, so a food component on `t` itself is left out.
  std::vector<FoodObj*> foods;
  for (Transform* c : t.Children())
    for (FoodObj* f : c->GetGameObject()->GetComponentsInChildren<FoodObj>())
      if (f->IsActiveAndEnabled()) foods.push_back(f);
  return foods;
}

nlohmann::json RecipeJson(const Recipe& r) {
  nlohmann::json out = nlohmann::json::array();
  for (FoodObj::EName n : r) out.push_back(static_cast<int>(n));
  return out;
}

// The bowl a collider belongs to: the first object with a KeloGameObj at or above it, when that is
// a bowl. A food lying in the bowl stops the walk, so broth meets the bowl and not its contents.
BowlObj* BowlOfCollider(const Collider2D* collider) {
  for (const Transform* t = collider ? &collider->GetGameObject()->GetTransform() : nullptr; t; t = t->Parent())
    if (t->GetGameObject()->GetComponent<KeloGameObj>()) return BowlObj::GetSelf(t->GetGameObject());
  return nullptr;
}

void DumpPot(nlohmann::json& out, EGameObjType kind, const Recipe& recipe) {
  out["kind"] = static_cast<int>(kind);
  out["recipe"] = RecipeJson(recipe);
}

// Effects are optional: a reference that is not set plays nothing.
void PlayEffect(const Ref<PlayableParticleSystem>& ps) {
  if (PlayableParticleSystem* p = ps.Get()) p->Play();
}

}  // namespace

// The pots ---------------------------------------------------------------------------------------

using N = FoodObj::EName;
// A recipe is a plain set of names: the order does not matter and there are no amounts. The
// ladle's broth picks one of the first three through RecipeOf; the last one needs no ladle and is
// checked as food is put in the bowl.
const Recipe BunBoMakerObj::k_ingredient = {N::FT_Bacon, N::FT_Beef, N::FT_Noodle, N::FT_Pork, N::FT_Salad};
const Recipe BunThitMakerObj::k_ingredient = {N::FT_BunThit_Bacon, N::FT_BunThit_Meatball, N::FT_BunThit_Noodle,
                                              N::FT_BunThit_Tomato, N::FT_BunThit_SaLad};
const Recipe PhoMakerObj::k_ingredient = {N::FT_Pho_Beef, N::FT_Pho_Noodle, N::FT_Pho_Vegertable};
const Recipe ChaoLongMaker::k_ingredient = {N::FT_Quay, N::FT_Scallion, N::FT_ChaoLong};

void BunBoMakerObj::Awake() { SetObjectType(EGameObjType::BunBoMaker); }

bool BunBoMakerObj::IsSoupArea(const Collider2D* collider) { return IsTagged(collider, Constant::TAG_SOUP_AREA_BUNBO); }

// Every name in the recipe needs at least one food of that name; extra foods and doubles neither
// help nor hurt. With bacon, beef, noodle and pork in the bowl the first recipe still fails for
// want of salad, and a second beef does not change that. An empty recipe passes, even with no
// bowl, so MakeFood rules that out before asking.
bool BunBoMakerObj::CheckEnoughIngredient(const BowlObj* bowl, const Recipe& ingredient) {
  if (!bowl) return ingredient.empty();
  const std::vector<FoodObj*> foods = FoodsBelow(bowl->GetTransform());
  return std::all_of(ingredient.begin(), ingredient.end(), [&](N name) {
    return std::any_of(foods.begin(), foods.end(), [&](const FoodObj* f) { return f->FoodName() == name; });
  });
}

BunBoMakerObj* BunBoMakerObj::GetSelf(const GameObject* go) { return go ? go->GetComponent<BunBoMakerObj>() : nullptr; }

void BunBoMakerObj::DumpState(nlohmann::json& out) const { DumpPot(out, ObjectType(), k_ingredient); }

void BunThitMakerObj::Awake() { SetObjectType(EGameObjType::BunThitMaker); }
bool BunThitMakerObj::IsSoupArea(const Collider2D* collider) { return IsTagged(collider, Constant::TAG_SOUP_AREA_BUNTHIT); }
void BunThitMakerObj::DumpState(nlohmann::json& out) const { DumpPot(out, ObjectType(), k_ingredient); }

void PhoMakerObj::Awake() { SetObjectType(EGameObjType::PhoMaker); }
void PhoMakerObj::Start() {
  m_activeFall = true;
  m_isCompleteRotation = true;
}
bool PhoMakerObj::IsSoupArea(const Collider2D* collider) { return IsTagged(collider, Constant::TAG_SOUP_AREA_PHO); }
void PhoMakerObj::DumpState(nlohmann::json& out) const { DumpPot(out, ObjectType(), k_ingredient); }

// Known by the component on the collider's own object, not by a tag as the other pots are.
bool ChaoLongMaker::IsSoupArea(const Collider2D* collider) {
  return collider && collider->GetGameObject()->GetComponent<ChaoLongMaker>();
}

// LadleObj ---------------------------------------------------------------------------------------

void LadleObj::ReadFields(FieldReader& r) {
  BaseSpoonObj::ReadFields(r);
  r.Field("_liquid", _liquid);
}

void LadleObj::Awake() {
  BaseSpoonObj::Awake();
  // Set after the base Awake, so the ladle's own type is the one that stays.
  m_type = EType::Ladle;
}

void LadleObj::Start() {
  BaseSpoonObj::Start();
  // Set after the base Start: a ladle begins empty each time, and broth carried in it is not
  // brought back.
  m_state = EState::Empty;
  UpdateState();
}

// One sprite stands for every broth: it is switched on or off and does not tell which broth is
// held.
void LadleObj::UpdateState() {
  if (SpriteRenderer* r = _liquid.Get()) r->SetEnabled(m_state != EState::Empty);
}

// Hands out a reference, so the empty recipe is static and outlives the call. Empty and
// Liquid_ChaoLong both end in the default case, and callers read an empty recipe as a broth that
// finishes no dish.
const Recipe& LadleObj::RecipeOf(EState state) {
  static const Recipe none;
  switch (state) {
    case EState::Liquid_BunBo: return BunBoMakerObj::k_ingredient;
    case EState::Liquid_Pho: return PhoMakerObj::k_ingredient;
    case EState::Liquid_BunThit: return BunThitMakerObj::k_ingredient;
    default: return none;
  }
}

// Works only while the ladle is held. Soup areas are tested first, so dipping a full ladle into
// another pot swaps its broth. A bowl takes the broth whether or not a dish comes of it:
// Liquid_BunBo over a bowl without salad makes MakeFood return false, the bowl stays as it was,
// and the ladle is Empty again.
void LadleObj::DoOnTriggerLiquidArea(Collider2D* other) {
  if (!m_isPicking || !other) return;
  if (BunBoMakerObj::IsSoupArea(other)) m_state = EState::Liquid_BunBo;
  else if (BunThitMakerObj::IsSoupArea(other)) m_state = EState::Liquid_BunThit;
  else if (PhoMakerObj::IsSoupArea(other)) m_state = EState::Liquid_Pho;
  else if (BowlObj* bowl = BowlOfCollider(other); bowl && m_state != EState::Empty) {
    MakeFood(bowl, m_state);
    m_state = EState::Empty;
  }
  UpdateState();
}

// True only when the bowl held the whole recipe. On any refusal nothing has changed yet: no quest
// goal is reported, no food is cooked and no soup is saved.
bool LadleObj::MakeFood(BowlObj* bowl, EState state) {
  const Recipe& recipe = RecipeOf(state);
  // No recipe (no broth, or a broth no pot gives) finishes nothing.
  if (!bowl || recipe.empty() || !BunBoMakerObj::CheckEnoughIngredient(bowl, recipe)) return false;
  const glm::vec3 at = bowl->GetTransform().Position();
  if (state == EState::Liquid_BunBo) {
    log::Info("BunBo Complete. You can set BunBo mission complete here.");
    ReportQuestGoal(EQuestId::EatBunBo, at);
  } else if (state == EState::Liquid_Pho) {
    log::Info("Pho Complete. You can set Pho mission complete here.");
  } else if (state == EState::Liquid_BunThit) {
    log::Info("BunThi Complete. You can set BunThit mission complete here.");
    ReportQuestGoal(EQuestId::EatBunThit, at);
  }
  // Only foods named in the recipe are cooked; anything else in the bowl stays as it is. SetSoup
  // comes last, as it saves the result and redraws the broth.
  bowl->UpdateFoodInTrayState(recipe);
  bowl->SetSoup(state);
  return true;
}

void LadleObj::DumpState(nlohmann::json& out) const {
  BaseSpoonObj::DumpState(out);
  out["state"] = static_cast<int>(m_state);
}

// BowlObj ----------------------------------------------------------------------------------------

void BowlObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_surface", _surface);
  r.Field("_eatingPs", _eatingPs);
  r.Field("_broth", _broth);
}

// The soup is kept as a number under the bowl's name, the same key and save type SetSoup writes,
// so a bowl that is renamed loses its soup. It is read here so that ShowBroth in Start already
// knows it.
void BowlObj::Awake() {
  SetObjectType(EGameObjType::Bowl);
  int soup = 0;
  ObjectStateSave::Load(Name(), soup, 0, ESaveType::State);
  m_soup = static_cast<LadleObj::EState>(soup);
}

void BowlObj::Start() {
  KeloGameObj::Start();
  m_isPicking = false;
  m_isEating = false;
  ShowBroth();
}

void BowlObj::Despatch(const std::any& msg) {
  const auto m = AsMsgType(msg);
  if (!m) return;
  if (*m == EMsgType::Touch) {
    m_isPicking = true;
  } else if (*m == EMsgType::Release) {
    // Letting go also clears m_isEating, which Eating looks at after its wait, so a bowl released
    // too early is not eaten from.
    m_isPicking = false;
    m_isEating = false;
  }
}

bool BowlObj::AttachChild(Transform& child) {
  // The parent is set first because both checks below look at the bowl's children and must see the
  // new food. The dish in ChaoLongMaker::k_ingredient needs no broth: with FT_Quay and FT_Scallion
  // already in, adding FT_ChaoLong completes it here.
  child.SetParent(&GetTransform(), true);
  if (CheckChaoLongComplete()) QuestComplete();
  ShowBroth();
  return true;
}

// Judged by width against the bowl's surface. A bowl never takes itself, and one without a surface
// takes nothing.
bool BowlObj::IsPutable(KeloGameObj* other) {
  if (!other || other == this || !_surface) return false;
  return FlatSurface::IsContainable(_surface.Get(), PutColliderOf(other));
}

glm::vec2 BowlObj::GetPositionToPut(KeloGameObj* /*other*/) {
  if (!_surface) return k_NoPoint;
  // The infinite x leaves the sideways place open; only the height is fixed, to the middle of the
  // surface.
  return {k_Infinity, _surface->GetBounds().Center().y};
}

void BowlObj::OnTriggerEnter2D(Collider2D* other) {
  // A meal starts only when a held bowl with some food in it meets a mouth.
  if (!m_isPicking || !FoodObj::IsEatingMouth(other) || !ExistAnyFoodsInChild()) return;
  m_isEating = true;
  m_mouth.Reset(other);
  StartRoutine(this, Eating());
}

void BowlObj::OnTriggerExit2D(Collider2D* other) {
  // Only the mouth that began the meal can end it; other colliders leaving the bowl are ignored.
  if (other && m_mouth.Get() == other) {
    m_isEating = false;
    m_mouth.Reset();
  }
}

Routine BowlObj::Eating() {
  co_await Seconds(k_EatSeconds);
  // Pulled away, let go or the mouth gone (a character removed) in that second: nothing is eaten.
  if (!m_isEating || !m_mouth) co_return;
  // Cleared before eating, so another Eating still waiting from an earlier touch finds it false
  // and stops, unless a new touch has set it again.
  m_isEating = false;
  PlayEffect(_eatingPs);
  EatByCharacter();
}

void BowlObj::UpdateFoodInTrayState(const Recipe& ingredient) {
  // CookByBroth is left to the food itself: a raw piece turns cooked and keeps that state, and one
  // already cooked does not change.
  for (FoodObj* f : FoodsBelow(GetTransform()))
    if (Has(ingredient, f->FoodName())) f->CookByBroth();
}

bool BowlObj::ExistAnyFoodsInChild() const { return !FoodsBelow(GetTransform()).empty(); }

void BowlObj::EatByCharacter() {
  // The list was made before the loop, so taking foods out of the bowl does not disturb the walk.
  for (FoodObj* f : FoodsBelow(GetTransform())) {
    // Out of the bowl first: a room food comes back where it first stood, not inside the bowl.
    f->GetTransform().SetParent(nullptr, true);
    f->EatByEater(true);
  }
  // The next soup starts from an empty bowl.
  SetSoup(LadleObj::EState::Empty);
}

bool BowlObj::CheckChaoLongComplete() const {
  return BunBoMakerObj::CheckEnoughIngredient(this, ChaoLongMaker::k_ingredient);
}

void BowlObj::QuestComplete() { KeloGameObj::QuestComplete(); }

// Keeps the field, the saved value and the drawn broth together. Change the soup through here, or
// the bowl will look different once the room is opened again.
void BowlObj::SetSoup(LadleObj::EState soup) {
  m_soup = soup;
  ObjectStateSave::Save(Name(), static_cast<int>(soup), ESaveType::State);
  ShowBroth();
}

// The poured soup alone is not enough: its ingredients must still be in the bowl and uneaten. Take
// the salad out of a Liquid_BunBo bowl and this gives Empty; put it back and it is finished again
// without new broth, as m_soup was kept.
LadleObj::EState BowlObj::FinishedSoup() const {
  // Eaten ingredients are away (inactive or hidden) until they are back at their first place.
  auto allThere = [this](const Recipe& r) {
    const std::vector<FoodObj*> foods = FoodsBelow(GetTransform());
    return std::all_of(r.begin(), r.end(), [&](N name) {
      return std::any_of(foods.begin(), foods.end(), [&](const FoodObj* f) { return f->FoodName() == name && !f->IsEaten(); });
    });
  };
  // An empty recipe would pass allThere, so m_soup must be a broth that has one. MakeFood keeps to
  // this by refusing the others. A poured soup is tested first and wins over the dish that needs
  // no broth.
  if (m_soup != LadleObj::EState::Empty && allThere(LadleObj::RecipeOf(m_soup))) return m_soup;
  if (allThere(ChaoLongMaker::k_ingredient)) return LadleObj::EState::Liquid_ChaoLong;
  return LadleObj::EState::Empty;
}

void BowlObj::ShowBroth() {
  // Follows FinishedSoup and not m_soup, so it has to be called after the soup or the contents
  // change.
  if (SpriteRenderer* r = _broth.Get()) r->SetEnabled(FinishedSoup() != LadleObj::EState::Empty);
}

BowlObj* BowlObj::GetSelf(const GameObject* go) { return go ? go->GetComponent<BowlObj>() : nullptr; }

void BowlObj::DumpState(nlohmann::json& out) const {
  nlohmann::json ingredients = nlohmann::json::array();
  for (const FoodObj* f : FoodsBelow(GetTransform()))
    if (!f->IsEaten()) ingredients.push_back(static_cast<int>(f->FoodName()));
  // Sorted so that the dump does not depend on the order in which the foods were put in.
  std::sort(ingredients.begin(), ingredients.end());
  out["ingredients"] = ingredients;
  const LadleObj::EState soup = FinishedSoup();
  out["finished"] = soup != LadleObj::EState::Empty;
  out["soup"] = static_cast<int>(soup);
  if (const SpriteRenderer* r = _broth.Get()) out["broth"] = r->Enabled();
  out["picking"] = m_isPicking;
  out["eating"] = m_isEating;
}

// XoiMakerObj ------------------------------------------------------------------------------------

void XoiMakerObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_surface", _surface);
  r.Field("_makerPS", _makerPS);
}

void XoiMakerObj::Start() {
  KeloGameObj::Start();
  m_putableObjs = {FoodObj::EName::FP_Xoi};
  StartRoutine(this, PackWhatWasLeft());
}

Routine XoiMakerObj::PackWhatWasLeft() {
  // Rice left in the maker before it was packed (the room left within the second) is packed when
  // the room opens again, once the room's things are back where they were left.
  co_await NextFrame();
  // Every child can be passed on: MakeXoi skips whatever is not unpacked rice.
  for (Transform* c : GetTransform().Children()) MakeXoi(c->GetGameObject());
}

// Does not check what it is given. Anything becomes a child, but only unpacked rice starts
// packing.
bool XoiMakerObj::AttachChild(Transform& child) {
  child.SetParent(&GetTransform(), true);
  MakeXoi(child.GetGameObject());
  return true;
}

// Goes by the food's name alone; size plays no part.
bool XoiMakerObj::IsPutable(KeloGameObj* other) {
  const FoodObj* food = other ? FoodObj::GetSelf(other->GetGameObject()) : nullptr;
  return food && std::find(m_putableObjs.begin(), m_putableObjs.end(), food->FoodName()) != m_putableObjs.end();
}

glm::vec2 XoiMakerObj::GetPositionToPut(KeloGameObj* /*other*/) {
  if (!_surface) return glm::vec2(GetTransform().Position());
  const Bounds b = _surface->GetBounds();
  // The middle of the surface's lower edge: bounds from (1, 0) to (3, 2) give (2, 0). Without a
  // surface the maker's own position is used.
  return {b.Center().x, b.min.y};
}

void XoiMakerObj::MakeXoi(GameObject* go) {
  FoodPackObj* pack = go ? go->GetComponent<FoodPackObj>() : nullptr;
  // Rice that is already packed is left alone, so it is neither packed nor counted for the quest
  // again.
  if (!pack || pack->FoodName() != FoodObj::EName::FP_Xoi || pack->State() != FoodPackObj::EState::NoPack) return;
  StartRoutine(this, Packing(Ref<FoodPackObj>(pack)));
}

Routine XoiMakerObj::Packing(Ref<FoodPackObj> pack) {
  // A count and not a flag, since several packs can be in work at once; DumpState reports packing
  // while it is above zero.
  ++m_packing;
  PlayEffect(_makerPS);
  co_await NextFrame();
  co_await Seconds(k_PackSeconds);
  // Lowered before the early exit below, so a pack that is gone by now does not leave the maker
  // packing forever.
  --m_packing;
  // Eaten or thrown away meanwhile: there is nothing left to pack.
  FoodPackObj* p = pack.Get();
  if (!p || p->IsEaten()) co_return;
  p->SetState(FoodPackObj::EState::Pack);
  ++m_packed;
  QuestComplete();
}

void XoiMakerObj::QuestComplete() { KeloGameObj::QuestComplete(); }

void XoiMakerObj::DumpState(nlohmann::json& out) const {
  out["packing"] = m_packing > 0;
  out["packed"] = m_packed;
}

// FoodMachineObj ---------------------------------------------------------------------------------

void FoodMachineObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_switchableFood", _switchableFood);
  r.Field("_prefabFoodNames", _prefabFoodNames);
  r.Field("_foodAmount", _foodAmount);
  r.Field("_playablePS", _playablePS);
  r.Field("_materialObj", _materialObj);
  r.Field("m_machineType", m_machineType);
}

void FoodMachineObj::Start() {
  KeloGameObj::Start();
  const int looks = _switchableFood ? _switchableFood->GetLength() : 0;
  // The step shown by the switcher is also the index into the names, so both lists must have the
  // same length and order. A mismatch is only logged; TakeFood checks the index before using it.
  if (looks != static_cast<int>(_prefabFoodNames.size()))
    log::Error("'" + Name() + "' FoodMachineObj: length of _prefabFoodNames and _switchableFood is not the same!");
  m_isConfirmed = false;
}

void FoodMachineObj::Despatch(const std::any& msg) {
  // Enter only confirms the choice; the touch takes the item. Food stays confirmed, so each
  // further touch asks for another, while a bandage needs Enter again.
  if (AsMsgType(msg) == EMsgType::Touch && m_isConfirmed) TakeFood();
}

void FoodMachineObj::OnPreviousButton() {
  // A new choice has to be confirmed again, or a touch would hand out something the player was
  // only passing by.
  m_isConfirmed = false;
  if (SwitchableSprite* s = _switchableFood.Get()) s->SwitchToPrevious(false);
}

void FoodMachineObj::OnNextButton() {
  m_isConfirmed = false;
  if (SwitchableSprite* s = _switchableFood.Get()) s->SwitchToNext(false);
}

void FoodMachineObj::OnEnterButton() {
  PlayEffect(_playablePS);
  m_isConfirmed = true;
}

// Without a switcher the first name in the list is the choice.
int FoodMachineObj::Selected() const { return _switchableFood ? _switchableFood->GetCurrentId() : 0; }

// The caller owns the flag, one for each message, so repeated touches do not fill the log with the
// same warning.
void FoodMachineObj::LogOnce(bool& logged, const std::string& what) const {
  if (logged) return;
  logged = true;
  log::Warning("'" + Name() + "' FoodMachineObj: " + what);
}

// The first powder below the material whose status is above 0, or nullptr when none is ready.
PowderObj* FoodMachineObj::ReadyPowder() const {
  GameObject* material = _materialObj.Get();
  if (!material) return nullptr;
  for (PowderObj* p : material->GetComponentsInChildren<PowderObj>())
    if (p->isStartMakeMaterial()) return p;
  return nullptr;
}

// Limit, powder and index are all checked before anything is made, so a refused take uses up no
// amount and no powder. Returns the item made, or nullptr.
GameObject* FoodMachineObj::TakeFood() {
  ObjectAmount* amount = _foodAmount.Get();
  if (!amount && m_machineType == MachineType::Default)
    LogOnce(m_loggedNoCounter, "no amount counter, so it hands out without a limit");
  if (!ObjectAmount::CanMake(amount)) return nullptr;
  PowderObj* powder = nullptr;
  if (m_machineType == MachineType::Bandage) {
    // Without its material a bandage machine has no powder to wait for, and makes nothing.
    if (!_materialObj) {
      LogOnce(m_loggedNoMaterial, "no _materialObj, so it makes no bandages");
      return nullptr;
    }
    powder = ReadyPowder();
    if (!powder) return nullptr;
  }
  const int index = Selected();
  if (index < 0 || index >= static_cast<int>(_prefabFoodNames.size())) return nullptr;
  const std::string& name = _prefabFoodNames[static_cast<size_t>(index)];
  const char* folder = m_machineType == MachineType::Bandage ? ObjectCreatorMgr::k_BandagePath : ObjectCreatorMgr::k_FastFood;
  // The two parts are joined with nothing between them, so the folder constant has to bring its
  // own separator.
  const std::string path = folder + name;
  SpawnRequest req;
  req.path = path;
  req.baseName = name;
  req.fallback = GetTransform().Position();
  req.separator = "_created_";
  // Only food or a bandage may come out of the machine; a template that makes anything else is
  // turned down.
  req.accept = [](GameObject* made) {
    const KeloGameObj* k = made->GetComponent<KeloGameObj>();
    return FoodObj::IsSelf(made) || (k && k->ObjectType() == EGameObjType::BandageObj);
  };
  // Put into the finger and registered under the path it was made from, so the room makes it
  // again from there; only food is counted.
  GameObject* go = SpawnIntoFinger(*this, req, Name());
  if (!go) return nullptr;
  const bool isFood = FoodObj::IsSelf(go);
  // Holds because req.accept lets through nothing but food and bandages. If a third kind is
  // allowed there, this line must change too.
  const bool isBandage = !isFood;
  if (isFood && amount) amount->Plus(1);
  ++m_madeCount;
  // Each bandage costs its powder: the next one waits for powder made ready again and for another
  // press of Enter.
  if (isBandage && powder) {
    powder->ResetPowder();
    m_isConfirmed = false;
  }
  QuestComplete();
  return go;
}

void FoodMachineObj::QuestComplete() { KeloGameObj::QuestComplete(); }

void FoodMachineObj::DumpState(nlohmann::json& out) const {
  out["type"] = static_cast<int>(m_machineType);
  const int index = Selected();
  out["selected"] = index;
  // An index outside the list gives an empty name, so a mismatch of the two lists can still be
  // dumped.
  out["dish"] = index >= 0 && index < static_cast<int>(_prefabFoodNames.size()) ? _prefabFoodNames[size_t(index)] : "";
  out["confirmed"] = m_isConfirmed;
  out["made"] = m_madeCount;
  if (const ObjectAmount* a = ObjectAmount::Find(_foodAmount.name)) out["amount"] = {a->CurrentAmount(), a->MaxAmount()};
}

// FoodMachineButtonObj ---------------------------------------------------------------------------

void FoodMachineButtonObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_type", _type);
  r.Field("_foodMachine", _foodMachine);
  r.Field("_sound", _sound);
}

void FoodMachineButtonObj::Start() { KeloGameObj::Start(); }

void FoodMachineButtonObj::Despatch(const std::any& msg) {
  // Reacts to a tap only. The sound below is played even when the button has no machine.
  if (AsMsgType(msg) != EMsgType::Tap) return;
  if (FoodMachineObj* machine = _foodMachine.Get()) {
    if (_type == EType::Previous) machine->OnPreviousButton();
    else if (_type == EType::Next) machine->OnNextButton();
    else if (_type == EType::Enter) machine->OnEnterButton();
  }
  if (_sound != AudioManager::Sounds::None)
    if (AudioManager* audio = AudioManager::GetInstance()) audio->PlaySFX(_sound);
}

// PowderObj --------------------------------------------------------------------------------------

void PowderObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("switchableSprite", switchableSprite);
}

void PowderObj::Awake() {
  SetObjectType(EGameObjType::PowderObj);
  // Recorded before the saved place is loaded. The other way round, a reset would return the
  // powder to where it was last left and not to its first place.
  m_initialTrans = TransformRecord::Of(GetTransform());
  ObjectStateSave::LoadInto(Name(), GetTransform(), ESaveType::Transform);
}

void PowderObj::Start() { KeloGameObj::Start(); }

void PowderObj::SetPowderStatus(int status) {
  if (SwitchableSprite* s = switchableSprite.Get()) s->Switch(status, false);
}

// Status 0 is powder not yet worked on; any higher step counts as ready.
bool PowderObj::isStartMakeMaterial() const { return switchableSprite && switchableSprite->GetCurrentId() > 0; }

void PowderObj::ResetPowder() {
  // One reset at a time: further calls are ignored until the running one has ended.
  if (!m_resetting) StartRoutine(this, Resetting());
}

Routine PowderObj::Resetting() {
  m_resetting = true;
  // Held by reference across the wait, as the renderer may be gone by the time it is to be shown
  // again.
  Ref<SpriteRenderer> shown(GetGameObject()->GetComponentInChildren<SpriteRenderer>());
  if (shown) shown->SetEnabled(false);
  co_await NextFrame();
  co_await Seconds(k_ResetSeconds);
  if (shown) shown->SetEnabled(true);
  SetPowderStatus(0);
  MyReset();
  m_resetting = false;
}

void PowderObj::MyReset() {
  ObjectStateSave::RestoreTransform(m_initialTrans, GetTransform());
  // The first place is saved as well, so Awake does not load the old one when the room opens
  // again.
  ObjectStateSave::Save(Name(), TransformRecord::Of(GetTransform()), ESaveType::Transform);
}

void PowderObj::DumpState(nlohmann::json& out) const {
  out["status"] = switchableSprite ? switchableSprite->GetCurrentId() : 0;
  out["resetting"] = m_resetting;
}

// A new component class in this group needs its own line here to be known to the registry.
void RegisterDishMakerComponents() {
  ComponentRegistry::Register<BunBoMakerObj>();
  ComponentRegistry::Register<BunThitMakerObj>();
  ComponentRegistry::Register<PhoMakerObj>();
  ComponentRegistry::Register<ChaoLongMaker>();
  ComponentRegistry::Register<LadleObj>();
  ComponentRegistry::Register<BowlObj>();
  ComponentRegistry::Register<XoiMakerObj>();
  ComponentRegistry::Register<FoodMachineObj>();
  ComponentRegistry::Register<FoodMachineButtonObj>();
  ComponentRegistry::Register<PowderObj>();
}

}  // namespace pt
