// The save store: typed values round-trip through the files, failures fall back to defaults and
// keep the bad file aside, names cannot leave the data folder, and the writer thread replaces
// files atomically while the game keeps writing.
#include "platform/save/save_store.h"

#include "fixtures/case_name.h"
#include "fixtures/engine_fixture.h"
#include "platform/engine/log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pt::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The numbers have gaps, so a store that kept an enumerator's position (2 for Sleepy) instead of
// its value (7) would not give Sleepy back.
enum class Mood { Calm = 0, Happy = 3, Sleepy = 7 };

// A record type of the game's own, stored through its to_json/from_json.
struct Pet {
  std::string name;
  int legs = 0;
  // Lets EXPECT_EQ compare whole pets, so a field added here is part of the round-trip check as
  // soon as to_json and from_json carry it.
  bool operator==(const Pet&) const = default;
};
// Both conversions must stay free functions in Pet's own namespace: the JSON library finds them by
// argument lookup.
void to_json(json& j, const Pet& p) { j = json{{"name", p.name}, {"legs", p.legs}}; }
// A missing key makes at() throw, and a value of another type makes get_to() throw. The name is
// assigned first, so after a throw on the legs the pet is half filled and must not be used.
void from_json(const json& j, Pet& p) {
  j.at("name").get_to(p.name);
  j.at("legs").get_to(p.legs);
}

// Binary mode keeps the bytes exactly as they are on disk, which the comparisons of damaged files
// need. A missing file gives an empty string, the same as an empty one, so a test that cares about
// the difference asks fs::exists.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Puts a file in place behind the store's back, creating its folder and replacing what was there.
// The stream is a temporary, so it is closed and its text flushed by the end of the statement; the
// next line may already read the file.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Every file under `dir` whose name ends with `suffix`.
std::vector<std::string> FilesEndingWith(const fs::path& dir, const std::string& suffix) {
  std::vector<std::string> out;
  std::error_code ec;
  // A folder that does not exist sets the error code, the loop is skipped and the list comes back
  // empty.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().string();
    // The length test comes first because the subtraction is unsigned: a one-letter name against
    // ".tmp" would give 1 - 4, wrap to a huge position and make compare throw.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(name);
  }
  return out;
}

// Gives each test a temporary folder of its own and a store working in the "data" folder below it.
// Tests talk to the store through Store(), look at the disk through FileJson() or ReadText(), and
// use Restart() to prove that a value came from disk and not from the store's memory.
class SaveStoreTest : public ::testing::Test {
 protected:
  SaveStoreTest() {
    // The captured log is shared by the tests in the process; without this, errors from an earlier
    // test would count in this one's ErrorCount().
    log::ClearCaptured();
    // mkdtemp overwrites the six X in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "playtown-save-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) m_root = made;
    // The data folder itself is not created here. A fresh installation is tested by checking that
    // it still does not exist after reads.
    m_store = std::make_unique<SaveStore>(DataDir().string());
  }
  ~SaveStoreTest() override {
    // The store goes before its folder, so that it cannot write into the folder while that is
    // being removed.
    m_store.reset();
    std::error_code ec;
    // The error code overload does not throw for file system errors, which matters in a
    // destructor. An empty root means no folder was made, and then nothing is removed.
    if (!m_root.empty()) fs::remove_all(m_root, ec);
  }
  fs::path DataDir() const { return m_root / "data"; }
  SaveStore& Store() { return *m_store; }
  // A fresh store on the same folder, as after a restart.
  SaveStore& Restart() {
    // The old store is destroyed before the new one is made. A plain assignment would build the
    // new one first and have two stores on one folder for a moment. References taken earlier from
    // Store() or Restart() dangle after this.
    m_store.reset();
    m_store = std::make_unique<SaveStore>(DataDir().string());
    return *m_store;
  }
  // Reads the disk and not the store, so changes have to be flushed first. A missing file reads as
  // empty text, which the parser rejects with an exception, and the test fails.
  json FileJson(const std::string& file) const { return json::parse(ReadText(DataDir() / file)); }

  // Lies one level above the data folder, so a name that got out through "../" would land here,
  // where a test can see it and the destructor cleans it up.
  fs::path m_root;
  std::unique_ptr<SaveStore> m_store;
};

// --- values ----------------------------------------------------------------------------------------

TEST_F(SaveStoreTest, EveryStoredTypeComesBackAfterARestart) {
  TransformRecord tr;
  // These fractions are exact in binary, so the values read back can be compared with == and no
  // tolerance. The mirrored x scale of -1 has to survive as well.
  tr.localPosition = {1.5f, -2.0f, 3.25f};
  tr.localRotation = glm::quat(0.5f, 0.5f, 0.5f, 0.5f);
  tr.localScale = {-1.0f, 2.0f, 1.0f};
  tr.parent = "Bus";
  const std::array<bool, 8> flags{true, false, true, true, false, false, true, false};
  // The empty text at the end must come back as an element; losing it would make the list one
  // shorter.
  const std::vector<std::string> texts{"Cup", "Hat", ""};
  const std::map<std::string, std::string> dict{{"Room1", "a"}, {"Room2", "b"}};

  Store().Save("bool", true);
  // The smallest int32, written as a subtraction because 2147483648 alone does not fit an int.
  Store().Save("int", int32_t{-2147483647 - 1});
  // Save takes the file last. Saves without one go to SaveFile.kvs, so this test spreads its keys
  // over several files, two of them in a subfolder.
  Store().Save("mood", Mood::Sleepy, "Other.save");
  Store().Save("text", "hello \"town\"");
  // Far beyond the range of an int32, so it comes back only if the full 64-bit integer is kept.
  Store().Save("ticks", int64_t{638400000000000000});
  Store().Save("flags", flags, "Deleteable/Room1_State.save");
  Store().Save("texts", texts);
  Store().Save("dict", dict);
  Store().Save("tr", tr, "Deleteable/Room1_Transform.save");
  Store().Save("pet", Pet{"Rex", 4});
  // The new store knows only what is on disk, so everything has to be written before the restart.
  ASSERT_TRUE(Store().Flush());

  SaveStore& s = Restart();
  EXPECT_EQ(s.Load("bool", false), true);
  EXPECT_EQ(s.Load("int", int32_t{0}), -2147483647 - 1);
  // Load takes the file second and the default last, unlike Save. With two arguments the second
  // one is the default, even when it is a text, as in the Load of "text" below.
  EXPECT_EQ(s.Load("mood", "Other.save", Mood::Calm), Mood::Sleepy);
  EXPECT_EQ(s.Load("text", ""), "hello \"town\"");
  EXPECT_EQ(s.Load("ticks", int64_t{0}), 638400000000000000);
  EXPECT_EQ(s.Load("flags", "Deleteable/Room1_State.save", std::array<bool, 8>{}), flags);
  EXPECT_EQ(s.Load("texts", std::vector<std::string>{}), texts);
  EXPECT_EQ(s.Load("dict", std::map<std::string, std::string>{}), dict);
  EXPECT_EQ(s.Load("pet", Pet{}), (Pet{"Rex", 4}));
  const TransformRecord back = s.Load("tr", "Deleteable/Room1_Transform.save", TransformRecord{});
  EXPECT_EQ(back.localPosition, tr.localPosition);
  EXPECT_EQ(back.localRotation, tr.localRotation);
  EXPECT_EQ(back.localScale, tr.localScale);
  EXPECT_EQ(back.parent, "Bus");
  // The count runs from the fixture's constructor, so it covers the saves, the flush and the loads
  // of both stores.
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
  // The record's property names are the ones other tools read.
  const json stored = FileJson("Deleteable/Room1_Transform.save").at("tr");
  for (const char* name : {"localPosition", "localRotation", "localScale", "parent"}) EXPECT_TRUE(stored.contains(name)) << name;
}

TEST_F(SaveStoreTest, SaveReplacesAndDeleteKeyRemoves) {
  Store().Save("Hearts", 10);
  Store().Save("Hearts", 20);
  EXPECT_EQ(Store().Load("Hearts", 0), 20);
  EXPECT_TRUE(Store().KeyExists("Hearts"));
  Store().DeleteKey("Hearts");
  EXPECT_FALSE(Store().KeyExists("Hearts"));
  // A default other than the values saved before shows that neither 10 nor 20 is left behind.
  EXPECT_EQ(Store().Load("Hearts", 2500), 2500);
  // Deleting from a missing file does not make it.
  Store().DeleteKey("x", "Never.save");
  ASSERT_TRUE(Store().Flush());
  // Asked of the store and then of the disk, since an empty file could linger in either.
  EXPECT_FALSE(Store().FileExists("Never.save"));
  EXPECT_FALSE(fs::exists(DataDir() / "Never.save"));
  // Hearts was only ever deleted in memory until the flush; the restart shows that the deletion
  // itself reached the disk.
  EXPECT_FALSE(Restart().KeyExists("Hearts"));
}

TEST_F(SaveStoreTest, LoadIntoWritesTheTransformBack) {
  Engine engine;
  GameObject* go = engine.CreateGameObject("Cup");
  TransformRecord tr;
  tr.localPosition = {4.0f, 5.0f, 0.0f};
  tr.localScale = {2.0f, 2.0f, 1.0f};
  Store().Save("Cup", tr, "Deleteable/Room3_Transform.save");
  ASSERT_TRUE(Store().LoadInto("Cup", "Deleteable/Room3_Transform.save", go->GetTransform()));
  EXPECT_EQ(go->GetTransform().LocalPosition(), tr.localPosition);
  EXPECT_EQ(go->GetTransform().LocalScale(), tr.localScale);
  // Nothing stored: the object stays as it is.
  go->GetTransform().SetLocalPosition({9.0f, 9.0f, 0.0f});
  EXPECT_FALSE(Store().LoadInto("Plate", "Deleteable/Room3_Transform.save", go->GetTransform()));
  EXPECT_EQ(go->GetTransform().LocalPosition(), glm::vec3(9.0f, 9.0f, 0.0f));
  // The record of a child names its parent.
  GameObject* bus = engine.CreateGameObject("Bus");
  go->GetTransform().SetParent(&bus->GetTransform());
  // The parent is recorded by the object's name, not by its path or an identifier.
  EXPECT_EQ(TransformRecord::Of(go->GetTransform()).parent, "Bus");
}

TEST_F(SaveStoreTest, ReadsSeeWritesBeforeAnyFlush) {
  Store().Save("Hearts", 42);
  Store().Save("Cup", true, "Deleteable/Room1_State.save");
  // The three questions are answered from the changes held in memory. They must not cause a
  // hand-off themselves, which the missing file at the end proves.
  EXPECT_EQ(Store().Load("Hearts", 0), 42);
  EXPECT_TRUE(Store().FileExists("Deleteable/Room1_State.save"));
  EXPECT_TRUE(Store().KeyExists("Cup", "Deleteable/Room1_State.save"));
  // Nothing has been handed to the writer yet.
  EXPECT_FALSE(fs::exists(DataDir() / "SaveFile.kvs"));
}

// --- failures --------------------------------------------------------------------------------------

TEST_F(SaveStoreTest, AFreshInstallationReadsDefaults) {
  EXPECT_EQ(Store().Load("Hearts", 2500), 2500);
  // The default is true, so a store that answered a missing bool with false would be noticed.
  EXPECT_EQ(Store().Load("IS_SOUND_ON", true), true);
  EXPECT_EQ(Store().Load("MapRoom", "Quest.save", std::vector<std::string>{"Room5"}), std::vector<std::string>{"Room5"});
  // TryLoad tells "nothing stored" apart from a stored value that happens to equal the default.
  EXPECT_FALSE(Store().TryLoad<int>("Hearts").has_value());
  EXPECT_FALSE(Store().KeyExists("Hearts"));
  EXPECT_FALSE(Store().FileExists("SaveFile.kvs"));
  ASSERT_TRUE(Store().Flush());
  EXPECT_FALSE(fs::exists(DataDir())) << "reading alone writes nothing";
  EXPECT_EQ(log::ErrorCount(), 0);
}

struct WrongTypeCase {
  const char* label;
  // Stores a value under "k" in the default file. The test looks for that key in the copy kept
  // aside, so a new case has to use the same one.
  std::function<void(SaveStore&)> save;
  // Reads "k" as another type and returns true when the default came back. It is called twice per
  // case, so it must not change anything itself.
  std::function<bool(SaveStore&)> loadGivesDefault;
};

TEST_F(SaveStoreTest, AValueOfTheWrongTypeGivesTheDefaultAndKeepsTheFileAside) {
  // Neither direction between bool and int converts, and 5'000'000'000 is refused as an int32
  // because it exceeds 2147483647, where a silent cut would give some other number. The half
  // transform has a valid position but no rotation or scale, and the whole record falls back to
  // its defaults.
  const std::vector<WrongTypeCase> cases = {
      {"int read as text", [](SaveStore& s) { s.Save("k", 5); }, [](SaveStore& s) { return s.Load("k", "d") == "d"; }},
      {"bool read as int", [](SaveStore& s) { s.Save("k", true); }, [](SaveStore& s) { return s.Load("k", -1) == -1; }},
      {"int read as bool", [](SaveStore& s) { s.Save("k", 1); }, [](SaveStore& s) { return s.Load("k", false) == false; }},
      {"int64 beyond int32", [](SaveStore& s) { s.Save("k", int64_t{5'000'000'000}); },
       [](SaveStore& s) { return s.Load("k", int32_t{7}) == 7; }},
      {"text read as list", [](SaveStore& s) { s.Save("k", "a"); },
       [](SaveStore& s) { return s.Load("k", std::vector<std::string>{"x"}) == std::vector<std::string>{"x"}; }},
      {"list of ints read as texts", [](SaveStore& s) { s.Save("k", std::vector<int>{1, 2}); },
       [](SaveStore& s) { return s.Load("k", std::vector<std::string>{}).empty(); }},
      {"half a transform", [](SaveStore& s) { s.Save("k", json{{"localPosition", {1, 2, 3}}}); },
       [](SaveStore& s) { return s.Load("k", TransformRecord{}).localScale == glm::vec3(1.0f); }},
      // A position no room reaches would overflow the sorting order computed from it.
      {"a transform far outside any room",
       [](SaveStore& s) {
         // Rotation and scale are well formed here, so the position alone causes the refusal.
         s.Save("k", json{{"localPosition", {2147483647, 0, 0}}, {"localRotation", {1, 0, 0, 0}}, {"localScale", {1, 1, 1}}});
       },
       [](SaveStore& s) { return s.Load("k", TransformRecord{}).localPosition == glm::vec3(0.0f); }},
      {"a transform scaled past any room",
       [](SaveStore& s) {
         // 1e30 still fits a float, so it is not the conversion that fails: the scale is refused
         // for its size.
         s.Save("k", json{{"localPosition", {1, 2, 0}}, {"localRotation", {1, 0, 0, 0}}, {"localScale", {1e30, 1, 1}}});
       },
       [](SaveStore& s) { return s.Load("k", TransformRecord{}).localScale == glm::vec3(1.0f); }},
  };
  for (const WrongTypeCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The store of the previous case goes first and the folder is emptied after it. Each case
    // therefore starts with no cached values and no older copies, and its copy gets the plain name
    // ending in ".corrupt" that is checked below.
    SaveStore& s = Restart();
    std::error_code ec;
    fs::remove_all(DataDir(), ec);
    log::ClearCaptured();
    c.save(s);
    // A healthy neighbour in the same file, to show that only the bad value is dropped.
    s.Save("other", "kept");
    ASSERT_TRUE(s.Flush());
    // The mismatch is found here, on reading. The load logs one error, keeps a copy of the file
    // aside and removes "k" from the store; the flush that follows writes the file without it.
    EXPECT_TRUE(c.loadGivesDefault(s));
    EXPECT_EQ(log::ErrorCount(), 1) << log::LastLines();
    ASSERT_TRUE(s.Flush());
    // The copy aside holds the bad value; the file keeps its other values and drops the bad one,
    // so it is reported once.
    ASSERT_TRUE(fs::exists(DataDir() / "SaveFile.kvs.corrupt"));
    EXPECT_TRUE(json::parse(ReadText(DataDir() / "SaveFile.kvs.corrupt")).contains("k"));
    EXPECT_EQ(FileJson("SaveFile.kvs"), (json{{"other", "kept"}}));
    // The key is gone by now, so the second load is an ordinary miss: the default again, and no
    // second error.
    EXPECT_TRUE(c.loadGivesDefault(s));
    EXPECT_EQ(log::ErrorCount(), 1);
  }
}

TEST_F(SaveStoreTest, AnUnreadableFileIsKeptAsideAndReadsAsEmpty) {
  // The binary case passes its length because its text starts with a zero byte, where a C string
  // would end. The oversized one has kMaxFileBytes letters plus 8 bytes of JSON around them, so it
  // is over the limit by those 8.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"torn JSON", R"({"Hearts": 25)"},
      {"not an object", "[1, 2, 3]"},
      {"empty", ""},
      {"binary", std::string("\x00\xff\xfe{", 4)},
      // Parsing nests once a level: this many would overflow the stack on every start.
      {"nested a hundred thousand deep", "{\"k\":" + std::string(100000, '[') + std::string(100000, ']') + "}"},
      {"larger than a save file can be", "{\"k\":\"" + std::string(SaveStore::kMaxFileBytes, 'x') + "\"}"},
      {"a million keys", [] {
         // Builds {"k0":0,"k1":0,...}, with a comma before each key but the first. It is
         // well-formed JSON of nearly 12 million bytes, so it is its bulk that gets it refused and
         // not its syntax.
         std::string t = "{";
         for (int i = 0; i < 1000000; ++i) t += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
         return t + "}";
       }()},
  };
  for (const auto& [label, text] : cases) {
    SCOPED_TRACE(label);
    SaveStore& s = Restart();
    std::error_code ec;
    fs::remove_all(DataDir(), ec);
    // Written after the restart and before the first load, because a file is read when it is first
    // asked for and then served from memory.
    WriteText(DataDir() / "Quest.save", text);
    log::ClearCaptured();
    EXPECT_EQ(s.Load("QuestCompleteAmount", "Quest.save", 3), 3);
    EXPECT_EQ(log::ErrorCount(), 1) << log::LastLines();
    // Unlike a single bad value, an unreadable file leaves its name altogether: the original is
    // gone as soon as the load returns, and the copy holds the same bytes.
    EXPECT_FALSE(fs::exists(DataDir() / "Quest.save"));
    EXPECT_EQ(ReadText(DataDir() / "Quest.save.corrupt"), text);
    // The game goes on: the file starts afresh.
    s.Save("QuestCompleteAmount", 4, "Quest.save");
    ASSERT_TRUE(s.Flush());
    // This destroys the store that s refers to. Nothing may use s after this line; the next round
    // binds a new one.
    EXPECT_EQ(Restart().Load("QuestCompleteAmount", "Quest.save", 0), 4);
  }
}

TEST_F(SaveStoreTest, NestingTheStoreWritesItselfIsReadBack) {
  // Brackets inside texts are no nesting, and the game's deepest records come back as stored.
  const json deep = json{{"a", {{"b", {{"c", json::array({json::array({1, 2}), "[[[[{{{{"})}}}}}};
  Store().Save("k", deep);
  // A check that counted brackets without regard to quotes would see 200 levels in this flat text
  // and refuse the file.
  Store().Save("t", std::string(200, '['));
  ASSERT_TRUE(Store().Flush());
  SaveStore& s = Restart();
  // Cleared after the restart, so the count covers just the two loads that read the nested data
  // back.
  log::ClearCaptured();
  EXPECT_EQ(s.Load("k", json{}), deep);
  EXPECT_EQ(s.Load("t", std::string()), std::string(200, '['));
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

TEST_F(SaveStoreTest, EveryCopyKeptAsideIsWholeUnderItsOwnName) {
  // Two bad values in one file: each report keeps the file as it was then, neither overwrites
  // the other.
  Store().Save("a", 1);
  Store().Save("b", 2);
  Store().Save("c", "kept");
  ASSERT_TRUE(Store().Flush());
  SaveStore& s = Restart();
  // Reading the number as text reports it: the copy holds a, b and c, and then a is dropped. The
  // next load makes the second copy from what is left, b and c.
  EXPECT_EQ(s.Load("a", "d"), "d");
  EXPECT_EQ(s.Load("b", "d"), "d");
  ASSERT_TRUE(s.Flush());
  // The first copy has no number and the second ends in ".2", so the numbering counts the copies.
  EXPECT_EQ(json::parse(ReadText(DataDir() / "SaveFile.kvs.corrupt")), (json{{"a", 1}, {"b", 2}, {"c", "kept"}}));
  EXPECT_EQ(json::parse(ReadText(DataDir() / "SaveFile.kvs.corrupt.2")), (json{{"b", 2}, {"c", "kept"}}));

  // An unreadable file takes the next name, and only the newest few copies stay.
  for (int i = 0; i < 6; ++i) {
    // A fresh store each round, since one that had already read the file would answer from memory
    // and not notice the torn text.
    SaveStore& again = Restart();
    WriteText(DataDir() / "SaveFile.kvs", "torn " + std::to_string(i));
    EXPECT_EQ(again.Load("c", "d"), "d");
  }
  ASSERT_TRUE(Restart().Flush());
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(DataDir()))
    if (entry.path().filename().string().rfind("SaveFile.kvs.corrupt", 0) == 0) kept.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order. Sorting as text is enough while the numbers have one
  // digit.
  std::sort(kept.begin(), kept.end());
  // Two copies from the wrong types and six from the torn files make eight; the five newest, 4 to
  // 8, remain. Numbers go on from the highest and are not reused, so the last torn text, "torn 5",
  // is in copy 8.
  EXPECT_EQ(kept, (std::vector<std::string>{"SaveFile.kvs.corrupt.4", "SaveFile.kvs.corrupt.5", "SaveFile.kvs.corrupt.6",
                                            "SaveFile.kvs.corrupt.7", "SaveFile.kvs.corrupt.8"}));
  EXPECT_EQ(ReadText(DataDir() / "SaveFile.kvs.corrupt.8"), "torn 5");
}

TEST_F(SaveStoreTest, NamesOutsideTheDataFolderAreRefused) {
  // The names leave the folder directly, by an absolute path, or after first going down:
  // "a/../../b" comes out as "../b". The empty name and "." stand for the data folder itself,
  // which is not a file.
  for (const char* name : {"../x", "/abs", "a/../../b", "", ".", "..", "./../x"}) {
    SCOPED_TRACE(name);
    log::ClearCaptured();
    // Each call on a refused name returns what it would for something that is not there, so
    // callers need no separate check.
    EXPECT_FALSE(Store().Save("k", 1, name));
    EXPECT_EQ(Store().Load("k", name, 9), 9);
    EXPECT_FALSE(Store().KeyExists("k", name));
    EXPECT_FALSE(Store().FileExists(name));
    EXPECT_FALSE(Store().DeleteDirectory(name));
    EXPECT_FALSE(Store().Reload(name));
    // At least one of the six calls must log; how many of them do is left open.
    EXPECT_GE(log::ErrorCount(), 1);
  }
  // A refused save leaves nothing waiting, so the flush succeeds and the checks below see whatever
  // would have been written.
  ASSERT_TRUE(Store().Flush());
  // Seen from the data folder, "../x" is this path and "a/../../b" is the "b" beside it.
  EXPECT_FALSE(fs::exists(m_root / "x"));
  EXPECT_FALSE(fs::exists(m_root / "b"));
  EXPECT_FALSE(fs::exists("/abs"));
  // A name that wanders but stays inside is the same file as its plain form.
  EXPECT_TRUE(Store().Save("k", 1, "Deleteable/../b"));
  EXPECT_EQ(Store().Load("k", "b", 0), 1);
}

TEST_F(SaveStoreTest, AFailedWriteIsReportedAndRetried) {
  // A plain file where the folder should be makes every write under it fail.
  WriteText(DataDir() / "Deleteable", "in the way");
  Store().Save("Cup", 1, "Deleteable/Room1_State.save");
  log::ClearCaptured();
  // The bad path is not noticed on Save, which touches only memory; the failure appears with the
  // first write.
  EXPECT_EQ(Store().WriteFailures(), 0u);
  EXPECT_FALSE(Store().Flush());
  EXPECT_EQ(log::ErrorCount(), 1) << log::LastLines();
  EXPECT_EQ(Store().WriteFailures(), 1u) << "counted, for the game to tell the player";
  // The content stays waiting after a failure. Each further attempt raises WriteFailures(), from 1
  // to 2 here, while the log keeps its single line so that a full disk would not flood it.
  EXPECT_FALSE(Store().Flush()) << "the failed file is written again";
  EXPECT_EQ(log::ErrorCount(), 1) << "a lasting failure is reported once";
  EXPECT_EQ(Store().WriteFailures(), 2u);
  fs::remove(DataDir() / "Deleteable");
  // No new Save is needed: with the obstacle gone, the retained content is written.
  EXPECT_TRUE(Store().Flush());
  // A success does not reset the count, so a reader compares it with the number it saw last.
  EXPECT_EQ(Store().WriteFailures(), 2u);
  EXPECT_EQ(FileJson("Deleteable/Room1_State.save"), (json{{"Cup", 1}}));
}

// Every spelling of a name inside the data folder is the one file of its plain form.
struct Spelling {
  // Becomes part of the test's name through the generator below, so it must be unique and made of
  // letters, digits or underscores.
  const char* label;
  const char* name;
};
// The fixture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SaveStoreSpelling : public SaveStoreTest, public ::testing::WithParamInterface<Spelling> {};

TEST_P(SaveStoreSpelling, IsThePlainFile) {
  ASSERT_TRUE(Store().Save("k", 7, GetParam().name));
  // Saved under one spelling and read under the plain one. If each spelling had its own entry in
  // memory, this would give 0, and two entries would later overwrite each other's file.
  EXPECT_EQ(Store().Load("k", "Deleteable/Room1.save", 0), 7);
  ASSERT_TRUE(Store().Flush());
  EXPECT_EQ(FileJson("Deleteable/Room1.save"), (json{{"k", 7}}));
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

INSTANTIATE_TEST_SUITE_P(Names, SaveStoreSpelling,
                         ::testing::Values(Spelling{"Plain", "Deleteable/Room1.save"},
                                           Spelling{"DoubleSlash", "Deleteable//Room1.save"},
                                           Spelling{"LeadingDot", "./Deleteable/Room1.save"},
                                           Spelling{"DotInside", "Deleteable/./Room1.save"},
                                           Spelling{"TrailingSlash", "Deleteable/Room1.save/"},
                                           Spelling{"UpAndBack", "x/../Deleteable/Room1.save"}),
                         [](const ::testing::TestParamInfo<Spelling>& info) { return std::string(info.param.label); });

TEST_F(SaveStoreTest, NamesStartingWithDotsAreOrdinaryFiles) {
  // Only a whole component "." or ".." has a meaning in a path. A check that looked for a leading
  // ".." or for ".." anywhere in the text would wrongly refuse "..x" and "a/b..".
  for (const char* name : {".hidden", "..x", "a/.b", "a/...", "a/b.."}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Store().Save("k", 1, name));
    ASSERT_TRUE(Store().Flush());
    EXPECT_EQ(FileJson(name), (json{{"k", 1}}));
  }
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

// A transform record saved over whatever the key held before is stored exactly as the record
// itself encodes, in memory and on disk.
struct Before {
  const char* label;
  json value;  // null: the key is new
};
// The parameter is the value the key holds beforehand; the record saved over it is the same in
// each case, so any difference in the result comes from what was there before.
class SaveStoreTransformOver : public SaveStoreTest, public ::testing::WithParamInterface<Before> {};

TEST_P(SaveStoreTransformOver, StoresTheRecordAsItEncodes) {
  const std::string file = "Deleteable/Room2_Transform.save";
  if (!GetParam().value.is_null()) {
    ASSERT_TRUE(Store().Save("Cup", GetParam().value, file));
  }
  TransformRecord r;
  r.localPosition = {1.5f, -2.25f, 0.125f};
  r.localRotation = glm::quat(0.5f, 0.5f, -0.5f, 0.5f);
  r.localScale = {2.0f, 3.0f, 1.0f};
  // With 24 characters it is longer than the "Bus" of one earlier value and shorter than the 100
  // letters of another, so the old text is replaced in both directions.
  r.parent = "A table with a long name";
  std::optional<json> seen;
  // Takes a copy, because the value arrives by pointer. The pointer is null for a deletion, hence
  // the test before it is read.
  Store().SetObserver([&](const std::string&, const std::string& key, const json* value) {
    if (key == "Cup" && value) seen = *value;
  });
  ASSERT_TRUE(Store().Save("Cup", r, file));
  // The observer refers to a local variable, while the store belongs to the fixture and lives
  // longer than this function.
  Store().SetObserver({});
  // The reference is the record's own conversion to JSON. It is compared with what the observer
  // was given, what the store reads back untyped and what is on disk, so a leftover such as
  // "colour" shows in any of the three.
  const json want = r;
  EXPECT_EQ(seen, want);
  EXPECT_EQ(Store().TryLoad<json>("Cup", file), want);
  ASSERT_TRUE(Store().Flush());
  EXPECT_EQ(FileJson(file).at("Cup"), want);
  const std::optional<TransformRecord> back = Restart().TryLoad<TransformRecord>("Cup", file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->localPosition, r.localPosition);
  EXPECT_EQ(back->localRotation, r.localRotation);
  EXPECT_EQ(back->localScale, r.localScale);
  EXPECT_EQ(back->parent, r.parent);
}

json RecordJson(const std::string& parent) {
  TransformRecord r;
  // Differs from the new record's position in each coordinate, so an old number left in place
  // would be seen.
  r.localPosition = {9, 9, 9};
  r.parent = parent;
  return r;
}
json WithExtraKey() {
  json j = RecordJson("Bus");
  // One key is added and one removed, so the object has as many members as a real record; counting
  // members would not tell them apart.
  j["colour"] = "red";
  j.erase("parent");
  return j;
}
json WithShortRotation() {
  json j = RecordJson("");
  // The right name and the right kind of value, but two numbers where a rotation has four: writing
  // into the old array slot by slot would not be enough.
  j["localRotation"] = json::array({1, 0});
  return j;
}
json WithNumberParent() {
  json j = RecordJson("");
  // A number where the record has a text, so the old value's type has to change and not just its
  // content.
  j["parent"] = 3;
  return j;
}

INSTANTIATE_TEST_SUITE_P(Values, SaveStoreTransformOver,
                         ::testing::Values(Before{"Nothing", json()}, Before{"AnInteger", json(4)},
                                           Before{"ARecordWithAParent", RecordJson("Bus")},
                                           Before{"ARecordWithALongerParent", RecordJson(std::string(100, 'p'))},
                                           Before{"ARecordAtTheRoot", RecordJson("")},
                                           Before{"AnotherKeyForTheParent", WithExtraKey()},
                                           Before{"AShortRotation", WithShortRotation()},
                                           Before{"ANumberForTheParent", WithNumberParent()},
                                           Before{"IntegerNumbers", json{{"localPosition", {1, 2, 3}},
                                                                         {"localRotation", {1, 0, 0, 0}},
                                                                         {"localScale", {1, 1, 1}},
                                                                         {"parent", ""}}}),
                         [](const ::testing::TestParamInfo<Before>& info) { return std::string(info.param.label); });

// --- directories and replaced files ---------------------------------------------------------------

TEST_F(SaveStoreTest, DeleteDirectoryRemovesItsFilesAndCancelsTheirWrites) {
  Store().Save("Hearts", 100);
  Store().Save("Cup", 1, "Deleteable/Room1_State.save");
  Store().Save("Cup", TransformRecord{}, "Deleteable/Room1_Transform.save");
  // Starts with the same letters as the folder but lies beside it. Deleting by a bare name prefix
  // would take this file along.
  Store().Save("Keep", 1, "DeleteableNot.save");
  ASSERT_TRUE(Store().Flush());
  // Changed again and handed off, or only changed: both must stay deleted.
  for (int round = 0; round < 50; ++round) {
    Store().Save("Cup", round, "Deleteable/Room1_State.save");
    // From here the writer may not have started on the file, may be in the middle of it or may be
    // done when the deletion comes. The fifty rounds give these timings a chance to occur.
    Store().FlushAsync();
    Store().Save("Cup", round, "Deleteable/Sub/Room2_State.save");
    // The trailing slash is optional; another test deletes the same folder without it.
    ASSERT_TRUE(Store().DeleteDirectory("Deleteable/"));
    EXPECT_FALSE(Store().FileExists("Deleteable/Room1_State.save"));
    EXPECT_FALSE(Store().KeyExists("Cup", "Deleteable/Room1_State.save"));
    // A write that survived the deletion would be carried out by now and bring the folder back,
    // which the next line would catch.
    ASSERT_TRUE(Store().Flush());
    ASSERT_FALSE(fs::exists(DataDir() / "Deleteable")) << "round " << round;
  }
  EXPECT_EQ(Store().Load("Hearts", 0), 100);
  EXPECT_EQ(Store().Load("Keep", "DeleteableNot.save", 0), 1);
  // The directory can be used again at once.
  Store().Save("Cup", 5, "Deleteable/Room1_State.save");
  ASSERT_TRUE(Store().Flush());
  EXPECT_EQ(Restart().Load("Cup", "Deleteable/Room1_State.save", 0), 5);
  // Store() is the restarted store here, so this value too was read from disk.
  EXPECT_EQ(Store().Load("Hearts", 0), 100);
}

TEST_F(SaveStoreTest, AFileReplacedOnDiskIsReadAfterReloadOrForget) {
  Store().Save("Hearts", 1);
  ASSERT_TRUE(Store().Flush());
  // A downloaded backup copied over the file.
  WriteText(DataDir() / "SaveFile.kvs", R"({"Hearts": 77})");
  EXPECT_EQ(Store().Load("Hearts", 0), 1) << "the cached copy until told";
  ASSERT_TRUE(Store().Reload("SaveFile.kvs"));
  EXPECT_EQ(Store().Load("Hearts", 0), 77);

  WriteText(DataDir() / "SaveFile.kvs", R"({"Hearts": 88})");
  // Recorded after the file was replaced and not handed off. If Forget left it waiting, the flush
  // below would write 2 over the 88.
  Store().Save("Hearts", 2);  // unwritten, then dropped
  Store().Forget("SaveFile.kvs");
  EXPECT_EQ(Store().Load("Hearts", 0), 88);
  ASSERT_TRUE(Store().Flush());
  EXPECT_EQ(FileJson("SaveFile.kvs"), (json{{"Hearts", 88}}));
}

// --- the writer ------------------------------------------------------------------------------------

TEST_F(SaveStoreTest, FlushReplacesFilesWholeAndLeavesNoTemporaries) {
  // Value i is a thousand times the letter i places after 'a', so key3 must hold only 'd'; pieces
  // of another value would show.
  for (int i = 0; i < 20; ++i) Store().Save("key" + std::to_string(i), std::string(1000, 'a' + i % 26));
  Store().Save("Hearts", 3, "Deleteable/Room8_State.save");
  ASSERT_TRUE(Store().Flush());
  EXPECT_TRUE(FilesEndingWith(DataDir(), ".tmp").empty());
  const json main = FileJson("SaveFile.kvs");
  ASSERT_TRUE(main.is_object());
  EXPECT_EQ(main.size(), 20u);
  EXPECT_EQ(main.at("key3"), std::string(1000, 'd'));
  EXPECT_EQ(FileJson("Deleteable/Room8_State.save"), (json{{"Hearts", 3}}));
}

TEST_F(SaveStoreTest, ManyChangesWhileAnotherThreadFlushes) {
  std::atomic<bool> done{false};
  // Flushes in a loop while the test thread saves, hands off, reads and deletes. It uses the
  // fixture's store, so it has to be joined before Restart() replaces that store.
  std::thread flusher([&] {
    while (!done.load()) {
      Store().Flush();
      std::this_thread::yield();
    }
  });
  const std::vector<std::string> files{"SaveFile.kvs", "Quest.save", "RMS_Items_Unlock", "Deleteable/Room1_State.save",
                                       "Deleteable/Room2_AnimId.save"};
  for (int i = 0; i < 3000; ++i) {
    const std::string& file = files[i % files.size()];
    // There are five files and seven keys, and 5 and 7 share no factor, so any 35 consecutive
    // rounds touch each pair of file and key exactly once.
    Store().Save("n" + std::to_string(i % 7), i, file);
    Store().Save("list", std::vector<std::string>(i % 5, "x"), file);
    if (i % 3 == 0) Store().FlushAsync();
    // Happens at 250, 750 and so on up to 2750. Those rounds are multiples of five and have just
    // saved to SaveFile.kvs, which is outside the folder, so the load below still finds its value.
    if (i % 500 == 250) Store().DeleteDirectory("Deleteable");
    EXPECT_EQ(Store().Load("n" + std::to_string(i % 7), file, -1), i);
  }
  done = true;
  flusher.join();
  ASSERT_TRUE(Store().Flush());
  EXPECT_TRUE(FilesEndingWith(DataDir(), ".tmp").empty());
  // Every file on disk parses and holds the last value written to it.
  SaveStore& s = Restart();
  // Walks the last 35 rounds, 2999 down to 2965, which hold the final value of each pair. The last
  // folder deletion was in round 2750, so all of these must still be there.
  for (int i = 2999; i >= 2999 - 34; --i) {
    const std::string& file = files[i % files.size()];
    EXPECT_EQ(s.Load("n" + std::to_string(i % 7), file, -1), i) << file;
  }
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

// --- the observer ----------------------------------------------------------------------------------

struct Change {
  std::string file, key;
  std::optional<json> value;  // nullopt: deleted
  bool operator==(const Change&) const = default;
};
// The test library finds this by argument lookup and uses it to print a failed comparison as
// readable lines instead of raw bytes.
void PrintTo(const Change& c, std::ostream* os) {
  *os << c.file << " | " << c.key << " | " << (c.value ? c.value->dump() : "deleted");
}

TEST_F(SaveStoreTest, TheObserverIsToldOfEveryChangeInOrderAndNothingElse) {
  std::vector<Change> seen;
  Store().SetObserver([&](const std::string& file, const std::string& key, const json* value) {
    // Copies the value during the call and turns a null pointer into nullopt, which stands for a
    // deletion.
    seen.push_back({file, key, value ? std::optional<json>(*value) : std::nullopt});
  });
  Store().Save("Hearts", 10);
  Store().Save("Cup", TransformRecord{}, "Deleteable/./Room1_Transform.save");
  Store().Save("Hearts", 11);
  Store().DeleteKey("Hearts");
  Store().DeleteKey("Hearts");                 // already gone: no change
  Store().DeleteKey("x", "Never.save");        // no such file: no change
  Store().Save("k", 1, "../outside");          // refused: no change
  Store().Load("Hearts", 0);                   // reads are not changes
  Store().Save("Sound", "on");
  (void)Store().Load("Sound", 0);              // the wrong type: the value is dropped
  // Reported as one change with the folder's name, a trailing slash and an empty key, and not once
  // for each key in it.
  ASSERT_TRUE(Store().DeleteDirectory("Deleteable"));
  Store().Flush();                             // writing is not a change either
  const std::vector<Change> want = {
      {"SaveFile.kvs", "Hearts", json(10)},
      {"Deleteable/Room1_Transform.save", "Cup", json(TransformRecord{})},
      {"SaveFile.kvs", "Hearts", json(11)},
      {"SaveFile.kvs", "Hearts", std::nullopt},
      {"SaveFile.kvs", "Sound", json("on")},
      {"SaveFile.kvs", "Sound", std::nullopt},
      {"Deleteable/", "", std::nullopt},
  };
  // The Cup entry carries the plain file name although it was saved through "./", so an observer
  // sees one name per file.
  EXPECT_EQ(seen, want);
  // Removed, it hears nothing more.
  Store().SetObserver({});
  Store().Save("Hearts", 12);
  EXPECT_EQ(seen.size(), want.size());
}

// While the writer is busy, files queue in the order they were handed off; a file handed off again
// keeps its place (with its newest content), so one changing every frame holds no other back. The
// write observer says which file went to disk holding how many of the changes.
TEST_F(SaveStoreTest, TheWriterTakesFilesInTheOrderTheyCameAndSaysWhatItWrote) {
  // Guards the two flags and the list, which the observer changes on the writer's thread while the
  // test runs on its own.
  std::mutex m;
  std::condition_variable cv;
  bool entered = false, released = false;
  std::vector<std::pair<std::string, uint64_t>> written;
  Store().SetWriteObserver([&](const std::string& file, uint64_t changes) {
    std::unique_lock lock(m);
    written.emplace_back(file, changes);
    if (file != "hold.save") return;
    entered = true;
    cv.notify_all();
    // Holds the writer inside its first file so that the later ones have to queue. Waiting gives
    // up the lock, so the test thread can take it to set the flag.
    cv.wait(lock, [&] { return released; });
  });
  Store().Save("k", 1, "hold.save");  // change 1
  Store().FlushAsync();
  {
    std::unique_lock lock(m);
    // Goes on only when the writer is known to be held. Before that it might take z.save at its
    // first hand-off, and the order would depend on timing.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
  }
  Store().Save("k", 2, "z.save");     // change 2
  Store().FlushAsync();
  Store().Save("k", 3, "a.save");     // change 3
  Store().FlushAsync();
  Store().Save("k", 4, "z.save");     // change 4: z is handed off again, still first in line
  Store().FlushAsync();
  // Not handed off on its own; the Flush below does that, and a.save keeps its place in the line
  // with the newer content.
  Store().Save("k", 5, "a.save");     // change 5
  {
    std::lock_guard lock(m);
    released = true;
  }
  cv.notify_all();
  // Has to come after the release: it waits for the writer, which would still be waiting for the
  // test.
  ASSERT_TRUE(Store().Flush());
  std::lock_guard lock(m);
  // The count runs over the whole store and not per file: z.save was changed only twice but
  // reports 4, since its content includes the fourth change. Its earlier content, change 2, is
  // never written separately.
  const std::vector<std::pair<std::string, uint64_t>> want = {{"hold.save", 1}, {"z.save", 4}, {"a.save", 5}};
  EXPECT_EQ(written, want);
  EXPECT_EQ(FileJson("z.save"), json({{"k", 4}}));
  EXPECT_EQ(FileJson("a.save"), json({{"k", 5}}));
}

// A file handed off reaches the disk with no Flush, whether the writer is asleep, still looking
// for work after a write, or has gone back to sleep since.
struct WriterState {
  const char* label;
  bool wroteBefore;
  std::chrono::milliseconds idleFor;
};
class SaveStoreHandOff : public SaveStoreTest, public ::testing::WithParamInterface<WriterState> {};

TEST_P(SaveStoreHandOff, ReachesTheDiskWithoutAFlush) {
  // A finished write puts the writer in the state where it goes on looking for work for a while;
  // the sleep after it decides whether it is still in that state.
  if (GetParam().wroteBefore) {
    Store().Save("k", 0, "before.save");
    ASSERT_TRUE(Store().Flush());
  }
  std::this_thread::sleep_for(GetParam().idleFor);
  std::mutex m;
  std::condition_variable cv;
  bool written = false;
  // Set after the first write and limited to one name, so only the handed-off file can end the
  // wait.
  Store().SetWriteObserver([&](const std::string& file, uint64_t) {
    if (file != "handed.save") return;
    std::lock_guard lock(m);
    written = true;
    cv.notify_all();
  });
  Store().Save("k", 1, "handed.save");
  Store().FlushAsync();
  {
    std::unique_lock lock(m);
    // The condition is tested before sleeping, so a write that finished before this point is not
    // missed. The time limit turns a lost hand-off into a failure instead of a hang.
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return written; }));
  }
  // The observer refers to locals of this function and must be gone before they are.
  Store().SetWriteObserver({});
  EXPECT_EQ(FileJson("handed.save"), (json{{"k", 1}}));
}

// The pauses come from the store's own constants and follow them when they change: three times
// kWatchEvery to fall within the looking, and 200 ms past kWatchFor to fall after it.
INSTANTIATE_TEST_SUITE_P(
    Writer, SaveStoreHandOff,
    ::testing::Values(WriterState{"AsleepFromTheStart", false, std::chrono::milliseconds(0)},
                      WriterState{"LookingAfterAWrite", true, std::chrono::milliseconds(0)},
                      WriterState{"LookingAWhileAfterAWrite", true, SaveStore::kWatchEvery * 3},
                      WriterState{"AsleepAgainAfterLooking", true, SaveStore::kWatchFor + std::chrono::milliseconds(200)}),
    [](const ::testing::TestParamInfo<WriterState>& info) { return std::string(info.param.label); });

// A Save is only recorded until the hand-off, and the writer applies it later: whatever runs in
// between (a read, a deletion, another hand-off, a file forgotten) sees and keeps the changes in
// the order they were made, in memory, on disk and after a restart.
struct Interleaving {
  // A readable sentence; CaseName makes a test name of it, since such names cannot contain spaces.
  const char* label;
  std::function<void(SaveStore&)> steps;
  std::optional<json> cup;    // what "Cup" in "Room.save" reads afterwards
  std::optional<json> plate;  // and "Plate" in "Other/Room.save"
};
class SaveStoreInterleaving : public SaveStoreTest, public ::testing::WithParamInterface<Interleaving> {};

TEST_P(SaveStoreInterleaving, KeepsTheChangesInTheirOrder) {
  // A file on disk before, as a room's file is at the start of a run.
  Store().Save("Cup", 1, "Room.save");
  Store().Save("Plate", 1, "Other/Room.save");
  // Both files are on disk with the value 1 before the steps run, so a result of 1 means that the
  // steps left no trace.
  ASSERT_TRUE(Store().Flush());
  GetParam().steps(Store());
  // Reads as plain JSON, so a number, a record and a missing key (nullopt) can be compared the
  // same way.
  auto expect = [&](SaveStore& store, const char* when) {
    EXPECT_EQ(store.TryLoad<json>("Cup", "Room.save"), GetParam().cup) << when;
    EXPECT_EQ(store.TryLoad<json>("Plate", "Other/Room.save"), GetParam().plate) << when;
  };
  // Asked before the flush, when some changes may still be waiting, then again on disk and from a
  // new store. The three answers have to agree.
  expect(Store(), "at once");
  ASSERT_TRUE(Store().Flush());
  // A missing file cannot be parsed, so it is looked at only if it is there; the loads before and
  // after this cover the other case.
  if (fs::exists(DataDir() / "Room.save")) {
    const json file = FileJson("Room.save");
    EXPECT_EQ(file.contains("Cup") ? std::optional<json>(file.at("Cup")) : std::nullopt, GetParam().cup);
  }
  expect(Restart(), "after a restart");
}

// Only the parent and x vary, so x tells which of several saves won.
TransformRecord CupOn(const std::string& parent, float x) {
  TransformRecord r;
  r.localPosition = {x, 2.0f, 0.0f};
  r.parent = parent;
  return r;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SaveStoreInterleaving,
    ::testing::Values(
        Interleaving{"saved twice across a hand-off",
                     [](SaveStore& s) {
                       // The 2 is with the writer when the 3 is recorded; the late result of the
                       // first must not cover the second.
                       s.Save("Cup", 2, "Room.save");
                       s.FlushAsync();
                       s.Save("Cup", 3, "Room.save");
                     },
                     json(3), json(1)},
        Interleaving{"saved over two hand-offs the writer has not taken",
                     [](SaveStore& s) {
                       // Five saves and hand-offs in quick succession, with values 2 to 6. Later
                       // ones can arrive before the writer has taken the earlier, and the last, 6,
                       // must stand.
                       for (int i = 2; i <= 6; ++i) {
                         s.Save("Cup", CupOn("Table", float(i)), "Room.save");
                         s.Save("Plate", i, "Other/Room.save");
                         s.FlushAsync();
                       }
                     },
                     json(CupOn("Table", 6.0f)), json(6)},
        Interleaving{"a record saved over a number then read back",
                     [](SaveStore& s) {
                       s.Save("Cup", CupOn("", 4.0f), "Room.save");
                       // The read falls between two saves of the same key, so the first must
                       // already count for it and the second must still replace the result.
                       EXPECT_TRUE(s.TryLoad<TransformRecord>("Cup", "Room.save"));
                       s.Save("Cup", CupOn("Tray", 5.0f), "Room.save");
                     },
                     json(CupOn("Tray", 5.0f)), json(1)},
        Interleaving{"saved then deleted after the hand-off",
                     [](SaveStore& s) {
                       s.Save("Cup", 2, "Room.save");
                       s.FlushAsync();
                       // The writer may still be carrying the 2; the deletion is the later change
                       // and has to win on disk too.
                       s.DeleteKey("Cup", "Room.save");
                     },
                     std::nullopt, json(1)},
        Interleaving{"deleted then saved again before the hand-off",
                     [](SaveStore& s) {
                       s.DeleteKey("Cup", "Room.save");
                       s.Save("Cup", 7, "Room.save");
                       s.FlushAsync();
                     },
                     json(7), json(1)},
        Interleaving{"saved into a folder then removed with it",
                     [](SaveStore& s) {
                       s.Save("Plate", 2, "Other/Room.save");
                       s.Save("Cup", 2, "Room.save");
                       // Removes the unwritten Plate together with the folder's file, while the
                       // change to Cup, made just before in another file, stays waiting and is
                       // written.
                       EXPECT_TRUE(s.DeleteDirectory("Other"));
                       s.FlushAsync();
                     },
                     json(2), std::nullopt},
        Interleaving{"saved then forgotten before the hand-off",
                     [](SaveStore& s) {
                       s.Save("Cup", 2, "Room.save");
                       s.Save("Plate", 2, "Other/Room.save");
                       // Drops only the changes of Room.save, so Cup goes back to the 1 on disk.
                       // The saves to Plate on either side of it are kept, and the last one gives
                       // 3.
                       s.Forget("Room.save");
                       s.Save("Plate", 3, "Other/Room.save");
                       s.FlushAsync();
                     },
                     json(1), json(3)},
        Interleaving{"saved to a new file and asked whether it exists",
                     [](SaveStore& s) {
                       s.Save("Spoon", 1, "New.save");
                       // The file exists only in memory at this point, and both questions must
                       // already say yes.
                       EXPECT_TRUE(s.FileExists("New.save"));
                       EXPECT_TRUE(s.KeyExists("Spoon", "New.save"));
                       s.Save("Cup", 8, "Room.save");
                     },
                     json(8), json(1)}),
    [](const ::testing::TestParamInfo<Interleaving>& info) { return CaseName(info.param.label); });

// --- the system ------------------------------------------------------------------------------------

class SaveSystemTest : public EngineFixture {
 protected:
  SaveStore& AddSave() {
    auto system = std::make_unique<SaveSystem>((Dir() / "data").string());
    // Taken before the system is handed to the engine. Moving the unique_ptr does not move the
    // object it owns, so the reference stays valid for as long as the engine keeps the system.
    SaveStore& store = system->Store();
    GetEngine().AddSystem(std::move(system));
    return store;
  }
  fs::path DataFile(const std::string& file) const { return Dir() / "data" / file; }
};

TEST_F(SaveSystemTest, TheEndOfAFrameSendsChangesToDisk) {
  SaveStore& store = AddSave();
  EXPECT_EQ(SaveSystem::Current(), &store);
  EXPECT_EQ(SaveStore::Current(), &store);
  store.Save("Hearts", 12);
  // No Flush is called here: the end of the frame hands the changes off, and the loop below waits
  // about two seconds at least for the writer.
  Frames(1);
  // On disk shortly after, without anyone waiting for it in the frame.
  for (int i = 0; i < 2000 && !fs::exists(DataFile("SaveFile.kvs")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(fs::exists(DataFile("SaveFile.kvs")));
  // Finding the file is enough to parse it, because it takes its name only once it is written
  // whole.
  EXPECT_EQ(json::parse(ReadText(DataFile("SaveFile.kvs"))), (json{{"Hearts", 12}}));
}

TEST_F(SaveSystemTest, PauseAndQuitWriteEverythingAtOnce) {
  SaveStore& store = AddSave();
  store.Save("Hearts", 1);
  // The file is read directly after this call with no waiting, so pausing must return only when
  // the changes are on disk. The same holds for Quit below.
  GetEngine().SetPaused(true);
  EXPECT_EQ(json::parse(ReadText(DataFile("SaveFile.kvs"))), (json{{"Hearts", 1}}));
  GetEngine().SetPaused(false);
  store.Save("Hearts", 2, "Quest.save");
  GetEngine().Quit();
  EXPECT_EQ(json::parse(ReadText(DataFile("Quest.save"))), (json{{"Hearts", 2}}));
}

}  // namespace
}  // namespace pt::test
