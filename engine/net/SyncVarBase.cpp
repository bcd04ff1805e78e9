/*
 * Ties a field to its behaviour: construction registers it there, changes mark its bit there, and
 * references reach their network manager through it.
 */
#include "engine/net/SyncVarBase.h"

#include "engine/net/NetworkBehaviour.h"

namespace engine::net {

SyncVarBase::SyncVarBase(NetworkBehaviour* owner, const std::type_info& level, Bit bit)
    : owner_(owner), bit_(bit.index) {
  owner_->RegisterField(this, level, bit.index);
}

void SyncVarBase::MarkDirty() { owner_->MarkDirty(bit_); }

NetworkManager* ManagerOf(const NetworkBehaviour* behaviour) {
  return behaviour ? behaviour->network() : nullptr;
}

}  // namespace engine::net
