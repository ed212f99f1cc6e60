// Save files damaged on disk (by a full disk, a bad copy or mischief) never stop the game: it
// starts, plays on with the defaults, keeps the damaged file aside and writes sound files again.
#include "cli_fixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A lamp switched, a cup carried and let go, the radio turned on.
constexpr const char* kPlay =
    "wait 2\n"
    "tap -7.3 -1.0\n"
    "wait 5\n"
    "drag 2.3 -3.6 0.0 -4.2 20\n"
    "wait 90\n"
    "tap 7.5 -2.8\n"
    "wait 5\n";

struct Damage {
  const char* name;
  const char* file;  // under the data folder
  std::function<void(const fs::path&)> apply;
  const char* logged;  // what the log says of it
  bool keptAside;      // a copy of the file is kept to look at
};

json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in, nullptr, false);
}

void WriteJson(const fs::path& p, const json& j) { std::ofstream(p) << j.dump(1); }

void Edit(const fs::path& p, const std::function<void(json&)>& change) {
  json j = ReadJson(p);
  change(j);
  WriteJson(p, j);
}

const Damage kDamages[] = {
    {"ProgressNestedAHundredThousandDeep", "SaveFile.kvs",
     [](const fs::path& p) { std::ofstream(p) << "{\"Hearts\":" << std::string(100000, '[') << std::string(100000, ']') << "}"; },
     "SaveFile.kvs\" nests deeper", true},
    {"RoomStepsLargerThanAnySaveFile", "Deleteable/Sandbox_AnimId.save",
     [](const fs::path& p) { std::ofstream(p) << "{\"SB_Radio\":\"" << std::string(5u << 20, 'x') << "\"}"; },
     "Sandbox_AnimId.save\" is larger", true},
    {"ACupMovedBeyondAnyRoom", "Deleteable/Sandbox_Transform.save",
     [](const fs::path& p) {
       Edit(p, [](json& j) { j["Cup_3"]["localPosition"] = {2147483647.0, -4.2, 0.0}; });
     },
     "\"Cup_3\" in \"Deleteable/Sandbox_Transform.save\" has the wrong type", true},
    {"AQuestDateOfNoDay", "Quest.save",
     [](const fs::path& p) { Edit(p, [](json& j) { j["QuestDate"] = std::numeric_limits<int64_t>::min(); }); },
     "is no date; a new day is dealt", false},
    {"ARadioStepPastItsStates", "Deleteable/Sandbox_AnimId.save",
     [](const fs::path& p) { Edit(p, [](json& j) { j["SB_Radio"] = std::numeric_limits<int32_t>::max(); }); },
     "SB_Radio: saved animation step 2147483647 is outside the 2 states", false},
};

class DamagedSave : public pt::test::GameRun, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSave, TheGameStartsAndPlaysOnAndKeepsTheDamageAside) {
  const Damage& d = GetParam();
  ASSERT_FALSE(Play(kPlay).is_discarded());
  const fs::path data = m_dir / "data";
  ASSERT_TRUE(fs::exists(data / d.file)) << "the first run wrote " << d.file;
  d.apply(data / d.file);

  const json again = Play(kPlay);
  ASSERT_FALSE(again.is_discarded()) << "the game ran to its end";
  const json* cup = Named(again, "Cup_3");
  ASSERT_NE(cup, nullptr);
  EXPECT_LT(std::abs((*cup)["position"][0].get<float>()), 100.0f) << "the cup is in the room";
  EXPECT_EQ(fs::exists(data / (std::string(d.file) + ".corrupt")), d.keptAside) << "the damage is kept to look at";
  std::stringstream err;
  err << std::ifstream(File("err.txt")).rdbuf();
  EXPECT_NE(err.str().find(d.logged), std::string::npos) << "the log says so:\n" << err.str().substr(0, 2000);

  // Every file the game holds now reads back whole, and a third start logs no damage.
  const json third = Play(kPlay);
  ASSERT_FALSE(third.is_discarded());
  std::stringstream err3;
  err3 << std::ifstream(File("err.txt")).rdbuf();
  EXPECT_EQ(err3.str().find(d.logged), std::string::npos) << err3.str().substr(0, 2000);
  EXPECT_EQ(err3.str().find("kept aside"), std::string::npos) << err3.str().substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(Saves, DamagedSave, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
