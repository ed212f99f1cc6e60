/*
 * Keeps one process-wide atomic flag, so threads can set and read it without a mutex.
 */
#include "platform/services/reachability.h"

#include <atomic>

namespace pt {
namespace {

std::atomic<bool> g_reachable{true};

}  // namespace

bool IsInternetReachable() { return g_reachable.load(); }

void SetInternetReachable(bool reachable) { g_reachable.store(reachable); }

}  // namespace pt
