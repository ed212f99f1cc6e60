#pragma once
// Registers every game component type so scene data can name it. It lives with the program
// because it names every game folder.
namespace pt {
void RegisterGameComponents();
}
