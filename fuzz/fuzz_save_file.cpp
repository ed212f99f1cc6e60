// Fuzzes the save store's file reader: the input is a save file found in the data folder, read
// through every kind of value the game stores. A damaged file must be kept aside and read as
// empty; nothing may crash, leak or misbehave, and the store must still write afterwards.
#include "fuzz_common.h"
#include "platform/engine/transform.h"
#include "platform/save/save_store.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>
#include <map>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path dir = pt::fuzz::WorkDir("fuzz_save_file") / "data";
  fs::remove_all(dir);
  pt::fuzz::WriteFile(dir / "SaveFile.kvs", data, size);
  pt::fuzz::WriteFile(dir / "Deleteable" / "Room.kvs", data, size);
  pt::log::ClearCaptured();
  {
    pt::SaveStore store(dir.string());
    // The keys the file itself holds, when it parses, and a few the game always asks for.
    std::vector<std::string> keys = {"Hearts", "MapRoom", "Room", ""};
    const nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
    if (j.is_object())
      for (auto it = j.begin(); it != j.end() && keys.size() < 16; ++it) keys.push_back(it.key());
    for (const std::string& key : keys) {
      for (const char* file : {pt::SaveStore::kDefaultFile, "Deleteable/Room.kvs"}) {
        (void)store.TryLoad<bool>(key, file);
        (void)store.TryLoad<int32_t>(key, file);
        (void)store.TryLoad<int64_t>(key, file);
        (void)store.TryLoad<float>(key, file);
        (void)store.TryLoad<std::string>(key, file);
        (void)store.TryLoad<std::array<bool, 8>>(key, file);
        (void)store.TryLoad<std::vector<std::string>>(key, file);
        (void)store.TryLoad<std::map<std::string, std::string>>(key, file);
        (void)store.TryLoad<pt::TransformRecord>(key, file);
        (void)store.KeyExists(key, file);
      }
    }
    // The store goes on after whatever it read: a change is written out whole.
    if (!store.Save("Hearts", int32_t(7)) || !store.Flush()) std::abort();
  }
  pt::SaveStore again(dir.string());
  if (again.Load("Hearts", int32_t(0)) != 7) std::abort();
  return 0;
}
