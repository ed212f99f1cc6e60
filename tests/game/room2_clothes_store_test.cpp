// The tailor's stack of shelves in Room2, played by script on the real program: the arrows over
// it turn between its two pages of clothes and accessories, and stop at either end; a hat taken
// off the second page and left on the floor stays in sight when the page is turned back, and is
// found on the floor after a restart, while the page it came from starts hidden.
#include "cli_fixture.h"

namespace {

using json = nlohmann::json;

class Room2ClothesStore : public pt::test::GameRun {
 protected:
  static bool Shown(const json& d, const std::string& name) {
    const json* o = Named(d, name);
    EXPECT_NE(o, nullptr) << name;
    return o && (*o)["activeInHierarchy"].get<bool>();
  }
  static int Page(const json& d) {
    return (*Named(d, "R2_ClothesStore"))["state"]["ClotheStoreManager"]["currentShelves"];
  }
  static std::string Parent(const json& d, const std::string& name) {
    const json& p = (*Named(d, name))["parent"];
    return p.is_string() ? p.get<std::string>() : "";
  }
};

TEST_F(Room2ClothesStore, PagesTurnAndAThingTakenOffOneStaysWhereItWasLeft) {
  const json end = Play("wait 10\n" + std::string("dump ") + File("first.json") +
                            "\ntap 2.95 3.3                 # the right arrow\n"
                            "wait 10\n"
                            "tap 2.95 3.3                 # again: there is no third page\n"
                            "wait 10\n"
                            "dump " + File("second.json") +
                            "\ndrag 2.75 -1.35 0.5 -4.2 20   # the beanie off the lowest shelf, onto the floor\n"
                            "wait 90\n"
                            "tap 1.95 3.3                 # the left arrow\n"
                            "wait 10\n",
                        "Room2");
  ASSERT_FALSE(end.is_discarded());
  const json first = ReadDump("first.json"), second = ReadDump("second.json");
  ASSERT_FALSE(first.is_discarded());
  ASSERT_FALSE(second.is_discarded());

  EXPECT_EQ(Page(first), 0);
  EXPECT_TRUE(Shown(first, "R2_Tshirt_Red"));
  EXPECT_FALSE(Shown(first, "R2_Hat_Beanie")) << "the second page starts hidden";

  EXPECT_EQ(Page(second), 1) << "the arrow stops at the last page";
  EXPECT_FALSE(Shown(second, "R2_Tshirt_Red"));
  EXPECT_TRUE(Shown(second, "R2_Hat_Cap"));

  EXPECT_EQ(Page(end), 0);
  EXPECT_TRUE(Shown(end, "R2_Tshirt_Red"));
  EXPECT_FALSE(Shown(end, "R2_Hat_Cap")) << "the cap stays on its page";
  EXPECT_TRUE(Shown(end, "R2_Hat_Beanie")) << "the beanie left the page for the floor";

  const json again = Play("", "Room2");
  ASSERT_FALSE(again.is_discarded());
  EXPECT_EQ(Page(again), 0);
  EXPECT_TRUE(Shown(again, "R2_Hat_Beanie")) << "still on the floor after a restart";
  EXPECT_EQ(Parent(again, "R2_Hat_Beanie"), "");
  EXPECT_NEAR((*Named(again, "R2_Hat_Beanie"))["position"][0].get<float>(), 0.5f, 0.1f);
  EXPECT_FALSE(Shown(again, "R2_Hat_Cap"));
  EXPECT_EQ(Parent(again, "R2_Hat_Cap"), "R2_ClothesShelf_2_4");
}

}  // namespace
