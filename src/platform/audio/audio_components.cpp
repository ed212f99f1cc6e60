/*
 * Makes AudioSource available through the component registry once called.
 */
#include "platform/audio/audio_source.h"
#include "platform/engine/component_registry.h"

namespace pt {

void RegisterAudioComponents() { ComponentRegistry::Register<AudioSource>(); }

}  // namespace pt
