#pragma once
// An interface event (a click, a value change): bound operations run in the
// order they were added.
#include <functional>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
 public:
  using Fn = std::function<void(Args...)>;
  int AddListener(Fn fn) {
    listeners_.push_back({next_, std::move(fn)});
    return next_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke(Args... args) const {
    // A copy: a listener may add or remove listeners.
    const auto copy = listeners_;
    for (const Entry& e : copy) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Fn fn;
  };
  std::vector<Entry> listeners_;
  int next_ = 1;
};

}  // namespace engine::ui
