#pragma once
// The order of drawing, one rule for the whole frame:
//  - every renderer belongs to its nearest sorting group, looking from its own object upwards;
//  - inside a group, the items are its renderers and the groups directly nested in it, each nested
//    group being ONE item at its own group order; renderers in no group are the items of the top
//    level, with the outermost groups;
//  - items sort by order, and equal orders by hierarchy order: the depth-first pre-order position
//    of the object (roots of the surviving scene first, then those of the active scene, in creation
//    order; children in child order), then the component's place on its object. z plays no part.
// A sprite mask with a custom range clips the items of its own level whose order lies in its range
// (a nested group with everything inside it).
//
// SortDrawOrder is the rule on its own, over a small description of the tree; CollectDrawList
// describes the engine's objects and applies it.
#include <cstdint>
#include <memory>
#include <vector>

namespace pt {

class Engine;
class Renderer;
class SpriteMask;

// The tree as the rule sees it.
struct SortTree {
  struct Group {
    int parent = -1;         // the enclosing group, -1 for the top level; must come earlier
    int order = 0;
    uint64_t position = 0;   // hierarchy position, comparable with the items'
  };
  struct Item {
    int group = -1;          // the nearest group, -1 for the top level
    int order = 0;
    uint64_t position = 0;
  };
  struct Mask {
    int group = -1;          // the level it clips
    int backOrder = 0;       // clips orders in (backOrder, frontOrder]
    int frontOrder = 0;
  };
  std::vector<Group> groups;
  std::vector<Item> items;
  std::vector<Mask> masks;
};

// One draw: an item, clipped to one mask or not at all. An item under several masks is drawn
// once per mask, each time clipped to that mask.
struct DrawEntry {
  int item = 0;
  int mask = -1;
};

// The drawing order of the tree's items. A group whose parent does not come before it is treated
// as a top-level group.
std::vector<DrawEntry> SortDrawOrder(const SortTree& tree);

// A frame's draw list: what to draw, in order.
struct DrawList {
  std::vector<Renderer*> renderers;  // indexed by DrawEntry::item
  std::vector<SpriteMask*> masks;    // indexed by DrawEntry::mask
  std::vector<DrawEntry> entries;    // in drawing order
};

// The draw list of the engine's live, active objects: enabled renderers, grouped by enabled
// sorting groups, clipped by enabled masks with a custom range.
DrawList CollectDrawList(const Engine& engine);

// CollectDrawList frame after frame into the same buffers, so a steady frame allocates nothing.
class DrawListBuilder {
 public:
  DrawListBuilder();
  ~DrawListBuilder();
  DrawListBuilder(const DrawListBuilder&) = delete;
  DrawListBuilder& operator=(const DrawListBuilder&) = delete;
  // The engine's draw list now; valid until the next Build.
  const DrawList& Build(const Engine& engine);

 private:
  struct Buffers;
  std::unique_ptr<Buffers> m_buffers;
};

}  // namespace pt
