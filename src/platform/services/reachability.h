#pragma once
// Whether the device can reach the internet, as the game asks before offering an ad. The desktop
// build has no network watcher: it answers what the program was told (reachable unless run with
// --offline; tests set it as they need).
namespace pt {

// True when the internet is taken as reachable (the default). Thread-safe.
bool IsInternetReachable();
// Sets what IsInternetReachable answers from now on. Thread-safe.
void SetInternetReachable(bool reachable);

}  // namespace pt
