// Every picture a template names is in the sprite table: a template whose pictures were lost (a
// tool's sprites dropped from the table) would draw as the missing-picture box wherever a room or
// the bag made it, although no scene names it yet.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

const fs::path kAssets = PLAYTOWN_ASSETS_DIR;

void Pictures(const json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      if ((key == "sprite" || key == "spritesToSwitch") && value.is_string() && !value.get<std::string>().empty())
        out.insert(value.get<std::string>());
      Pictures(value, out);
    }
  } else if (j.is_array()) {
    for (const json& e : j) Pictures(e, out);
  }
}

TEST(TemplatePictures, EveryPictureATemplateNamesIsInTheSpriteTable) {
  std::ifstream tableFile(kAssets / "sprites" / "sprites.json");
  const json table = json::parse(tableFile, nullptr, false);
  ASSERT_TRUE(table.is_object());
  int templates = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets / "Prefabs")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const json t = json::parse(in, nullptr, false);
    ASSERT_FALSE(t.is_discarded()) << entry.path();
    ++templates;
    std::set<std::string> pictures;
    Pictures(t, pictures);
    for (const std::string& p : pictures)
      EXPECT_TRUE(table.contains(p)) << fs::relative(entry.path(), kAssets) << " names the picture " << p
                                     << ", which the sprite table lacks";
  }
  EXPECT_GT(templates, 0);
}

}  // namespace
