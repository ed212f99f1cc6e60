#include "app/game_components.h"

#include "audio/audio_manager.h"
#include "audio/sound_components.h"

#include "core/input/touch_event_manager.h"
#include "core/input/touch_highlight.h"
#include "core/object/group_sorting_order.h"
#include "core/object/plain_obj.h"
#include "core/object/registries.h"
#include "navigation/camera.h"
#include "objects/home/sound_toy.h"
#include "platform/engine/component_registry.h"

namespace pt {

void RegisterGameComponents() {
  ComponentRegistry::Register<GroupSortingOrder>();
  ComponentRegistry::Register<RenderingOrderRef>();
  ComponentRegistry::Register<SortingGroupRef>();
  ComponentRegistry::Register<SpriteMaskRenderingOrderRef>();
  ComponentRegistry::Register<PrefabManager>();
  ComponentRegistry::Register<ReferrenceObjsManager>();
  ComponentRegistry::Register<DonDesTroyOnLoad>();
  ComponentRegistry::Register<TouchEventManager>();
  ComponentRegistry::Register<PlainObj>();
  ComponentRegistry::Register<TouchHighlight>();
  ComponentRegistry::Register<CameraMgr>();
  ComponentRegistry::Register<CameraMovement>();
  RegisterAudioGameComponents();
  ComponentRegistry::Register<SoundToy>();
}

}  // namespace pt
