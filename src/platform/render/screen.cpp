#include "platform/render/screen.h"

#include <SDL.h>

namespace pt {
namespace {
bool g_keptAwake = false;
}  // namespace

void SetScreenKeptAwake(bool keepAwake) {
  g_keptAwake = keepAwake;
  // Without video the screen saver calls have nothing to act on.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (keepAwake) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

bool ScreenKeptAwake() { return g_keptAwake; }

}  // namespace pt
