/*
 * Encodes and decodes the head of a remote call and resolves it on an object; Read must take the
 * fields in the order and widths WriteHead uses.
 */
#include "engine/net/CallHeader.h"

#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"

namespace engine::net {

void CallHeader::WriteHead(NetWriter& w) const {
  w.WriteVarU32(object);
  w.WriteU8(behaviour);
  w.WriteU32(call);
}

void CallHeader::Write(NetWriter& w, const NetWriter& args) const {
  WriteHead(w);
  w.WriteBytes(args.data(), args.size());
}

bool CallHeader::Read(NetReader& r, CallHeader& out) {
  out.object = r.ReadVarU32();
  out.behaviour = r.ReadU8();
  out.call = r.ReadU32();
  return r.ok();
}

RemoteCallBase* CallHeader::Find(const NetworkIdentity& identity) const {
  const auto& behaviours = identity.behaviours();
  // Read accepts any index byte, so it is checked against this object's behaviours here.
  return behaviour < behaviours.size() ? behaviours[behaviour]->FindCall(call) : nullptr;
}

}  // namespace engine::net
