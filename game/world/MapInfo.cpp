/*
 * Copies a map definition's plain values into a new record and leaves its object handles and
 * placement lists empty.
 */
#include "game/world/MapInfo.h"

#include "engine/content/MapDefinition.h"

namespace game {

MapInfo MapInfo::FromDefinition(const engine::content::MapDefinition& d) {
  MapInfo m;
  m.mapId = d.id;
  m.mapCenter = d.mapCenter;
  m.minimumRespawnDistance = d.minimumRespawnDistance;
  m.bigMapOrthoScale = d.bigMapOrthoScale;
  m.isBigMap = d.isBigMap;
  m.mapMaxBounds = d.mapMaxBounds;
  return m;
}

}  // namespace game
