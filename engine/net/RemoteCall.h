#pragma once
// Commands (client to server) and calls (server to every client that sees
// the object, the owner included). Declare them as members of a
// NetworkBehaviour with the class's own `this`, a name and a handler (a
// member function or a lambda); invoke them like functions:
//
//   Command<int> SetPerk{this, "SetPerk", &MultiplayerPlayer::ServerSetPerk};
//   Rpc<bool> ClientShootBullet{this, "ClientShootBullet",
//                               [this](bool hit) { ... }};
//   SetPerk(3);              // on the owning client: runs on the server
//   ClientShootBullet(true); // on the server: runs on every client
//
// The wire id is the FNV-1a hash of "Class.Name(type,type)", so the same
// name on a base and a derived class are two different calls. The server
// runs a command only when it arrives from the connection that owns the
// object. Argument types: see NetTraits.h; a reference argument arrives as
// the receiver's own copy, or nullptr when it has none.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>
#include <utility>

#include "engine/core/Log.h"
#include "engine/net/NetTraits.h"

namespace engine::net {

class NetworkBehaviour;

enum class CallKind { Command, Rpc };

class RemoteCallBase {
 public:
  RemoteCallBase(const RemoteCallBase&) = delete;
  RemoteCallBase& operator=(const RemoteCallBase&) = delete;
  virtual ~RemoteCallBase() = default;

  std::uint32_t id() const { return id_; }
  const std::string& name() const { return name_; }
  CallKind kind() const { return kind_; }
  // "Class.Name(type,type)", the text the id is hashed from.
  const std::string& signature() const { return signature_; }

  // Decodes every argument; only if all of them decode and nothing is left
  // over does it run the handler (behind the role guard). False: malformed.
  virtual bool Invoke(NetReader& args) = 0;

 protected:
  RemoteCallBase(NetworkBehaviour* owner, const std::type_info& cls, std::string_view name,
                 CallKind kind, const std::string& params);
  // The role guard: false (with the exact guard line logged) when the
  // handler must not run on this machine.
  bool GuardAllows() const;
  void Send(const NetWriter& args) const;
  const NetworkManager* manager() const;

  NetworkBehaviour* owner_;

 private:
  std::string name_;
  std::string signature_;
  std::uint32_t id_;
  CallKind kind_;
};

template <class... Args>
std::string ParamNames() {
  std::string out;
  ((out += (out.empty() ? "" : ","), out += NetTraits<std::decay_t<Args>>::Name()), ...);
  return out;
}

template <CallKind Kind, class... Args>
class RemoteCall final : public RemoteCallBase {
 public:
  static_assert((!std::is_reference_v<Args> && ...), "declare arguments by value: Command<std::string>");
  using Handler = std::function<void(Args...)>;

  template <class Owner, class Fn>
  RemoteCall(Owner* self, std::string_view name, Fn&& fn)
      : RemoteCallBase(self, typeid(Owner), name, Kind, ParamNames<Args...>()) {
    if constexpr (std::is_member_function_pointer_v<std::decay_t<Fn>>) {
      handler_ = [self, fn](Args... a) { std::invoke(fn, self, std::move(a)...); };
    } else {
      handler_ = Handler(std::forward<Fn>(fn));
    }
  }

  void operator()(const Args&... args) const {
    // The arguments are written into a buffer kept by the thread (one per
    // nesting level, in case sending makes another call), so a steady
    // match's calls allocate nothing.
    thread_local std::vector<std::unique_ptr<NetWriter>> buffers;
    thread_local std::size_t depth = 0;
    if (buffers.size() <= depth) buffers.push_back(std::make_unique<NetWriter>());
    NetWriter& w = *buffers[depth];
    w.Clear();
    ++depth;
    (NetTraits<std::decay_t<Args>>::Write(w, args), ...);
    Send(w);
    --depth;
  }

  bool Invoke(NetReader& r) override { return InvokeImpl(r, std::index_sequence_for<Args...>{}); }

 private:
  template <std::size_t... I>
  bool InvokeImpl(NetReader& r, std::index_sequence<I...>) {
    // Braced initialisation reads the arguments left to right.
    std::tuple<typename NetTraits<std::decay_t<Args>>::Wire...> wire{
        NetTraits<std::decay_t<Args>>::Read(r)...};
    if (!r.AtEnd()) return false;
    if (!GuardAllows()) return true;
    [[maybe_unused]] const NetworkManager* m = manager();
    handler_(NetTraits<std::decay_t<Args>>::Resolve(m, std::get<I>(wire))...);
    return true;
  }

  Handler handler_;
};

template <class... Args>
using Command = RemoteCall<CallKind::Command, Args...>;
template <class... Args>
using Rpc = RemoteCall<CallKind::Rpc, Args...>;

}  // namespace engine::net
