// Fuzzes the play script's parser, and plays what it accepts against a host that only counts, for
// a bounded number of frames: no input may crash it, and an accepted script plays to its end or to
// the frame limit without failing in ways the parser should have caught.
#include "app/script.h"
#include "fuzz_common.h"

#include <string_view>

namespace {

class CountingHost : public pt::ScriptHost {
 public:
  void FingerDown(glm::vec2) override { ++calls; }
  void FingerMove(glm::vec2) override { ++calls; }
  void FingerUp() override { ++calls; }
  bool LoadScene(const std::string& name) override { return !name.empty(); }
  bool IsLoading() override { return false; }
  void Pause() override {}
  void Resume() override {}
  bool Dump(const std::string&) override { return true; }
  bool Screenshot(const std::string&) override { return true; }
  void Quit() override {}
  long calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)pt::fuzz::WorkDir("fuzz_script");
  pt::log::ClearCaptured();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pt::ParseResult parsed = pt::ParseScript(text, "fuzz.txt");
  if (!parsed.Ok()) return 0;
  pt::ScriptRunner runner(std::move(parsed.script));
  CountingHost host;
  for (int frame = 0; frame < 2000 && !runner.Finished(); ++frame) runner.Frame(host, 1.0f / 60.0f);
  return 0;
}
