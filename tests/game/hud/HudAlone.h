#pragma once
// A HUD in a world of its own, without a match: translated into one
// language, on a canvas of the given size, past its first frame.
#include <stdexcept>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "game/hud/UIManager.h"
#include "game/localisation/Translator.h"
#include "tests/support/TestPaths.h"

namespace hudtest {

struct HudAlone {
  engine::World world;
  game::Translator& tr;
  engine::ui::Canvas& canvas;
  game::UIManager* hud = nullptr;

  HudAlone(const std::string& language, int width, int height)
      : tr(game::Translator::Install(world, testsupport::ContentDir(), [language] { return language; })),
        canvas(engine::ui::UiFactory::CreateCanvas(world, width, height)) {
    game::HudSetup setup;
    setup.contentDir = testsupport::ContentDir();
    std::string error;
    hud = game::UIManager::Install(world, canvas, setup, &error);
    if (!hud) throw std::runtime_error(error);
    world.Step(0.02f);
  }
};

}  // namespace hudtest
