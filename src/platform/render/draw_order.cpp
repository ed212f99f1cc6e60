/*
 * Turns the active object hierarchy into an ordered list of draws. Collector walks the scenes
 * depth first and flattens them into a SortTree, adding renderer and mask pointers in step with
 * the tree's items and masks so that one index serves both. Sorter then buckets the tree by level,
 * sorts each bucket and descends through the groups, writing entries that index back into those
 * pointer lists. The free functions use fresh buffers for a call, while DrawListBuilder keeps its
 * own between builds.
 */
#include "platform/render/draw_order.h"

#include "platform/engine/engine.h"
#include "platform/render/renderer.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace pt {
namespace {

// Something to place within a level; index points into the tree's groups when isGroup is set and
// into its items otherwise.
struct Child {
  int order;
  uint64_t position;
  bool isGroup;
  int index;
};

// The rule over a tree; its buffers are kept from one run to the next.
class Sorter {
 public:
  void Run(const SortTree& tree, std::vector<DrawEntry>& out) {
    m_tree = &tree;
    m_out = &out;
    out.clear();
    const size_t levels = tree.groups.size() + 1;  // slot 0 is the top level
    // These only grow, so inner buffers keep their capacity. Slots past this run's levels may hold
    // old data, but no group of this tree leads to them.
    if (m_children.size() < levels) m_children.resize(levels);
    if (m_masks.size() < levels) m_masks.resize(levels);
    for (size_t l = 0; l < levels; ++l) {
      m_children[l].clear();
      m_masks[l].clear();
    }
    for (size_t g = 0; g < tree.groups.size(); ++g) {
      int parent = tree.groups[g].parent;
      // Group 2 naming 2 or 5 as its parent moves to slot 0, so it can still be reached from the
      // top level and its items are drawn.
      if (parent < -1 || parent >= int(g)) parent = -1;  // only earlier groups can enclose: no cycles
      m_children[size_t(parent + 1)].push_back({tree.groups[g].order, tree.groups[g].position, true, int(g)});
    }
    for (size_t i = 0; i < tree.items.size(); ++i) {
      const int g = Level(tree.items[i].group);
      m_children[size_t(g + 1)].push_back({tree.items[i].order, tree.items[i].position, false, int(i)});
    }
    for (size_t m = 0; m < tree.masks.size(); ++m) m_masks[size_t(Level(tree.masks[m].group) + 1)].push_back(int(m));
    for (size_t l = 0; l < levels; ++l)
      std::sort(m_children[l].begin(), m_children[l].end(), [](const Child& a, const Child& b) {
        // std::sort is not stable, so isGroup and index settle full ties and equal trees give
        // equal results. An item goes before a group of the same order and position.
        return std::tie(a.order, a.position, a.isGroup, a.index) < std::tie(b.order, b.position, b.isGroup, b.index);
      });
    m_active.clear();
    Emit(-1, 0, 0);
  }

 private:
  // A group index outside the tree counts as the top level, which keeps the + 1 slot lookups in
  // range.
  int Level(int group) const { return group >= 0 && group < int(m_tree->groups.size()) ? group : -1; }

  // Emits the group's children; the masks clipping the whole group are m_active[from, to).
  void Emit(int group, size_t from, size_t to) {
    const std::vector<int>& levelMasks = m_masks[size_t(group + 1)];
    for (const Child& c : m_children[size_t(group + 1)]) {
      // This child's masks: the inherited ones, then those of its level whose range holds it.
      size_t first = from, last = to;
      if (!levelMasks.empty()) {
        // A child's masks must form one unbroken range, so the inherited ones are copied to the
        // top of the stack and the level's own follow. With mask 3 inherited and 5 fitting at this
        // level, the range holds 3, 5. Ranges are indices, not pointers, because growth can move
        // the storage.
        first = m_active.size();
        for (size_t k = from; k < to; ++k) {
          const int inherited = m_active[k];
          m_active.push_back(inherited);
        }
        for (int m : levelMasks) {
          const SortTree::Mask& mask = m_tree->masks[size_t(m)];
          // A mask from 0 to 2 clips orders 1 and 2 but not 0.
          if (c.order > mask.backOrder && c.order <= mask.frontOrder) m_active.push_back(m);
        }
        last = m_active.size();
      }
      if (c.isGroup) {
        Emit(c.index, first, last);
      } else if (first == last) {
        m_out->push_back({c.index, -1});
      } else {
        for (size_t k = first; k < last; ++k) m_out->push_back({c.index, m_active[k]});
      }
      // Pops this child's range, so siblings start at the same height and the parent's range below
      // stays intact.
      if (!levelMasks.empty()) m_active.resize(first);
    }
  }

  const SortTree* m_tree = nullptr;
  std::vector<DrawEntry>* m_out = nullptr;
  std::vector<std::vector<Child>> m_children;
  std::vector<std::vector<int>> m_masks;
  std::vector<int> m_active;  // a stack of the masks in force, a range per level
};

class Collector {
 public:
  void Run(const Engine& engine, DrawList& list) {
    m_tree.groups.clear();
    m_tree.items.clear();
    m_tree.masks.clear();
    list.renderers.clear();
    list.masks.clear();
    m_list = &list;
    m_position = 0;
    // What each object's components are is kept until any object's make-up changes.
    if (m_kindsVersion != Object::StructureVersion()) {
      // The cache is keyed by object address, which a later object could reuse, so any structure
      // change drops all of it.
      m_kindsVersion = Object::StructureVersion();
      m_kindsOf.clear();
      m_kinds.clear();
    }
    m_roots.clear();
    // Persistent roots are visited first and so get the lower positions, which win between equal
    // orders.
    for (Scene* scene : {engine.PersistentScene(), engine.ActiveScene()})
      if (scene) scene->AppendRootObjects(m_roots);
    for (GameObject* root : m_roots) Visit(root, -1);
    m_roots.clear();
    m_sorter.Run(m_tree, list.entries);
  }

 private:
  // An inactive object ends the walk for its whole subtree. group is a copy, so a sorting group
  // found here reaches this object and its descendants but not its siblings.
  void Visit(GameObject* go, int group) {
    if (!go->IsAlive() || !go->ActiveInHierarchy()) return;
    const auto& components = go->Components();
    const uint64_t base = m_position;
    // Reserves one position per component before any child is visited: with base 10 and 3
    // components the object owns 10 to 12 and its first child starts at 13.
    m_position += components.size();
    // Points into m_kinds, which may reallocate when a child is looked up, so it must not be used
    // once the loop over children begins.
    const Kind* kinds = KindsOf(*go);
    // The object's own sorting group holds its renderers whatever the component order.
    for (size_t i = 0; i < components.size(); ++i) {
      if (kinds[i] != Kind::Group) continue;
      auto* sg = static_cast<SortingGroup*>(components[i].get());
      if (sg->IsActiveAndEnabled()) {
        // The enclosing group is stored as parent before group is replaced, so parents precede
        // their nested groups as Sorter requires.
        m_tree.groups.push_back({group, sg->SortingOrder(), base + i});
        group = int(m_tree.groups.size()) - 1;
        break;
      }
    }
    for (size_t i = 0; i < components.size(); ++i) {
      if (kinds[i] != Kind::Renderer && kinds[i] != Kind::Mask) continue;
      Component* c = components[i].get();
      if (!c->IsActiveAndEnabled()) continue;
      if (kinds[i] == Kind::Renderer) {
        auto* r = static_cast<Renderer*>(c);
        m_tree.items.push_back({group, r->SortingOrder(), base + i});
        m_list->renderers.push_back(r);
      } else {
        auto* m = static_cast<SpriteMask*>(c);
        if (!m->IsCustomRangeActive()) continue;
        m_tree.masks.push_back({group, m->BackOrder(), m->FrontOrder()});
        m_list->masks.push_back(m);
      }
    }
    for (Transform* child : go->GetTransform().Children()) Visit(child->GetGameObject(), group);
  }

  enum class Kind : uint8_t { Other, Group, Renderer, Mask };
  // What each of `go`'s components is, in order; worked out once while the make-up stays.
  const Kind* KindsOf(const GameObject& go) {
    const auto& components = go.Components();
    // Stores where this object's kinds will begin. An offset survives m_kinds growing, where a
    // pointer would not; for a known object nothing is added.
    auto [it, made] = m_kindsOf.try_emplace(&go, m_kinds.size());
    if (made) {
      for (const auto& c : components) {
        Component* p = c.get();
        m_kinds.push_back(dynamic_cast<SortingGroup*>(p) ? Kind::Group
                          : dynamic_cast<Renderer*>(p)   ? Kind::Renderer
                          : dynamic_cast<SpriteMask*>(p) ? Kind::Mask
                                                         : Kind::Other);
      }
    }
    return m_kinds.data() + it->second;
  }

  SortTree m_tree;
  std::unordered_map<const GameObject*, size_t> m_kindsOf;  // into m_kinds
  std::vector<Kind> m_kinds;
  uint64_t m_kindsVersion = ~uint64_t(0);
  std::vector<GameObject*> m_roots;
  DrawList* m_list = nullptr;
  uint64_t m_position = 0;
  Sorter m_sorter;
};

}  // namespace

std::vector<DrawEntry> SortDrawOrder(const SortTree& tree) {
  std::vector<DrawEntry> out;
  Sorter().Run(tree, out);
  return out;
}

DrawList CollectDrawList(const Engine& engine) {
  DrawList list;
  Collector().Run(engine, list);
  return list;
}

struct DrawListBuilder::Buffers {
  Collector collector;
  DrawList list;
};

DrawListBuilder::DrawListBuilder() : m_buffers(std::make_unique<Buffers>()) {}
// Defined here because unique_ptr needs the complete Buffers type to delete it.
DrawListBuilder::~DrawListBuilder() = default;

const DrawList& DrawListBuilder::Build(const Engine& engine) {
  m_buffers->collector.Run(engine, m_buffers->list);
  return m_buffers->list;
}

}  // namespace pt
