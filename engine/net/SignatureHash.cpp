#include "engine/net/SignatureHash.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>
#include <unordered_map>

namespace engine::net {

const std::string& NetClassName(const std::type_info& type) {
  // The main loop is single-threaded; every world of the process shares this.
  static std::unordered_map<std::type_index, std::string> cache;
  auto it = cache.find(type);
  if (it != cache.end()) return it->second;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return cache.emplace(type, std::move(name)).first->second;
}

}  // namespace engine::net
