#pragma once
// Untyped side of a synchronised field; see SyncVar.h.
#include <string>
#include <typeinfo>

#include "engine/net/NetReader.h"
#include "engine/net/NetWriter.h"

namespace engine::net {

class NetworkBehaviour;

// The field's bit in its behaviour's 64-bit dirty mask, written at the
// declaration so the table reads like the wire layout: SyncVar<int> kills{this, Bit{8}}.
struct Bit {
  int index;
};

class SyncVarBase {
 public:
  SyncVarBase(const SyncVarBase&) = delete;
  SyncVarBase& operator=(const SyncVarBase&) = delete;
  virtual ~SyncVarBase() = default;

  int bit() const { return bit_; }
  // The value type's wire name (part of the protocol fingerprint).
  virtual std::string typeName() const = 0;
  virtual void Write(NetWriter& w) const = 0;
  // Reads a value and keeps it (apply) or drops it (validation pass).
  virtual void Read(NetReader& r, bool apply) = 0;

 protected:
  // `level` is the class that declares the field; a new class level starts
  // a new part of the delta layout.
  SyncVarBase(NetworkBehaviour* owner, const std::type_info& level, Bit bit);
  void MarkDirty();
  NetworkBehaviour* owner_;

 private:
  int bit_;
};

}  // namespace engine::net
