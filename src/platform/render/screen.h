#pragma once
// The device screen's power state: whether it may dim, lock or start a screen saver while the game
// runs. Game code asks here; only this layer talks to the video library.

namespace pt {

// Keeps the screen from dimming or locking (true) or lets it do so again (false). Applied at once
// when video runs; without video (headless runs, tests) only remembered.
void SetScreenKeptAwake(bool keepAwake);
// The last wish given to SetScreenKeptAwake; false before any.
bool ScreenKeptAwake();

}  // namespace pt
