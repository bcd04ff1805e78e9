#pragma once
// A synchronised field of a NetworkBehaviour: the server's value reaches
// every client that sees the object. Declare each field once, in bit order,
// with the class's own `this`:
//
//   SyncVar<bool>        running{this, Bit{0}};
//   SyncVar<double>      health{this, Bit{7}};
//   SyncVar<std::string> playerName{this, Bit{12}};
//   SyncVar<int>         newClass{this, Bit{26}, -1};       // initial value -1
//   SyncVar<TankController*> currentTank{this, Bit{25}};     // a reference
//
// Bits count up from 0 across the class and its bases in declaration order
// (a wrong bit throws std::logic_error when the first object is made).
// Assigning the current value marks nothing; assigning another value marks
// the bit, and the next send carries the latest value. Values flow from the
// server to clients only; a client may assign locally but never sends.
// References store the network id and resolve on every read, so a destroyed
// target reads as nullptr.
#include <type_traits>
#include <utility>

#include "engine/net/NetTraits.h"
#include "engine/net/SyncVarBase.h"

namespace engine::net {

template <class T>
class SyncVar final : public SyncVarBase {
 public:
  template <class Owner>
  SyncVar(Owner* self, Bit bit, T initial = T{})
      : SyncVarBase(self, typeid(Owner), bit), value_(std::move(initial)) {}

  const T& get() const { return value_; }
  operator const T&() const { return value_; }  // NOLINT: reads like the value
  const T* operator->() const { return &value_; }

  void Set(const T& v) {
    if (value_ == v) return;
    value_ = v;
    MarkDirty();
  }
  SyncVar& operator=(const T& v) {
    Set(v);
    return *this;
  }
  // Counts a timer down by d without sending every step: receivers keep the
  // value last sent (when the timer was set) and hear of it again only when it
  // runs out, which is what they act on.
  template <class U = T, class = std::enable_if_t<std::is_arithmetic_v<U>>>
  void CountDown(const U& d) {
    if (value_ <= 0) return;
    const T next = static_cast<T>(value_ - d);
    if (next > 0) {
      value_ = next;
    } else {
      Set(next);
    }
  }
  template <class U = T, class = std::enable_if_t<std::is_arithmetic_v<U>>>
  SyncVar& operator+=(const U& d) {
    Set(static_cast<T>(value_ + d));
    return *this;
  }
  template <class U = T, class = std::enable_if_t<std::is_arithmetic_v<U>>>
  SyncVar& operator-=(const U& d) {
    Set(static_cast<T>(value_ - d));
    return *this;
  }

  std::string typeName() const override { return NetTraits<T>::Name(); }
  void Write(NetWriter& w) const override { NetTraits<T>::Write(w, value_); }
  void Read(NetReader& r, bool apply) override {
    T v = NetTraits<T>::Read(r);
    if (apply && r.ok()) value_ = std::move(v);
  }

 private:
  T value_;
};

NetworkManager* ManagerOf(const NetworkBehaviour* behaviour);

template <class T>
class SyncVar<T*> final : public SyncVarBase {
 public:
  template <class Owner>
  SyncVar(Owner* self, Bit bit) : SyncVarBase(self, typeid(Owner), bit) {}

  T* get() const { return NetTraits<T*>::Resolve(ManagerOf(owner_), id_); }
  operator T*() const { return get(); }  // NOLINT
  T* operator->() const { return get(); }
  NetId netId() const { return id_; }
  // The referenced object, for code that sees T only declared.
  GameObject* object() const { return ResolveGameObject(ManagerOf(owner_), id_); }
  void SetObject(const GameObject* target) {
    const NetId id = NetIdOf(target);
    if (id == id_) return;
    id_ = id;
    MarkDirty();
  }

  void Set(T* target) {
    const NetId id = NetIdOf(target ? &target->gameObject() : nullptr);
    if (id == id_) return;
    id_ = id;
    MarkDirty();
  }
  SyncVar& operator=(T* target) {
    Set(target);
    return *this;
  }

  std::string typeName() const override { return RefName<T>(); }
  void Write(NetWriter& w) const override { w.WriteU32(id_); }
  void Read(NetReader& r, bool apply) override {
    const NetId id = r.ReadU32();
    if (apply && r.ok()) id_ = id;
  }

 private:
  NetId id_ = kNoNetId;
};

}  // namespace engine::net
