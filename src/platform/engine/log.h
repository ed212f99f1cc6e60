#pragma once
// The game's log: three levels, written through spdlog. Call sites use the macros-free
// functions below so no spdlog header leaks into game code.
#include <string_view>

namespace pt::log {

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);

// Tests read what was logged: every line since the last Clear(), "I: ", "W: " or "E: " first.
const char* LastLines();
void ClearCaptured();
// Counts lines of each level since the last ClearCaptured().
int ErrorCount();
int WarningCount();

}  // namespace pt::log
