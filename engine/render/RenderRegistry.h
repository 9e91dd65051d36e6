#pragma once
// The live cameras, lights, renderers and particle force fields, kept as they are enabled and
// disabled so that building a frame never walks the scene tree.
#include <vector>

namespace engine {

class Camera;
class Light;
class Renderer;
class ParticleForceField;

// A list of live components, each remembering its own position for a constant-time removal.
template <class T>
class LiveList {
 public:
  void Add(T* item, int& index) {
    if (index >= 0) return;
    index = static_cast<int>(items_.size());
    items_.push_back(item);
    indices_.push_back(&index);
  }
  void Remove(int& index) {
    if (index < 0) return;
    auto i = static_cast<std::size_t>(index);
    items_[i] = items_.back();
    indices_[i] = indices_.back();
    *indices_[i] = index;
    items_.pop_back();
    indices_.pop_back();
    index = -1;
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
  std::vector<int*> indices_;
};

class RenderRegistry {
 public:
  static LiveList<Camera>& cameras();
  static LiveList<Light>& lights();
  static LiveList<Renderer>& renderers();
  static LiveList<ParticleForceField>& forceFields();
};

}  // namespace engine
