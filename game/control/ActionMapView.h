#pragma once
// One map of an action set seen through a handler interface: its actions in
// map order, enabling, and callback registration. A registered handler hears
// each action's started, performed and canceled phases once, however often
// it is added.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/input/InputActionMap.h"

namespace game {

template <class Handler>
class ActionMapView {
 public:
  using Context = engine::input::CallbackContext;
  using Method = void (Handler::*)(const Context&);
  struct Entry {
    engine::input::InputAction* action;
    Method method;
  };

  ActionMapView(engine::input::InputActionMap* map, std::vector<Entry> entries)
      : map_(map), entries_(std::move(entries)) {}
  ActionMapView(const ActionMapView&) = delete;
  ActionMapView& operator=(const ActionMapView&) = delete;
  ~ActionMapView() { SetCallbacks(nullptr); }

  engine::input::InputActionMap& Get() const { return *map_; }
  void Enable() { map_->Enable(); }
  void Disable() { map_->Disable(); }
  bool enabled() const { return map_->enabled(); }

  // Ignores an absent or already registered handler.
  void AddCallbacks(Handler* handler) {
    if (!handler || Find(handler) != registered_.end()) return;
    Registration r{handler, {}};
    for (const Entry& e : entries_) {
      for (auto phase : {engine::input::ActionPhase::Started, engine::input::ActionPhase::Performed,
                         engine::input::ActionPhase::Canceled}) {
        const int id = e.action->AddListener(phase, [handler, m = e.method](const Context& c) { (handler->*m)(c); });
        r.listeners.emplace_back(e.action, id);
      }
    }
    registered_.push_back(std::move(r));
  }
  void RemoveCallbacks(Handler* handler) {
    auto it = Find(handler);
    if (it == registered_.end()) return;
    for (auto& [action, id] : it->listeners) action->RemoveListener(id);
    registered_.erase(it);
  }
  // Forgets every registered handler, then adds this one (if any).
  void SetCallbacks(Handler* handler) {
    while (!registered_.empty()) RemoveCallbacks(registered_.back().handler);
    AddCallbacks(handler);
  }

 private:
  struct Registration {
    Handler* handler;
    std::vector<std::pair<engine::input::InputAction*, int>> listeners;
  };
  auto Find(Handler* h) {
    return std::find_if(registered_.begin(), registered_.end(), [h](const Registration& r) { return r.handler == h; });
  }

  engine::input::InputActionMap* map_;
  std::vector<Entry> entries_;
  std::vector<Registration> registered_;
};

}  // namespace game
