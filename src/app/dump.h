#pragma once
// The whole scene state as JSON: what --dump and the script's `dump` write.
#include <string>

namespace pt {

class Engine;

// {"frame", "activeScene", "scenes": [{"name", "objects": [...]}]}, one flat entry per object.
std::string DumpWorld(Engine& engine);
// Writes DumpWorld to a file; false (logged) when it cannot be written.
bool WriteDump(Engine& engine, const std::string& path);

}  // namespace pt
