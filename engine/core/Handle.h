#pragma once
// Weak references to objects and components. A handle knows when its target
// was destroyed and then yields nullptr, so holders never dangle.
#include <memory>

namespace engine {

// Shared by a target and every handle to it; cleared when the target dies.
struct LifeToken {
  bool alive = true;
};

// Base of everything a handle can point at.
class Tracked {
 public:
  Tracked() : token_(std::make_shared<LifeToken>()) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { token_->alive = false; }

  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
  // False from the moment the target is destroyed.
  bool alive() const { return token_->alive; }

 protected:
  void MarkDead() { token_->alive = false; }

 private:
  std::shared_ptr<LifeToken> token_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) {  // NOLINT: implicit on purpose, like a pointer
    if (target) {
      ptr_ = target;
      token_ = target->lifeToken();
    }
  }
  template <class U>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // True when the handle once pointed at something that has since died.
  bool expired() const { return token_ && !token_->alive; }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }

  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
