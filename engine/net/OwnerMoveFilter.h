#pragma once
// Asked by the server before it applies a transform update that an owning
// client sent for its object; a refusal drops the update. The game decides
// what movement is possible and how the client is told.
#include "engine/net/TransformCodec.h"

namespace engine::net {

class OwnerMoveFilter {
 public:
  virtual ~OwnerMoveFilter() = default;
  virtual bool AcceptOwnerPose(const TransformSample& sample) = 0;
};

}  // namespace engine::net
