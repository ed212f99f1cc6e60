#pragma once
// The playtown program: command line, engine set-up, the frame loop in a window, offscreen or
// headless, the play script, the dump and the screenshot.
#include <string>

namespace pt {

class RenderSystem;

// The window as the player left it, kept in "window.json" in the data folder.
struct WindowPlace {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
};
// What "window.json" in `dataDir` holds; the first window when it is missing or damaged.
WindowPlace LoadWindowPlace(const std::string& dataDir);
// Keeps the window's size (its size from before filling the screen, when it fills it) and whether
// it fills the screen.
void SaveWindowPlace(const std::string& dataDir, const RenderSystem& render);

// Runs the program; returns the process exit code (0 on a clean run).
int RunApp(int argc, char** argv);

// The data folder used when --data-dir is not given: $XDG_DATA_HOME/playtown, or
// ~/.local/share/playtown.
std::string DefaultDataDir();

// The assets folder used when --assets is not given: an installed game's
// <prefix>/share/playtown/assets beside its bin folder, else the source tree's.
std::string DefaultAssetsDir();

}  // namespace pt
