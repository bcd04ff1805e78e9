// The gun catalog on arbitrary text: a gun file either loads or fails with an
// error naming the file, and a gun that loads builds its gun object and keeps
// its statistics inside the ranges the host's shot checks rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/QuietLog.h"
#include "engine/core/World.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();

  const std::string text(reinterpret_cast<const char*>(data), size);
  game::GunCatalog catalog;
  engine::content::ContentError error;
  if (!catalog.ParseFile(text, "fuzz.json", &error)) {
    if (error.file != "fuzz.json" || error.message.empty()) std::abort();
    return 0;
  }
  engine::World world;
  for (const auto& gun : catalog.guns()) {
    if (gun.damage < 0 || gun.magSize < 1 || gun.maxBullets < 0 || !(gun.shootSpeed > 0)) std::abort();
    game::GunCatalog::Create(world, gun);
  }
  world.Step(0.02f);
  return 0;
}
