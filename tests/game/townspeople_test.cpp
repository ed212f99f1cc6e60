// The town's people as the committed templates and scenes give them: every look differs from
// every other in hair and clothes and the looks differ in skin and size; nobody in the town shares
// a look with anyone else, and a name says who it is
// (a mum or a girl is female, a boy male, a room's grown-up taller than its children).
#include "game/scene_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using namespace pt::test::scene_data;

const std::string kCharacters = "Prefabs/Characters/";

// What a look is made of, read from its template and its rig.
struct Look {
  std::string skin;     // the body's picture, one per skin tone
  std::string hair;     // the first hair model's front picture
  std::string clothes;  // the outfit worn from the start
  double height = 0;    // the body collider's height
  bool male = false;
};

// The skin picture of a rig: the "Body" slot's attachment.
std::string SkinOf(const std::string& skeleton) {
  const json rig = ReadJson(kAssets / skeleton);
  for (const json& skin : rig.value("skins", json::array()))
    for (const json& a : skin.value("attachments", json::array()))
      if (a.value("slot", "") == "Body") return a.value("sprite", "");
  return "";
}

std::map<std::string, Look> Looks() {
  std::map<std::string, Look> out;
  for (const auto& entry : fs::directory_iterator(kAssets / "Prefabs" / "Characters")) {
    const json t = ReadJson(entry.path());
    if (!t.is_object()) continue;
    Look look;
    if (const json* c = ComponentOf(t["components"], "CharacterObj")) {
      look.clothes = c->value("currentClothes", "");
      look.male = c->value("is_Male", false);
      const json hair = c->value("currentHairSprite", json::array());
      if (!hair.empty()) look.hair = hair[0]["hairSprite"][0].get<std::string>();
    }
    if (const json* box = ComponentOf(t["components"], "BoxCollider2D")) look.height = (*box)["size"][1].get<double>();
    for (const json& child : t.value("children", json::array())) {
      const json components = child.value("components", json::array());
      if (const json* anim = ComponentOf(components, "SkeletonAnimation")) look.skin = SkinOf(anim->value("skeletonData", ""));
    }
    out[entry.path().stem().string()] = look;
  }
  return out;
}

// One townsperson of a room: its name and the look (template) it is made from.
struct Person {
  std::string name;
  std::string look;
};

// The people a room's scene places, wherever they stand in its tree.
void CollectPeople(const json& node, std::vector<Person>& out) {
  const std::string tmpl = node.value("template", "");
  if (tmpl.rfind(kCharacters, 0) == 0) out.push_back({node.value("name", ""), tmpl.substr(kCharacters.size())});
  for (const json& child : node.value("children", json::array())) CollectPeople(child, out);
}

std::vector<Person> PeopleOf(const std::string& room) {
  std::vector<Person> out;
  const json scene = ReadJson(kAssets / "scenes" / (room + ".json"));
  for (const json& node : scene.value("objects", json::array())) CollectPeople(node, out);
  return out;
}

// What a townsperson's name says it is: "R5_Mum" -> "Mum".
std::string RoleOf(const std::string& name) { return name.substr(name.find('_') + 1); }

const std::set<std::string> kGrownUps = {"Cook", "Tailor", "Teacher", "Seller", "Mum", "Doctor", "Mechanic", "Fisher"};
const std::vector<std::string> kRooms = {"Room1", "Room2", "Room3", "Room4", "Room5", "Room6", "Room7", "Room8"};

TEST(TownLooks, EveryLookHasHairAndClothesOfItsOwnAndTheTownVariesInSkinAndSize) {
  const std::map<std::string, Look> looks = Looks();
  ASSERT_GE(looks.size(), 8u);
  std::map<std::string, std::string> hairOf, clothesOf;
  std::set<std::string> skins;
  std::set<double> heights;
  for (const auto& [name, look] : looks) {
    EXPECT_FALSE(look.skin.empty() || look.hair.empty() || look.clothes.empty()) << name << " is not all there";
    EXPECT_TRUE(hairOf.emplace(look.hair, name).second) << name << " has the hair of " << hairOf[look.hair];
    EXPECT_TRUE(clothesOf.emplace(look.clothes, name).second) << name << " wears the clothes of " << clothesOf[look.clothes];
    skins.insert(look.skin);
    heights.insert(look.height);
  }
  EXPECT_GE(skins.size(), 5u) << "skin tones";
  EXPECT_GE(heights.size(), 6u) << "sizes";
  // The smallest is a toddler, well under every other child.
  std::vector<double> sorted(heights.begin(), heights.end());
  EXPECT_LT(sorted[0], 0.85 * sorted[1]);
}

TEST(TownLooks, EveryoneInTheTownHasALookOfTheirOwn) {
  std::map<std::string, std::string> wornBy;
  int grownUps = 0;
  for (const std::string& room : kRooms)
    for (const Person& p : PeopleOf(room)) {
      EXPECT_TRUE(wornBy.emplace(p.look, p.name).second) << p.name << " looks like " << wornBy[p.look];
      grownUps += int(kGrownUps.count(RoleOf(p.name)));
    }
  EXPECT_GE(grownUps, int(kRooms.size())) << "every room has a grown-up";
}

class RoomPeople : public ::testing::TestWithParam<std::string> {};

TEST_P(RoomPeople, EachHasALookOfTheirOwnThatFitsTheirName) {
  const std::map<std::string, Look> looks = Looks();
  const std::vector<Person> people = PeopleOf(GetParam());
  ASSERT_GE(people.size(), 2u);
  std::map<std::string, std::string> wornBy;
  double tallestChild = 0, shortestGrownUp = 1e9;
  for (const Person& p : people) {
    ASSERT_TRUE(looks.count(p.look)) << p.name << ": no look " << p.look;
    EXPECT_TRUE(wornBy.emplace(p.look, p.name).second) << p.name << " looks like " << wornBy[p.look];
    const Look& look = looks.at(p.look);
    const std::string role = RoleOf(p.name);
    if (role == "Mum" || role == "Girl") {
      EXPECT_FALSE(look.male) << p.name << " is a " << p.look;
    }
    if (role == "Boy") {
      EXPECT_TRUE(look.male) << p.name << " is a " << p.look;
    }
    if (role == "Girl" || role == "Boy") tallestChild = std::max(tallestChild, look.height);
    if (kGrownUps.count(role)) shortestGrownUp = std::min(shortestGrownUp, look.height);
  }
  EXPECT_GT(shortestGrownUp, tallestChild) << "a grown-up of " << GetParam() << " is no taller than its children";
}

INSTANTIATE_TEST_SUITE_P(Town, RoomPeople, ::testing::ValuesIn(kRooms),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
