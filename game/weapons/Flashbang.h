#pragma once
// A thrown flashbang: a networked body made by the server when a soldier throws
// one.
#include "game/weapons/Throwable.h"

namespace game {

class Flashbang : public Throwable {
 protected:
  const char* Kind() const override { return "flashbang"; }
};

}  // namespace game
