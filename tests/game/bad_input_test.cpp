// What a damaged save or a data folder that cannot be written does to a run of the real program:
// a balance out of range is mended and logged, never shown; a folder that keeps nothing is told
// to the player once, with a small icon, and the game plays on.
#include "cli_fixture.h"
#include "fixtures/case_name.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using json = nlohmann::json;

class BadInput : public pt::test::GameRun {
 protected:
  std::string Log() const {
    std::stringstream err;
    err << std::ifstream(File("err.txt")).rdbuf();
    return err.str();
  }
  static std::string Shown(const json& d) { return (*Named(d, "Bar"))["state"]["Heart"]["shown"]; }
};

struct SavedHearts {
  const char* label;
  const char* stored;  // the JSON of "Hearts" in the save
  int balance;
  bool logged;
};

class SavedBalance : public BadInput, public ::testing::WithParamInterface<SavedHearts> {};

TEST_P(SavedBalance, IsBroughtIntoRangeLoggedAndSavedSo) {
  const SavedHearts& c = GetParam();
  std::filesystem::create_directories(File("data"));
  std::ofstream(File("data/SaveFile.kvs")) << R"({"FIRST_TIME_PLAY": true, "Hearts": )" << c.stored << "}";
  const json d = Play("wait 10\ndump " + File("room.json") + "\n", "Room5");
  const json room = ReadDump("room.json");
  ASSERT_FALSE(room.is_discarded());
  EXPECT_EQ((*Named(room, "DataManager"))["state"]["DataManager"]["hearts"], c.balance);
  EXPECT_EQ(Shown(room), std::to_string(c.balance)) << "the counter shows the mended balance";
  EXPECT_EQ(Log().find("hearts, outside 0..") != std::string::npos, c.logged) << Log();
  std::ifstream saved(File("data/SaveFile.kvs"));
  const json file = json::parse(saved, nullptr, false);
  ASSERT_FALSE(file.is_discarded());
  EXPECT_EQ(file["Hearts"], c.balance) << "the next launch reads it mended";
}

INSTANTIATE_TEST_SUITE_P(Saves, SavedBalance,
                         ::testing::Values(SavedHearts{"below zero", "-50", 0, true},
                                           SavedHearts{"far below zero", "-2147483648", 0, true},
                                           SavedHearts{"above the most", "5000000", 999999, true},
                                           SavedHearts{"at the most", "999999", 999999, false},
                                           SavedHearts{"none at all", "0", 0, false}),
                         [](const auto& info) { return pt::test::CaseName(info.param.label); });

TEST_F(BadInput, AFolderThatKeepsNothingIsToldOnScreenOnceAndThePlayGoesOn) {
  // A file where the data folder should be: nothing can be written under it.
  std::ofstream(File("data")) << "not a folder";
  // A pause writes everything and waits for the disk, so the failure is known by the next frame
  // however busy the machine is.
  const json d = Play("wait 5\n"
                      "pause\n"
                      "resume\n"
                      "wait 5\n"
                      "dump " + File("first.json") + "\n"
                      "tap 0 -2                     # play on\n"
                      "scene Room5\n"
                      "wait 30\n"
                      "dump " + File("again.json") + "\n"
                      "waitsec 11\n"
                      "dump " + File("later.json") + "\n",
                      "Room5");
  auto trouble = [&](const char* name) {
    const json dump = ReadDump(name);
    EXPECT_FALSE(dump.is_discarded()) << name;
    return dump.is_discarded() ? json() : (*Named(dump, "SaveTrouble"))["state"]["SaveTrouble"];
  };
  EXPECT_EQ(trouble("first.json")["showing"], true);
  EXPECT_EQ(trouble("again.json")["showing"], true) << "a new room keeps the icon";
  EXPECT_EQ(trouble("later.json")["showing"], false) << "it goes after a while";
  EXPECT_EQ(trouble("later.json")["told"], true);
  const std::string log = Log();
  size_t told = 0;
  for (size_t at = log.find("save trouble icon"); at != std::string::npos; at = log.find("save trouble icon", at + 1))
    ++told;
  EXPECT_EQ(told, 1u) << "once: " << log;
}

}  // namespace
