#pragma once
// A thrown grenade: a networked body made by the server when a soldier throws
// one (or drops one, with the martyrdom perk).
#include "game/weapons/Throwable.h"

namespace game {

class Grenade : public Throwable {
 protected:
  const char* Kind() const override { return "grenade"; }
};

}  // namespace game
