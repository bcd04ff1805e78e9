#pragma once
// The match server's current map id, as the registry sees it. The match
// server implements it and registers itself in its world as MatchMapId, so
// the registry keeps the id in step without depending on the match server.
#include <string>

namespace game {

class MatchMapId {
 public:
  virtual ~MatchMapId() = default;
  virtual const std::string& GetMatchMapId() const = 0;
  virtual void SetMatchMapId(const std::string& mapId) = 0;
};

}  // namespace game
