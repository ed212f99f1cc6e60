/*
 * Sends each message to spdlog and also appends it to one in-memory string, which shares a mutex
 * with the error and warning counters.
 */
#include "platform/engine/log.h"

#include <spdlog/spdlog.h>

#include <mutex>
#include <string>

namespace pt::log {
namespace {
std::mutex g_mutex;
std::string g_captured;
int g_errors = 0;
int g_warnings = 0;

void Capture(const char* prefix, std::string_view message) {
  std::lock_guard lock(g_mutex);
  // Past 1 MiB the whole capture is dropped before the new line goes in; the counters keep their
  // values.
  if (g_captured.size() > (1u << 20)) g_captured.clear();
  g_captured.append(prefix).append(message).append("\n");
}
}  // namespace

void Info(std::string_view message) {
  Capture("I: ", message);
  spdlog::info("{}", message);
}

void Warning(std::string_view message) {
  Capture("W: ", message);
  { std::lock_guard lock(g_mutex); ++g_warnings; }
  spdlog::warn("{}", message);
}

void Error(std::string_view message) {
  Capture("E: ", message);
  { std::lock_guard lock(g_mutex); ++g_errors; }
  spdlog::error("{}", message);
}

// The pointer is into the live buffer, so it holds only until the next message or ClearCaptured.
const char* LastLines() {
  std::lock_guard lock(g_mutex);
  return g_captured.c_str();
}

void ClearCaptured() {
  std::lock_guard lock(g_mutex);
  g_captured.clear();
  g_errors = 0;
  g_warnings = 0;
}

int ErrorCount() {
  std::lock_guard lock(g_mutex);
  return g_errors;
}

int WarningCount() {
  std::lock_guard lock(g_mutex);
  return g_warnings;
}

}  // namespace pt::log
