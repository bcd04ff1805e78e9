/*
 * Keeps a component's synchronised fields and remote calls in registration order and turns them
 * into wire data. Fields are grouped into levels, one per class that declares any, and the delta
 * writer and reader walk the same levels, so both ends need identical tables. Setters mark bits in
 * dirty_, WriteDelta sends those fields, and SendCall routes a call by its kind and this machine's
 * role.
 */
#include "engine/net/NetworkBehaviour.h"

#include <stdexcept>

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetServer.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"

namespace engine::net {

bool NetworkBehaviour::isClient() const { return identity_ && identity_->isClient(); }
bool NetworkBehaviour::isClientOnly() const { return identity_ && identity_->isClientOnly(); }
bool NetworkBehaviour::isLocalPlayer() const { return identity_ && identity_->isLocalPlayer(); }
bool NetworkBehaviour::hasAuthority() const { return identity_ && identity_->hasAuthority(); }
NetId NetworkBehaviour::netId() const { return identity_ ? identity_->netId() : kNoNetId; }
// Without an identity this is kNoConnection rather than 0, since 0 is the host's own client.
ConnectionId NetworkBehaviour::connectionToClient() const {
  return identity_ ? identity_->connectionToClient() : kNoConnection;
}

// The identity's manager wins; the world's is the fallback while there is no identity or it has no
// manager yet.
NetworkManager* NetworkBehaviour::network() const {
  if (identity_)
    if (NetworkManager* m = identity_->manager()) return m;
  return world().Get<NetworkManager>();
}

// The bit must equal the field's index, because dirty_ and the wire masks address fields by
// position. After a base with 26 fields, a derived class starts at Bit{26}.
void NetworkBehaviour::RegisterField(SyncVarBase* field, const std::type_info& level, int bit) {
  const std::string& cls = NetClassName(level);
  if (bit != static_cast<int>(fields_.size()))
    throw std::logic_error(cls + ": synchronised field number " + std::to_string(fields_.size()) +
                           " is declared with Bit{" + std::to_string(bit) +
                           "}; bits count up from 0 in declaration order, base class first");
  if (fields_.size() >= static_cast<std::size_t>(kMaxSyncFields))
    throw std::logic_error(cls + ": more than 64 synchronised fields");
  if (levels_.empty() || *levels_.back().type != level) {
    // A level is stored only as its first index and ends where the next begins, so a class cannot
    // come back after another has started.
    for (const Level& l : levels_)
      if (*l.type == level) throw std::logic_error(cls + ": synchronised fields of one class must be contiguous");
    levels_.push_back({&level, static_cast<int>(fields_.size())});
  }
  fields_.push_back(field);
}

// Ids alone identify a call in FindCall, so two calls sharing one could not be told apart.
void NetworkBehaviour::RegisterCall(RemoteCallBase* call) {
  for (RemoteCallBase* c : calls_)
    if (c->id() == call->id())
      throw std::logic_error("networked call " + call->signature() + " is declared twice (or its id collides with " +
                             c->signature() + ")");
  calls_.push_back(call);
}

RemoteCallBase* NetworkBehaviour::FindCall(std::uint32_t id) const {
  for (RemoteCallBase* c : calls_)
    if (c->id() == id) return c;
  return nullptr;
}

void NetworkBehaviour::WriteFullState(NetWriter& w) const {
  for (const SyncVarBase* f : fields_) f->Write(w);
}

// Leaves dirty_ as it is; clearing is a separate step through ClearDirty. A level with nothing
// changed still writes a zero mask, which keeps the reader in step. If a level starts at field 26
// and only bit 27 is dirty, its mask is 2.
void NetworkBehaviour::WriteDelta(NetWriter& w) const {
  for (std::size_t l = 0; l < levels_.size(); ++l) {
    const std::size_t first = static_cast<std::size_t>(levels_[l].first);
    const std::size_t end = l + 1 < levels_.size() ? static_cast<std::size_t>(levels_[l + 1].first) : fields_.size();
    w.WriteVarU64(LevelBits(dirty_, first, end));
    for (std::size_t i = first; i < end; ++i)
      if (dirty_ & (std::uint64_t{1} << i)) fields_[i]->Write(w);
  }
}

// For mask 0b110100, first 2 and end 5, the shift gives 0b1101 and the cut to three bits gives
// 0b101. A count of 64 skips the cut, as shifting by the full width is undefined.
std::uint64_t NetworkBehaviour::LevelBits(std::uint64_t mask, std::size_t first, std::size_t end) {
  const std::size_t count = end - first;
  const std::uint64_t bits = first >= 64 ? 0 : mask >> first;
  return count >= 64 ? bits : bits & ((std::uint64_t{1} << count) - 1);
}

bool NetworkBehaviour::ReadFullState(NetReader& r) {
  // The trial pass runs on a copy, so r keeps its position for the applying pass. The input must
  // end exactly after the last field.
  NetReader check = r;
  for (SyncVarBase* f : fields_) f->Read(check, false);
  if (!check.AtEnd()) {
    r.Fail();
    return false;
  }
  for (SyncVarBase* f : fields_) f->Read(r, true);
  return r.ok();
}

bool NetworkBehaviour::ReadDeltaPass(NetReader& r, bool apply) {
  for (std::size_t l = 0; l < levels_.size(); ++l) {
    const std::size_t first = static_cast<std::size_t>(levels_[l].first);
    const std::size_t end = l + 1 < levels_.size() ? static_cast<std::size_t>(levels_[l + 1].first) : fields_.size();
    const std::uint64_t bits = r.ReadVarU64();
    // A level with two fields accepts masks 0 to 3; a mask of 4 fails the read.
    if (LevelBits(bits, 0, end - first) != bits) r.Fail();  // a field this level does not have
    if (!r.ok()) return false;
    for (std::size_t i = first; i < end; ++i)
      if (bits & (std::uint64_t{1} << (i - first))) fields_[i]->Read(r, apply);
  }
  return r.ok();
}

bool NetworkBehaviour::ReadDelta(NetReader& r) {
  NetReader check = r;
  if (!ReadDeltaPass(check, false) || !check.AtEnd()) {
    r.Fail();
    return false;
  }
  return ReadDeltaPass(r, true);
}

// Nothing is returned to the caller: a call refused for the wrong role or an unspawned object is
// logged and dropped.
void NetworkBehaviour::SendCall(const RemoteCallBase& call, const NetWriter& args) const {
  NetworkManager* m = network();
  if (call.kind() == CallKind::Command) {
    if (!m || !m->isClientActive()) {
      Log::ClientNotActive(call.signature());
      return;
    }
    if (!identity_ || !identity_->spawned()) {
      Log::Warning("Command " + call.name() + " on an object that is not spawned; not sent");
      return;
    }
    // The host has the server in its own process, so its command is handed over directly.
    if (m->isHost()) {
      m->server()->QueueLocalCommand(*identity_, index_, call.id(), args);
    } else if (m->client()) {
      m->client()->SendCall(*identity_, index_, call.id(), args);
    }
    return;
  }
  if (!m || !m->isServerActive() || !identity_ || !identity_->isServer()) {
    Log::ServerNotActive(call.signature());
    return;
  }
  m->server()->BroadcastCall(*identity_, index_, call.id(), args);
}

}  // namespace engine::net
