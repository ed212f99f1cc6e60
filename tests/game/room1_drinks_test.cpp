// A milk coffee in the eatery's coffee corner, played by script on the real program: a coffee pack
// held over an empty glass, condensed milk over the black maker it makes, a tap on the white maker,
// and the glass of coffee carried along the room to the guest, who drinks it; then the room left and
// entered again, and the program started again.
#include "cli_fixture.h"
#include "room1_scripts.h"

namespace {

using json = nlohmann::json;
namespace room1 = pt::test::room1;

class Room1Drinks : public pt::test::GameRun {
 protected:
  std::string Coffee() const {
    return room1::BrewAndDrinkCoffee([this](const char* name) { return "dump " + File(name) + "\n"; }) +
           room1::LeaveAndComeBack();
  }

  static const json& State(const json& o, const char* component) { return o["state"][component]; }
  static const json& Lists(const json& d) { return State(*Named(d, "ObjectSaveMgr"), "ObjectSaveMgr"); }

  // What stays of the coffee in the room: the glass it was made from is gone for good, the glass of
  // coffee (drunk) stays where it was left, and neither maker is left over.
  static void ExpectAfterTheCoffee(const json& d, const std::string& coffee) {
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(Named(d, "CoffeeGlass_1"), nullptr);
    EXPECT_TRUE(Matching(d, "CoffeMaker_").empty()) << "no maker comes back";
    EXPECT_EQ(Matching(d, "Glass_created_").size(), 1u) << "one glass of coffee, no ghost";
    const json* glass = Named(d, coffee);
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(State(*glass, "GlassObj")["liquid"], 0) << "drunk";
    EXPECT_NEAR((*glass)["position"][0].get<float>(), 5.2f, 1e-3f);
    EXPECT_EQ(State(*Named(d, "CoffeePack_1"), "IngredientCoffeObj")["state"], 0) << "used up";
    EXPECT_EQ(State(*Named(d, "CondensedMilk_1"), "IngredientCoffeObj")["state"], 0);
    EXPECT_EQ(State(*Named(d, "CoffeePack_2"), "IngredientCoffeObj")["state"], 1) << "the other pack is full";
    EXPECT_EQ(Lists(d)["destroyed"], json::array({"CoffeeGlass_1"}));
  }
};

TEST_F(Room1Drinks, AMilkCoffeeIsBrewedAndDrunkAndTheRoomKeepsTheGlass) {
  const json end = Play(Coffee(), "Room1");

  const json black = ReadDump("black.json");
  ASSERT_FALSE(black.is_discarded());
  EXPECT_EQ(Named(black, "CoffeeGlass_1"), nullptr) << "the glass became the maker";
  const auto blackMakers = Matching(black, "CoffeMaker_Black_created_");
  ASSERT_EQ(blackMakers.size(), 1u);
  EXPECT_EQ((*blackMakers[0])["parent"], "CoffeeTable");
  EXPECT_NEAR((*blackMakers[0])["position"][0].get<float>(), 32.5f, 1e-3f) << "where the glass stood";
  EXPECT_EQ(State(*blackMakers[0], "CoffeMakerObj")["type"], 0);

  const json white = ReadDump("white.json");
  ASSERT_FALSE(white.is_discarded());
  EXPECT_TRUE(Matching(white, "CoffeMaker_Black_created_").empty());
  const auto whiteMakers = Matching(white, "CoffeMaker_White_created_");
  ASSERT_EQ(whiteMakers.size(), 1u);
  EXPECT_NEAR((*whiteMakers[0])["position"][0].get<float>(), 32.5f, 1e-3f);
  EXPECT_EQ(Lists(white)["created"].size(), 1u) << "only the white maker is listed as made";

  const json brewed = ReadDump("brewed.json");
  ASSERT_FALSE(brewed.is_discarded());
  EXPECT_TRUE(Matching(brewed, "CoffeMaker_").empty());
  const auto glasses = Matching(brewed, "Glass_created_");
  ASSERT_EQ(glasses.size(), 1u);
  const std::string coffee = (*glasses[0])["name"];
  EXPECT_EQ(State(*glasses[0], "GlassObj")["liquid"], 4) << "white coffee";
  EXPECT_EQ((*glasses[0])["sprite"], "R1_Glass_Brown");
  EXPECT_EQ((*glasses[0])["parent"], "CoffeeTable");
  EXPECT_EQ(Lists(brewed)["created"], json({{coffee, "Prefabs/Kitchen/GlassAndCups/Glass"}}));

  const json drunk = ReadDump("drunk.json");
  ASSERT_FALSE(drunk.is_discarded());
  EXPECT_EQ(State(*Named(drunk, coffee), "GlassObj")["mouth"], "R1_Guest");
  EXPECT_EQ(State(*Named(drunk, coffee), "GlassObj")["liquid"], 0) << "the guest drank it";

  SCOPED_TRACE("left and entered again");
  ExpectAfterTheCoffee(end, coffee);
  SCOPED_TRACE("the program started again");
  ExpectAfterTheCoffee(Play("", "Room1"), coffee);
}

}  // namespace
