// A whole meal in the eatery, played in one run of the real program: an egg cooked on the lit stove,
// a white coffee brewed in the coffee corner and drunk by the guest, then the guest taken to the soup
// counter, a bun bo made from its five ingredients and finished with the ladle, and fed to her. After
// a restart the egg is still cooked, the coffee glass still drunk where it was left, and the bun bo
// bowl empty back on the counter.
#include "cli_fixture.h"
#include "room1_scripts.h"

namespace {

using json = nlohmann::json;
namespace room1 = pt::test::room1;

class Room1MealDay : public pt::test::GameRun {
 protected:
  static const json& State(const json& d, const std::string& name, const char* component) {
    const json* o = Named(d, name);
    EXPECT_NE(o, nullptr) << name;
    static const json none = json::object();
    return o ? (*o)["state"][component] : none;
  }
  static void ExpectTheMealsTraces(const json& d) {
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(State(d, "RawEgg_1", "RawFoodObj")["state"], 1) << "the egg stays cooked";
    const auto glasses = Matching(d, "Glass_created_");
    ASSERT_EQ(glasses.size(), 1u) << "one glass of coffee, no ghost";
    EXPECT_EQ((*glasses[0])["state"]["GlassObj"]["liquid"], 0) << "drunk";
    EXPECT_TRUE(Matching(d, "CoffeMaker_").empty());
    EXPECT_EQ(State(d, "R1_Bowl_1", "BowlObj")["ingredients"], json::array()) << "the bun bo was eaten";
    EXPECT_EQ((*Named(d, "R1_Bowl_1"))["parent"], "R1_SoupCounter");
  }
};

TEST_F(Room1MealDay, AnEggACoffeeAndABunBoForTheGuest) {
  const auto dump = [this](const char* name) { return "dump " + File(name) + "\n"; };
  const json end = Play(room1::CookEggs(dump) + room1::LeaveAndComeBack() + room1::BrewAndDrinkCoffee(dump) +
                            room1::LeaveAndComeBack() + room1::MakeBunBo(dump) + room1::FeedBunBo(dump) +
                            room1::LeaveAndComeBack(),
                        "Room1");
  ASSERT_FALSE(end.is_discarded());

  const json cooked = ReadDump("cooked.json");
  ASSERT_FALSE(cooked.is_discarded());
  EXPECT_EQ(State(cooked, "Stove_Gas", "StoveObj")["state"], 1) << "lit";
  EXPECT_EQ((*Named(cooked, "RawEgg_1"))["parent"], "FryingPan_1");
  EXPECT_EQ(State(cooked, "RawEgg_1", "RawFoodObj")["state"], 1) << "cooked in the pan";

  const json brewed = ReadDump("brewed.json");
  ASSERT_FALSE(brewed.is_discarded());
  const auto coffee = Matching(brewed, "Glass_created_");
  ASSERT_EQ(coffee.size(), 1u);
  EXPECT_EQ((*coffee[0])["state"]["GlassObj"]["liquid"], 4) << "a white coffee";
  const std::string glass = (*coffee[0])["name"];
  const json drunk = ReadDump("drunk.json");
  ASSERT_FALSE(drunk.is_discarded());
  EXPECT_EQ(State(drunk, glass, "GlassObj")["mouth"], "R1_Guest");
  EXPECT_EQ(State(drunk, glass, "GlassObj")["liquid"], 0) << "the guest drank it";

  const json dipped = ReadDump("dipped.json");
  ASSERT_FALSE(dipped.is_discarded());
  EXPECT_EQ(State(dipped, "R1_Ladle", "LadleObj")["state"], 1) << "bun bo broth in the ladle";
  const json eaten = ReadDump("eaten.json");
  ASSERT_FALSE(eaten.is_discarded());
  EXPECT_EQ(State(eaten, "R1_Bowl_1", "BowlObj")["ingredients"], json::array()) << "eaten whole";


  {
    SCOPED_TRACE("left and entered again");
    ExpectTheMealsTraces(end);
  }
  SCOPED_TRACE("the program started again");
  ExpectTheMealsTraces(Play("", "Room1"));
}

}  // namespace
