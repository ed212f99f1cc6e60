// The cloud backup played on the real program: a folder, a real S3-compatible server (s3rver) and a
// fault server in this process that answers the ways a bucket goes wrong.
#include "cli_fixture.h"

#include "platform/services/digest.h"
#include "platform/services/object_storage.h"
#include "services/cloud_backup.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace pt {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const std::vector<std::string> k_Backed{"SaveFile.kvs", "Quest.save", "RMS_Items_Unlock"};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(s);
  return ntohs(a.sin_port);
}

// The ways the fault server answers a download of the backup.
enum class Fault { NotFound, ServerError, Truncated, Stall, OneOfThreeMissing, None };

// A bucket on 127.0.0.1 that keeps what is put, and answers every download of the backup as its
// fault says (the ad files at the root are always missing).
class FaultServer {
 public:
  explicit FaultServer(Fault fault) : m_fault(fault) {
    m_server.Get(R"(/bucket/(.+))", [this](const httplib::Request& req, httplib::Response& res) { Get(req, res); });
    m_server.Put(R"(/bucket/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m_mutex);
      m_puts.push_back(req.matches[1]);
      res.status = 200;
    });
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~FaultServer() {
    m_stop = true;
    m_server.stop();
    m_thread.join();
  }
  int Port() const { return m_port; }
  std::vector<std::string> Puts() {
    std::lock_guard lock(m_mutex);
    return m_puts;
  }
  // The three files the backup holds, as a device wrote them.
  std::map<std::string, std::string> backup;

 private:
  void Get(const httplib::Request& req, httplib::Response& res) {
    const std::string key = req.matches[1];
    const size_t slash = key.find('/');
    const std::string name = slash == std::string::npos ? "" : key.substr(slash + 1);
    const auto it = backup.find(name);
    if (it == backup.end() || m_fault == Fault::NotFound) {
      res.status = 404;
      return;
    }
    switch (m_fault) {
      case Fault::ServerError: res.status = 500; return;
      case Fault::Stall:
        for (int i = 0; i < 30 && !m_stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        res.set_content(it->second, "application/octet-stream");
        return;
      case Fault::Truncated: {
        // Promises the whole file and hangs up halfway through it.
        const std::string body = it->second;
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset > 0) return false;
                                   sink.write(body.data(), body.size() / 2);
                                   return true;
                                 });
        return;
      }
      case Fault::OneOfThreeMissing:
        if (name == "RMS_Items_Unlock") {
          res.status = 404;
          return;
        }
        res.set_content(it->second, "application/octet-stream");
        return;
      case Fault::None: res.set_content(it->second, "application/octet-stream"); return;
      case Fault::NotFound: break;
    }
  }

  Fault m_fault;
  httplib::Server m_server;
  std::thread m_thread;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::vector<std::string> m_puts;
};

// s3rver started on a free port of 127.0.0.1 with the bucket "bucket"; not running when node or
// npm are missing (Why() says so).
class S3rver {
 public:
  explicit S3rver(const fs::path& dir) {
    if (std::system("command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1") != 0) {
      m_why = "node and npm are not installed, so s3rver cannot run";
      m_noTools = true;
      return;
    }
    const std::string prefix = std::string(PLAYTOWN_BUILD_DIR) + "/node";
    const std::string install = std::string(PLAYTOWN_SOURCE_DIR) + "/scripts/s3rver.sh " + prefix + " >/dev/null";
    if (std::system(install.c_str()) != 0) {
      m_why = "s3rver could not be installed by scripts/s3rver.sh";
      return;
    }
    m_port = FreePort();
    fs::create_directories(dir / "s3");
    const std::string bin = prefix + "/node_modules/.bin/s3rver";
    const std::string data = (dir / "s3").string();
    const std::string port = std::to_string(m_port);
    m_pid = ::fork();
    if (m_pid == 0) {
      ::execl(bin.c_str(), bin.c_str(), "-d", data.c_str(), "-a", "127.0.0.1", "-p", port.c_str(), "-s",
              "--configure-bucket", "bucket", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Ready once it takes a connection.
    // A loaded machine starts node slowly: a minute before giving up.
    for (int i = 0; i < 600; ++i) {
      const int s = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(uint16_t(m_port));
      const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      ::close(s);
      if (up) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    m_why = "s3rver did not start";
  }
  ~S3rver() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  const std::string& Why() const { return m_why; }
  // Only a machine without node and npm skips the tests against s3rver; any other trouble fails.
  bool NoTools() const { return m_noTools; }
  int Port() const { return m_port; }

 private:
  pid_t m_pid = -1;
  int m_port = 0;
  bool m_noTools = false;
  std::string m_why;
};

// Two installations (data folders "a" and "b") and the runs of the program on them.
class CloudRun : public test::GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    // The runs name their storage themselves.
    for (const char* name : {"PLAYTOWN_S3_ENDPOINT", "PLAYTOWN_S3_BUCKET", "PLAYTOWN_S3_REGION", "PLAYTOWN_S3_ACCESS_KEY",
                             "PLAYTOWN_S3_SECRET_KEY"})
      ::unsetenv(name);
  }
  fs::path Data(const std::string& who) const { return m_dir / who; }

  // Runs `script` on MainMenu on the data folder `who` with `args`; the dump it wrote.
  json Launch(const std::string& who, const std::string& script, const std::string& args) {
    std::ofstream(File("play.txt")) << script;
    // Paced to the wall clock, so the transfers have the time a child's play would give them.
    const std::string cmd = std::string(PLAYTOWN_BINARY) + " --headless --realtime --mute --ad-fail-rate 1 --data-dir " +
                            Data(who).string() + " --scene MainMenu --script " + File("play.txt") + args +
                            " --dump " + File("d.json") + " 2>" + File("err.txt") + " >" + File("out.txt");
    const int status = std::system(cmd.c_str());
    m_log = ReadAll(File("out.txt")) + ReadAll(File("err.txt"));
    EXPECT_EQ(WEXITSTATUS(status), 0) << m_log;
    return ReadDump("d.json");
  }
  // A bucket at `port` for the data folder `who`, named in its settings file.
  void UseBucket(const std::string& who, int port, int timeoutMs = 1000) {
    fs::create_directories(Data(who));
    std::ofstream(Data(who) / "cloud.json") << json{{"kind", "s3"},
                                                    {"endpoint", "http://127.0.0.1:" + std::to_string(port)},
                                                    {"bucket", "bucket"},
                                                    {"accessKey", "S3RVER"},
                                                    {"secretKey", "S3RVER"},
                                                    {"timeoutMs", timeoutMs}}
                                                       .dump();
  }
  // The backed-up files of `who`, by name ("" when missing).
  std::map<std::string, std::string> Files(const std::string& who) const {
    std::map<std::string, std::string> out;
    for (const std::string& name : k_Backed) out[name] = ReadAll(Data(who) / name);
    return out;
  }
  // Downloaded copies and half-fetched files left in `who`'s folder.
  std::vector<std::string> Leftovers(const std::string& who) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(Data(who))) {
      const std::string n = e.path().filename().string();
      if (n.rfind("Firebase_", 0) == 0 || n.ends_with(".part") || n.ends_with(".download")) out.push_back(n);
    }
    return out;
  }
  // Sets the hearts of `who`'s progress, as a child who played would have them.
  void SetHearts(const std::string& who, int hearts) {
    const fs::path file = Data(who) / "SaveFile.kvs";
    json j = json::parse(ReadAll(file), nullptr, false);
    ASSERT_TRUE(j.is_object()) << ReadAll(file);
    j["Hearts"] = hearts;
    std::ofstream(file, std::ios::trunc) << j.dump();
  }
  static int Hearts(const json& dump) {
    const json* d = Named(dump, "DataManager");
    return d ? (*d)["state"]["DataManager"].value("hearts", -1) : -1;
  }
  static bool Offered(const json& dump) {
    const json* c = Named(dump, "CompareData");
    return c && (*c)["state"]["CompareData"].value("offered", false);
  }
  std::string DeviceId(const std::string& who) const {
    std::string id = ReadAll(Data(who) / "device_id");
    while (!id.empty() && id.back() == '\n') id.pop_back();
    return id;
  }

  std::string m_log;
};

constexpr const char* k_PlayAndPause = "wait 60\npause\nwait 2\nresume\nwait 30\nquit\n";

// The storage failing --------------------------------------------------------------------------------------------

// How an installation meets the failing bucket.
enum class Launches { FreshInstallation, PlayedBeforeTheCloud };

struct FaultCase {
  const char* name;
  Fault fault;
  Launches launches;
};

class CloudFaults : public CloudRun, public ::testing::WithParamInterface<FaultCase> {};

// A backup to find: another run's progress, under this installation's id.
std::map<std::string, std::string> SomeBackup() {
  return {{"SaveFile.kvs", R"({"Hearts": 7777, "DOWNLOAD_FIREBASE": false})"},
          {"Quest.save", R"({})"},
          {"RMS_Items_Unlock", R"({})"}};
}

TEST_P(CloudFaults, TheDevicesFilesStayAndNothingIsUploadedOverTheBackup) {
  const FaultCase& c = GetParam();
  FaultServer server(c.fault);
  server.backup = SomeBackup();
  if (c.launches == Launches::PlayedBeforeTheCloud) {
    Launch("a", "wait 5\nquit\n", "");
    SetHearts("a", 3100);
  }
  UseBucket("a", server.Port(), 700);
  const bool nothingThere = c.fault == Fault::NotFound;
  for (int run = 0; run < 2; ++run) {
    const auto before = Files("a");
    // The first run of a fresh installation writes its first files, and a missing backup is
    // noted once as nothing to restore; every other run must leave the files as they were.
    const bool mayWrite = run == 0 && (c.launches == Launches::FreshInstallation || nothingThere);
    const json dump = Launch("a", k_PlayAndPause, "");
    ASSERT_FALSE(dump.is_discarded()) << m_log;
    SCOPED_TRACE("run " + std::to_string(run));
    if (!mayWrite) {
      EXPECT_TRUE(Files("a") == before) << "the device's files changed\n" << m_log;
    }
    EXPECT_TRUE(Leftovers("a").empty()) << testing::PrintToString(Leftovers("a"));
    EXPECT_FALSE(Offered(dump));
    EXPECT_EQ(dump["cloud"]["lastDownload"], run > 0 && nothingThere ? "none" : nothingThere ? "nothing to restore" : "failed")
        << m_log;
    EXPECT_EQ(dump["cloud"]["restorePending"], !nothingThere);
    if (!nothingThere) {
      EXPECT_GE(dump["cloud"]["uploadsRefused"].get<int>(), 1);
    }
  }
  if (nothingThere) {
    EXPECT_FALSE(server.Puts().empty()) << "with no backup there, the progress is backed up";
  } else {
    EXPECT_TRUE(server.Puts().empty()) << "uploaded over an undecided backup: " << testing::PrintToString(server.Puts());
  }
  if (c.launches == Launches::PlayedBeforeTheCloud) {
    EXPECT_NE(Files("a")["SaveFile.kvs"].find("3100"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, CloudFaults,
    ::testing::ValuesIn(std::vector<FaultCase>{
        {"NotFound_Fresh", Fault::NotFound, Launches::FreshInstallation},
        {"NotFound_Played", Fault::NotFound, Launches::PlayedBeforeTheCloud},
        {"ServerError_Fresh", Fault::ServerError, Launches::FreshInstallation},
        {"ServerError_Played", Fault::ServerError, Launches::PlayedBeforeTheCloud},
        {"Truncated_Fresh", Fault::Truncated, Launches::FreshInstallation},
        {"Truncated_Played", Fault::Truncated, Launches::PlayedBeforeTheCloud},
        {"StallPastTimeout_Fresh", Fault::Stall, Launches::FreshInstallation},
        {"StallPastTimeout_Played", Fault::Stall, Launches::PlayedBeforeTheCloud},
        {"OneOfThreeMissing_Fresh", Fault::OneOfThreeMissing, Launches::FreshInstallation},
        {"OneOfThreeMissing_Played", Fault::OneOfThreeMissing, Launches::PlayedBeforeTheCloud},
    }),
    [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

TEST_F(CloudRun, TheEnvironmentNamesABucketAndItsKeysAreNeverShown) {
  FaultServer server(Fault::NotFound);
  const std::string endpoint = "http://127.0.0.1:" + std::to_string(server.Port());
  ::setenv("PLAYTOWN_S3_ENDPOINT", endpoint.c_str(), 1);
  ::setenv("PLAYTOWN_S3_BUCKET", "bucket", 1);
  ::setenv("PLAYTOWN_S3_ACCESS_KEY", "ACCESS-7731", 1);
  ::setenv("PLAYTOWN_S3_SECRET_KEY", "SECRET-9902", 1);
  const json dump = Launch("a", k_PlayAndPause, "");
  EXPECT_EQ(dump["cloud"]["storage"], "s3 " + endpoint + "/bucket");
  EXPECT_EQ(dump["cloud"]["lastUpload"], "ok") << m_log;
  EXPECT_EQ(server.Puts().size(), 3u);
  EXPECT_EQ(m_log.find("SECRET-9902"), std::string::npos);
  EXPECT_EQ(dump.dump().find("SECRET-9902"), std::string::npos);
}

TEST_F(CloudRun, ABackupThatDoesNotParseIsNeverApplied) {
  FaultServer server(Fault::None);
  server.backup = SomeBackup();
  server.backup["SaveFile.kvs"] = R"({"Hearts": 77)";
  UseBucket("a", server.Port());
  const json dump = Launch("a", "wait 60\nquit\n", "");
  EXPECT_EQ(dump["cloud"]["lastDownload"], "ok") << m_log;
  EXPECT_EQ(Hearts(dump), 2500);
  EXPECT_FALSE(Offered(dump));
  EXPECT_NE(m_log.find("does not parse"), std::string::npos) << m_log;
  EXPECT_EQ(Files("a")["SaveFile.kvs"].find("77"), std::string::npos) << Files("a")["SaveFile.kvs"];
  EXPECT_TRUE(Leftovers("a").empty()) << testing::PrintToString(Leftovers("a"));
}

// The storage working --------------------------------------------------------------------------------------------

// Where the two installations keep their backup.
enum class Store { Folder, S3rver };

struct HappyCase {
  const char* name;
  Store store;
};

class CloudBackup : public CloudRun, public ::testing::WithParamInterface<HappyCase> {
 protected:
  void SetUp() override {
    CloudRun::SetUp();
    if (GetParam().store == Store::S3rver) {
      m_s3.emplace(m_dir);
      if (m_s3->NoTools()) GTEST_SKIP() << m_s3->Why();
      ASSERT_TRUE(m_s3->Why().empty()) << m_s3->Why();
    }
  }
  void TearDown() override {
    m_s3.reset();
    CloudRun::TearDown();
  }
  // The options and settings that put `who` on the shared storage.
  std::string Use(const std::string& who) {
    if (!m_s3) return " --cloud " + (m_dir / "cloud").string();
    UseBucket(who, m_s3->Port(), 5000);
    return "";
  }
  std::unique_ptr<ObjectStorage> Storage() const {
    if (!m_s3) return MakeFolderStorage(m_dir / "cloud");
    S3Settings s;
    s.endpoint = "http://127.0.0.1:" + std::to_string(m_s3->Port());
    s.bucket = "bucket";
    s.accessKey = s.secretKey = "S3RVER";
    return MakeS3Storage(s);
  }
  // "a" plays with 4200 hearts and goes to the background; its backup is on the storage.
  void BackUpA() {
    Launch("a", "wait 5\nquit\n", "");
    SetHearts("a", 4200);
    const json dump = Launch("a", k_PlayAndPause, Use("a"));
    ASSERT_EQ(dump["cloud"]["lastUpload"], "ok") << m_log;
    for (const std::string& name : k_Backed) {
      const StorageResult r = Storage()->Head(DeviceId("a") + "/" + name);
      EXPECT_TRUE(r.ok) << name << ": " << r.error;
    }
  }
  // "b" is a new installation of the same player: it carries "a"'s id.
  void InstallB(bool played) {
    if (played) {
      Launch("b", "wait 5\nquit\n", "");
      SetHearts("b", 2900);
    }
    fs::create_directories(Data("b"));
    fs::copy_file(Data("a") / "device_id", Data("b") / "device_id", fs::copy_options::overwrite_existing);
  }

  std::optional<S3rver> m_s3;
};

TEST_P(CloudBackup, AFreshInstallationGetsTheBackupWithoutBeingAsked) {
  BackUpA();
  InstallB(false);
  const std::string args = Use("b");
  json dump = Launch("b", "wait 60\nquit\n", args);
  EXPECT_FALSE(Offered(dump));
  EXPECT_EQ(Hearts(dump), 4200) << m_log;
  EXPECT_EQ(dump["cloud"]["restorePending"], false);
  EXPECT_TRUE(Leftovers("b").empty()) << testing::PrintToString(Leftovers("b"));
  EXPECT_EQ(Files("b")["SaveFile.kvs"].find("3100"), std::string::npos);
  // Applied once: the next launch neither downloads nor asks again.
  dump = Launch("b", "wait 30\nquit\n", args);
  EXPECT_EQ(dump["cloud"]["lastDownload"], "none");
  EXPECT_EQ(Hearts(dump), 4200);
}

// Which button the player presses in the dialog.
struct Choice {
  const char* button;
  const char* at;  // where it is, in world units
  int heartsAfter;
};

TEST_P(CloudBackup, APlayedInstallationIsAskedAndEitherChoiceEndsTheQuestion) {
  for (const Choice choice : {Choice{"Btn_KeepCloud", "2.22 -1.11", 4200}, Choice{"Btn_KeepDevice", "-2.22 -1.11", 2900}}) {
    SCOPED_TRACE(choice.button);
    fs::remove_all(Data("b"));
    BackUpA();
    InstallB(true);
    const std::string args = Use("b");
    json dump = Launch("b", "wait 60\nquit\n", args);
    ASSERT_TRUE(Offered(dump)) << m_log;
    EXPECT_EQ(dump["cloud"]["restorePending"], true);
    // The copies waited on disk: the next launch offers them again, and the press decides.
    dump = Launch("b", "wait 30\ntap " + std::string(choice.at) + "\nwait 30\n", args);
    EXPECT_TRUE(Leftovers("b").empty()) << testing::PrintToString(Leftovers("b"));
    dump = Launch("b", "wait 30\nquit\n", args);
    EXPECT_FALSE(Offered(dump)) << "a decided backup came back";
    EXPECT_EQ(Hearts(dump), choice.heartsAfter) << m_log;
    EXPECT_EQ(dump["cloud"]["restorePending"], false);
    if (std::string(choice.button) == "Btn_KeepDevice") {
      // The device's copy went up in place of the old backup.
      const fs::path back = m_dir / "fetched";
      ASSERT_TRUE(Storage()->Get(DeviceId("b") + "/SaveFile.kvs", back).ok);
      EXPECT_NE(ReadAll(back).find("2900"), std::string::npos) << ReadAll(back);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, CloudBackup,
                         ::testing::Values(HappyCase{"Folder", Store::Folder}, HappyCase{"S3rver", Store::S3rver}),
                         [](const ::testing::TestParamInfo<HappyCase>& i) { return std::string(i.param.name); });

// Keys and fetches, on their own ----------------------------------------------------------------------------

TEST(ObjectStorageKeys, OnlyKeysInsideTheRootAreUsed) {
  struct Row {
    const char* key;
    bool valid;
  };
  for (const Row& r : {Row{"AdmodAppID.json", true}, Row{"0123abcd/SaveFile.kvs", true}, Row{"", false},
                       Row{"/etc/passwd", false}, Row{"../up", false}, Row{"a/../../up", false}, Row{"a/./b", false},
                       Row{"a//b", false}, Row{"a\\b", false}, Row{"a\nb", false}, Row{"a/", false}}) {
    EXPECT_EQ(ObjectStorage::ValidKey(r.key), r.valid) << testing::PrintToString(std::string(r.key));
  }
}

TEST(ObjectStorageFetch, AFailedFetchLeavesTheFileAsItWas) {
  const fs::path dir = fs::temp_directory_path() / ("pt_fetch_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "root");
  std::ofstream(dir / "mine") << "the device's own";
  FaultServer truncated(Fault::Truncated);
  truncated.backup["f"] = std::string(4000, 'x');
  FaultServer failing(Fault::ServerError);
  failing.backup["f"] = "y";
  S3Settings s;
  s.bucket = "bucket";
  s.endpoint = "http://127.0.0.1:" + std::to_string(truncated.Port());
  auto cut = MakeS3Storage(s);
  s.endpoint = "http://127.0.0.1:" + std::to_string(failing.Port());
  auto broken = MakeS3Storage(s);
  auto folder = MakeFolderStorage(dir / "root");
  struct Row {
    const char* name;
    ObjectStorage* storage;
    std::string key;
  };
  for (const Row& r : {Row{"cut short", cut.get(), "d/f"}, Row{"server error", broken.get(), "d/f"},
                       Row{"missing in the folder", folder.get(), "d/f"}, Row{"bad key", folder.get(), "../mine"}}) {
    const StorageResult got = r.storage->Get(r.key, dir / "mine");
    EXPECT_FALSE(got.ok) << r.name;
    EXPECT_EQ(ReadAll(dir / "mine"), "the device's own") << r.name;
    EXPECT_FALSE(fs::exists(dir / "mine.part")) << r.name;
  }
  fs::remove_all(dir);
}

// The device identifier ----------------------------------------------------------------------------------------

TEST(DeviceIdentifier, TheOldSchemeHashesWhatTheTelephoneOffers) {
  struct Row {
    const char* telephony;
    const char* settings;
    const char* wifi;
    std::string hashed;
  };
  for (const Row& r : {Row{"490154203237518", "ignored", "", "490154203237518"},
                       Row{"", "9774d56d682e549c", "", "9774d56d682e549c"},
                       Row{"", "", "02:00:5e:10:00:fa", "02005e1000fa"},
                       Row{"", "", "", std::string(32, '0')}}) {
    SCOPED_TRACE(r.hashed);
    const std::string id = FirebaseManager::generateDeviceUniqueIdentifier(r.telephony, r.settings, r.wifi);
    EXPECT_EQ(id, Md5Hex(r.hashed));
    EXPECT_EQ(id.size(), 32u);
  }
  // Known digests: a 15-digit telephony id, and a Wi-Fi address once its colons are gone.
  EXPECT_EQ(FirebaseManager::generateDeviceUniqueIdentifier("490154203237518", "", ""),
            "0eaed834a1e6f4b2bf0c024e0013dea1");
  EXPECT_EQ(FirebaseManager::generateDeviceUniqueIdentifier("", "", "02:00:5e:10:00:fa"),
            "48d7eb93fd2cb17a5190be422071a231");
  EXPECT_EQ(Md5Hex(""), "");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(CloudRun, TheIdentifierIsKeptAcrossLaunchesAndDiffersBetweenInstallations) {
  const std::string cloud = " --cloud " + (m_dir / "cloud").string();
  Launch("a", "wait 5\nquit\n", cloud);
  const std::string first = DeviceId("a");
  EXPECT_EQ(first.size(), 32u);
  const json dump = Launch("a", "wait 5\nquit\n", cloud);
  EXPECT_EQ(DeviceId("a"), first);
  EXPECT_EQ(dump["cloud"]["device"], first);
  Launch("b", "wait 5\nquit\n", cloud);
  EXPECT_NE(DeviceId("b"), first);
}

TEST_F(CloudRun, WithoutAStorageTheCloudIsOffAndTheGameSaysSo) {
  const json dump = Launch("a", k_PlayAndPause, "");
  EXPECT_EQ(dump["cloud"]["storage"], "none");
  EXPECT_NE(m_log.find("the cloud is off"), std::string::npos) << m_log;
  EXPECT_FALSE(fs::exists(Data("a") / "device_id"));
}

}  // namespace
}  // namespace pt
