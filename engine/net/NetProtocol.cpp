/*
 * Reduces the field tables and call signatures of the networked classes to text, then hashes that
 * text into one number that two builds can compare. Declarations fill a process-wide table of
 * probes. A fingerprint runs each probe, describes the fresh instance and hashes the sorted
 * descriptions after the protocol version. The order of classes and calls is sorted away, while
 * field order is kept and so changes the hash.
 */
#include "engine/net/NetProtocol.h"

#include <algorithm>
#include <cstdio>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"

#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetTypes.h"
#include "engine/net/SignatureHash.h"

namespace engine::net {

namespace {

std::unordered_map<std::type_index, NetProtocol::Probe>& Declared() {
  // A function-local table: declarations run during static initialisation.
  static std::unordered_map<std::type_index, NetProtocol::Probe> declared;
  return declared;
}

}  // namespace

// Declaring the same type again replaces its probe, so a class is described once however often it
// is declared.
void NetProtocol::Add(const std::type_info& type, Probe probe) { Declared()[std::type_index(type)] = std::move(probe); }

bool NetProtocol::IsDeclared(const std::type_info& type) { return Declared().count(std::type_index(type)) > 0; }

void NetProtocol::CheckDeclared(const std::type_info& type) {
  static std::unordered_set<std::type_index> reported;
  // The insert yields false for a type already reported, which keeps the error to one line per
  // class.
  if (IsDeclared(type) || !reported.insert(std::type_index(type)).second) return;
  Log::Error("networked class " + NetClassName(type) +
             " is not declared with NetProtocol::Declare; its fields and calls are outside the protocol fingerprint");
}

std::string NetProtocol::Describe(const NetworkBehaviour& b) {
  // Built by appending only (GCC 12 misreads prefix concatenations at -O3).
  std::string out = NetClassName(typeid(b));
  out += '\n';
  for (std::size_t l = 0; l < b.levels_.size(); ++l) {
    const auto first = static_cast<std::size_t>(b.levels_[l].first);
    // A level's fields run up to the next level's first index, or to the end of the table for the
    // last level. With 3 fields and levels starting at 0 and 2, the ranges are 0-1 and 2.
    const std::size_t end = l + 1 < b.levels_.size() ? static_cast<std::size_t>(b.levels_[l + 1].first) : b.fields_.size();
    out += "fields ";
    out += NetClassName(*b.levels_[l].type);
    out += ':';
    for (std::size_t i = first; i < end; ++i) {
      if (i != first) out += ',';
      out += b.fields_[i]->typeName();
    }
    out += '\n';
  }
  // Call ids are hashes, so declaration order is not on the wire.
  std::vector<std::string> calls;
  for (const RemoteCallBase* c : b.calls_) {
    std::string line = c->kind() == CallKind::Command ? "command " : "rpc ";
    line += c->signature();
    calls.push_back(std::move(line));
  }
  std::sort(calls.begin(), calls.end());
  for (const std::string& c : calls) {
    out += c;
    out += '\n';
  }
  return out;
}

std::vector<std::string> NetProtocol::Descriptions() {
  std::vector<std::string> out;
  for (const auto& [type, probe] : Declared()) {
    const std::unique_ptr<NetworkBehaviour> instance = probe();
    out.push_back(Describe(*instance));
  }
  // The hash table's iteration order is unspecified and may differ between builds; unsorted, equal
  // protocols could give different fingerprints.
  std::sort(out.begin(), out.end());
  return out;
}

std::uint32_t NetProtocol::Fingerprint() {
  std::string text = "wire ";
  text += std::to_string(kProtocolVersion);
  text += '\n';
  for (const std::string& d : Descriptions()) text += d;
  return Fnv1a32(text);
}

std::string NetProtocol::FingerprintText(std::uint32_t fingerprint) {
  // Eight digits and the terminator; the padding keeps leading zeros, so 0x1a2b gives 00001a2b.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", fingerprint);
  return buf;
}

}  // namespace engine::net
