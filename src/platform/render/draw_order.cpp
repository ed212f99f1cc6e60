#include "platform/render/draw_order.h"

#include "platform/engine/engine.h"
#include "platform/render/renderer.h"

#include <algorithm>
#include <tuple>

namespace pt {
namespace {

struct Child {
  int order;
  uint64_t position;
  bool isGroup;
  int index;
};

class Sorter {
 public:
  explicit Sorter(const SortTree& tree) : m_tree(tree) {
    const size_t levels = tree.groups.size() + 1;  // slot 0 is the top level
    m_children.resize(levels);
    m_masks.resize(levels);
    for (size_t g = 0; g < tree.groups.size(); ++g) {
      int parent = tree.groups[g].parent;
      if (parent < -1 || parent >= int(g)) parent = -1;  // only earlier groups can enclose: no cycles
      m_children[size_t(parent + 1)].push_back({tree.groups[g].order, tree.groups[g].position, true, int(g)});
    }
    for (size_t i = 0; i < tree.items.size(); ++i) {
      const int g = Level(tree.items[i].group);
      m_children[size_t(g + 1)].push_back({tree.items[i].order, tree.items[i].position, false, int(i)});
    }
    for (size_t m = 0; m < tree.masks.size(); ++m) m_masks[size_t(Level(tree.masks[m].group) + 1)].push_back(int(m));
    for (auto& list : m_children)
      std::sort(list.begin(), list.end(), [](const Child& a, const Child& b) {
        return std::tie(a.order, a.position, a.isGroup, a.index) < std::tie(b.order, b.position, b.isGroup, b.index);
      });
  }

  std::vector<DrawEntry> Run() {
    std::vector<int> none;
    Emit(-1, none);
    return std::move(m_out);
  }

 private:
  int Level(int group) const { return group >= 0 && group < int(m_tree.groups.size()) ? group : -1; }

  void Emit(int group, const std::vector<int>& inherited) {
    const std::vector<int>& levelMasks = m_masks[size_t(group + 1)];
    std::vector<int> masks;
    for (const Child& c : m_children[size_t(group + 1)]) {
      const std::vector<int>* active = &inherited;
      if (!levelMasks.empty()) {
        masks = inherited;
        for (int m : levelMasks) {
          const SortTree::Mask& mask = m_tree.masks[size_t(m)];
          if (c.order > mask.backOrder && c.order <= mask.frontOrder) masks.push_back(m);
        }
        active = &masks;
      }
      if (c.isGroup) {
        Emit(c.index, *active);
      } else if (active->empty()) {
        m_out.push_back({c.index, -1});
      } else {
        for (int m : *active) m_out.push_back({c.index, m});
      }
    }
  }

  const SortTree& m_tree;
  std::vector<std::vector<Child>> m_children;
  std::vector<std::vector<int>> m_masks;
  std::vector<DrawEntry> m_out;
};

class Collector {
 public:
  DrawList Run(const Engine& engine) {
    for (Scene* scene : {engine.PersistentScene(), engine.ActiveScene()})
      if (scene)
        for (GameObject* root : scene->RootObjects()) Visit(root, -1);
    m_list.entries = SortDrawOrder(m_tree);
    return std::move(m_list);
  }

 private:
  void Visit(GameObject* go, int group) {
    if (!go->IsAlive() || !go->ActiveInHierarchy()) return;
    const auto& components = go->Components();
    const uint64_t base = m_position;
    m_position += components.size();
    // The object's own sorting group holds its renderers whatever the component order.
    for (size_t i = 0; i < components.size(); ++i) {
      auto* sg = dynamic_cast<SortingGroup*>(components[i].get());
      if (sg && sg->IsActiveAndEnabled()) {
        m_tree.groups.push_back({group, sg->SortingOrder(), base + i});
        group = int(m_tree.groups.size()) - 1;
        break;
      }
    }
    for (size_t i = 0; i < components.size(); ++i) {
      Component* c = components[i].get();
      if (!c->IsActiveAndEnabled()) continue;
      if (auto* r = dynamic_cast<Renderer*>(c)) {
        m_tree.items.push_back({group, r->SortingOrder(), base + i});
        m_list.renderers.push_back(r);
      } else if (auto* m = dynamic_cast<SpriteMask*>(c)) {
        if (!m->IsCustomRangeActive()) continue;
        m_tree.masks.push_back({group, m->BackOrder(), m->FrontOrder()});
        m_list.masks.push_back(m);
      }
    }
    for (Transform* child : go->GetTransform().Children()) Visit(child->GetGameObject(), group);
  }

  SortTree m_tree;
  DrawList m_list;
  uint64_t m_position = 0;
};

}  // namespace

std::vector<DrawEntry> SortDrawOrder(const SortTree& tree) { return Sorter(tree).Run(); }

DrawList CollectDrawList(const Engine& engine) { return Collector().Run(engine); }

}  // namespace pt
