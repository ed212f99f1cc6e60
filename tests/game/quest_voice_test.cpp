// Quests a child who cannot read can follow: every quest of the catalogue has a spoken clip of
// its own, the radio quests' icons are the very radios of their rooms, and in the game the quest
// dialog opens on the picture of the thing to find and reads the quest out, through the audio
// manager, unless the player's sound flag is off.
#include "cli_fixture.h"
#include "game/scene_data.h"
#include "platform/audio/audio_system.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using namespace pt::test::scene_data;

TEST(QuestVoices, EveryQuestOfTheCatalogueHasAClipOfItsOwn) {
  const std::map<int, json> catalogue = Catalogue();
  ASSERT_GE(catalogue.size(), 70u);
  std::map<std::string, int> spokenBy;
  for (const auto& [id, info] : catalogue) {
    const std::string voice = info.value("voice", "");
    ASSERT_FALSE(voice.empty()) << "quest " << id << " has no voice";
    EXPECT_TRUE(spokenBy.emplace(voice, id).second) << "quests " << id << " and " << spokenBy[voice] << " share a voice";
    const fs::path clip = kAssets / "sounds" / (voice + ".ogg");
    const std::optional<double> length = pt::ReadOggLength(clip.string());
    ASSERT_TRUE(length.has_value()) << clip << " is missing or no OGG Vorbis";
    // Long enough to say something, short enough to be a sentence.
    EXPECT_GT(*length, 1.0) << voice;
    EXPECT_LT(*length, 8.0) << voice;
  }
}

// The sprite a scene object that carries the quest draws (its SpriteRenderer's), searched through
// the scene's tree; "" when none does.
std::string PictureOfQuestThing(const json& node, int quest) {
  const Resolved r = Resolve(node);
  for (const json& c : r.components)
    if (c.value("m_questIdentity", -1) == quest)
      if (const json* renderer = ComponentOf(r.components, "SpriteRenderer")) return renderer->value("sprite", "");
  for (const json& child : r.children)
    if (std::string s = PictureOfQuestThing(child, quest); !s.empty()) return s;
  return "";
}

struct RadioQuest {
  const char* name;
  int quest;
  const char* room;
};

class RadioIcon : public ::testing::TestWithParam<RadioQuest> {};

TEST_P(RadioIcon, IsTheRoomsOwnRadio) {
  const RadioQuest& q = GetParam();
  const json scene = ReadJson(kAssets / "scenes" / (std::string(q.room) + ".json"));
  std::string picture;
  for (const json& node : scene["objects"])
    if (picture.empty()) picture = PictureOfQuestThing(node, q.quest);
  ASSERT_FALSE(picture.empty()) << "no radio of quest " << q.quest << " in " << q.room;

  const json table = ReadJson(kAssets / "sprites" / "sprites.json");
  const std::string icon = Catalogue()[q.quest].value("icon", "");
  ASSERT_TRUE(table.contains(icon)) << icon;
  const json& entry = table[icon];
  ASSERT_TRUE(entry.contains("parts")) << icon << " is not drawn from the room's picture";
  EXPECT_EQ(entry["parts"][0]["sprite"], picture);
}

INSTANTIATE_TEST_SUITE_P(Town, RadioIcon,
                         ::testing::Values(RadioQuest{"Red", 0, "Room1"}, RadioQuest{"Green", 65, "Room4"},
                                           RadioQuest{"Grey", 146, "Room8"}),
                         [](const ::testing::TestParamInfo<RadioQuest>& info) { return std::string(info.param.name); });

TEST(QuestVoices, TheEaterysRadioIsRed) {
  const json table = ReadJson(kAssets / "sprites" / "sprites.json");
  ASSERT_TRUE(table.contains("R1_Radio"));
  std::string body;
  for (const json& p : table["R1_Radio"]["parts"]) {
    const std::string part = p["sprite"];
    if (part.size() > 5 && part.compare(part.size() - 5, 5, ".Body") == 0) body = part;
  }
  ASSERT_FALSE(body.empty()) << "the radio has no body";
  const std::string fill = table[body]["fill"];
  // Red: far more red than green or blue.
  const int red = std::stoi(fill.substr(1, 2), nullptr, 16), green = std::stoi(fill.substr(3, 2), nullptr, 16),
            blue = std::stoi(fill.substr(5, 2), nullptr, 16);
  EXPECT_GT(red, 2 * green) << fill;
  EXPECT_GT(red, 2 * blue) << fill;
}

// The free room entered from the map the way a child does, its first quest's bubble tapped.
class QuestDialogRun : public pt::test::GameRun {
 protected:
  static constexpr const char* kEnter = "wait 5\ntap -6.3 -1.95\nwaitsec 7\n";

  // Deals the day once; each later run starts again from the data of that moment.
  void SetUp() override {
    GameRun::SetUp();
    ASSERT_FALSE(Play("", "Map").is_discarded());
    fs::copy(File("data"), File("dealt"), fs::copy_options::recursive);
  }
  void Restart() {
    fs::remove_all(File("data"));
    fs::copy(File("dealt"), File("data"), fs::copy_options::recursive);
  }
  // Sets the player's stored sound flag.
  void StoreSoundFlag(bool on) {
    json kvs = ReadJson(File("data/SaveFile.kvs"));
    ASSERT_TRUE(kvs.is_object());
    kvs["IS_SOUND_ON"] = on;
    std::ofstream(File("data/SaveFile.kvs")) << kvs.dump(1, '\t');
  }
  // Where the bubble hangs once the room is entered, and the quest it shows.
  std::pair<json, std::string> Bubble() {
    const json d = Play(kEnter, "Map");
    const json* bubble = Named(d, "QuestBubble");
    if (!bubble) return {json(), ""};
    return {(*bubble)["position"], (*bubble)["state"]["QuestBubble"]["icon"].get<std::string>()};
  }
  // Enters, taps the bubble at `at` and returns the dump a little later.
  json OpenDialog(const json& at) {
    return Play(std::string(kEnter) + "tap " + at[0].dump() + " " + at[1].dump() + "\nwait 6\n", "Map");
  }
};

TEST_F(QuestDialogRun, TheDialogShowsTheThingAndReadsTheQuestOut) {
  const auto [at, icon] = Bubble();
  ASSERT_TRUE(at.is_array()) << "no bubble";
  std::string voice;
  for (const auto& [id, info] : Catalogue())
    if (info["icon"] == icon) voice = info["voice"];
  ASSERT_FALSE(voice.empty()) << icon;

  Restart();
  const json d = OpenDialog(at);
  const json* dialog = Named(d, "Popup_QuestInfo");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE((*dialog)["active"].get<bool>()) << "the tap opens the dialog";
  EXPECT_EQ((*dialog)["state"]["QuestPopup"]["picture"], icon);
  const json* audio = Named(d, "AudioManager");
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ((*audio)["state"]["AudioManager"]["voice"], voice);

  Restart();
  StoreSoundFlag(false);
  const json quiet = OpenDialog(at);
  ASSERT_TRUE((*Named(quiet, "Popup_QuestInfo"))["active"].get<bool>());
  EXPECT_EQ((*Named(quiet, "AudioManager"))["state"]["AudioManager"]["voice"], "") << "the sound flag is off";
}

}  // namespace
