/*
 * Gives each remote call its wire id and its role check, and passes outgoing arguments to the
 * owning behaviour.
 */
#include "engine/net/RemoteCall.h"

#include "engine/net/NetworkBehaviour.h"

namespace engine::net {

RemoteCallBase::RemoteCallBase(NetworkBehaviour* owner, const std::type_info& cls, std::string_view name,
                               CallKind kind, const std::string& params)
    : owner_(owner), name_(name), kind_(kind) {
  signature_ = NetClassName(cls) + "." + name_ + "(" + params + ")";
  id_ = Fnv1a32(signature_);
  // Registered last, when id and signature are set. The derived RemoteCall is not built yet, so
  // registration must not call Invoke.
  owner_->RegisterCall(this);
}

bool RemoteCallBase::GuardAllows() const {
  // Commands need the server role, every other kind the client role.
  if (kind_ == CallKind::Command) {
    if (owner_->isServer()) return true;
    Log::Error("Command " + name_ + " called on client.");
    return false;
  }
  if (owner_->isClient()) return true;
  Log::Error("RPC " + name_ + " called on server.");
  return false;
}

void RemoteCallBase::Send(const NetWriter& args) const { owner_->SendCall(*this, args); }

const NetworkManager* RemoteCallBase::manager() const { return owner_->network(); }

}  // namespace engine::net
