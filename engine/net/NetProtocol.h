#pragma once
// The protocol this build speaks, declared once and checked at the
// handshake. Every networked class declares itself once, in its .cpp:
//
//   namespace { const bool kDeclared = engine::net::NetProtocol::Declare<MultiplayerPlayer>(); }
//
// The fingerprint is a hash over the wire revision and, for every declared
// class, its synchronised field table (class level, field order, value
// types) and its command and call signatures (class, name, parameter
// types, direction). It is computed from detached instances, so it sees the
// tables exactly as the constructors register them. Client and server
// compare fingerprints in the handshake: a peer built with any other field
// table or call signature is refused, whatever its hand-set version.
//
// The declarations are a fact of the program, not of a world, so they are
// process-wide (like class names); only the main thread reads them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine::net {

class NetworkBehaviour;

class NetProtocol {
 public:
  using Probe = std::function<std::unique_ptr<NetworkBehaviour>()>;

  // Declares T (a NetworkBehaviour that can be made detached); true, so it
  // can initialise a constant.
  template <class T>
  static bool Declare() {
    Add(typeid(T), [] { return std::unique_ptr<NetworkBehaviour>(std::make_unique<T>()); });
    return true;
  }
  static void Add(const std::type_info& type, Probe probe);
  static bool IsDeclared(const std::type_info& type);
  // Logs an error, once per class, for a networked class in use that was
  // never declared: its tables are outside the fingerprint.
  static void CheckDeclared(const std::type_info& type);

  // One line per table: "fields <class>: <type>,<type>" per class level, then
  // "command|rpc <signature>" sorted; first line the class name.
  static std::string Describe(const NetworkBehaviour& behaviour);
  // Every declared class's description, sorted by class name.
  static std::vector<std::string> Descriptions();
  // The hash of the wire revision and every description, from fresh probes.
  static std::uint32_t Fingerprint();
  // Eight lower-case hex digits, as the refusal message shows it.
  static std::string FingerprintText(std::uint32_t fingerprint);
};

}  // namespace engine::net
