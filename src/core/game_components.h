#pragma once
// Registers every game component type so scene data can name it.
namespace pt {
void RegisterGameComponents();
}
