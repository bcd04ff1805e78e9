/*
 * Links a networked object to its manager and behaviours, and translates between ids and objects.
 * Bind collects the behaviours and numbers them by list position, SetServer later pushes the role
 * flag through that same list, and OnDestroy reports a spawned object's end to the running server
 * or client. The free lookup functions accept null and kNoNetId and answer with null or kNoNetId.
 */
#include "engine/net/NetworkIdentity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetProtocol.h"
#include "engine/net/NetServer.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkTransform.h"

namespace engine::net {

NetworkManager* NetworkIdentity::manager() const { return manager_.get(); }

void NetworkIdentity::Bind(NetworkManager& manager) {
  manager_ = &manager;
  behaviours_ = gameObject().GetComponentsInChildren<NetworkBehaviour>(true);
  if (behaviours_.size() > static_cast<std::size_t>(kMaxBehavioursPerObject)) {
    Log::Error("networked object '" + gameObject().name() + "' has more than " +
               std::to_string(kMaxBehavioursPerObject) + " networked behaviours; the rest are not synchronised");
    // Behaviours cut here are skipped by the loop below and by later SetServer calls.
    behaviours_.resize(kMaxBehavioursPerObject);
  }
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    NetworkBehaviour& b = *behaviours_[i];
    b.identity_ = this;
    b.isServer_ = isServer_;
    b.index_ = static_cast<int>(i);
    NetProtocol::CheckDeclared(typeid(b));
  }
  transform_ = gameObject().GetComponent<NetworkTransform>();
}

void NetworkIdentity::SetServer(bool isServer) {
  isServer_ = isServer;
  for (NetworkBehaviour* b : behaviours_) b->isServer_ = isServer;
}

void NetworkIdentity::OnDestroy() {
  NetworkManager* m = manager();
  // An object that was never spawned has no id, so there is nothing to report.
  if (!m || netId_ == kNoNetId) return;
  // The server is tested first, so an object with both roles is reported once.
  if (isServer_ && m->server()) {
    m->server()->Unspawned(*this);
  } else if (isClient_ && m->client()) {
    m->client()->Unspawned(*this);
  }
}

GameObject* ResolveGameObject(const NetworkManager* manager, NetId id) {
  NetworkIdentity* identity = ResolveNetId(manager, id);
  return identity ? &identity->gameObject() : nullptr;
}

NetworkIdentity* ResolveNetId(const NetworkManager* manager, NetId id) {
  if (!manager || id == kNoNetId) return nullptr;
  return manager->FindObject(id);
}

NetId NetIdOf(const GameObject* object) {
  if (!object) return kNoNetId;
  auto* o = const_cast<GameObject*>(object);
  // Searching upwards lets a child object yield the id of the networked object above it.
  NetworkIdentity* identity = o->GetComponentInParent<NetworkIdentity>();
  return identity ? identity->netId() : kNoNetId;
}

}  // namespace engine::net
