/*
 * Turns each screen file into a named entry that the screenshot tool can draw. Register scans the
 * folder and stores one callback per file; each callback runs Draw, which builds a temporary
 * world, loads the screen, lays it out and renders it.
 */
#include "engine/ui/gl/InterfaceScreens.h"

#include <filesystem>

#include "engine/core/World.h"
#include "engine/render/tools/ScreenRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/gl/UiRenderer.h"

namespace engine::ui {

bool InterfaceScreens::Draw(const std::string& path, int width, int height, std::string* error) {
  World world(WorldConfig{"interface"});
  Canvas& canvas = UiFactory::CreateCanvas(world, width, height);
  if (!ScreenLoader::LoadFile(path, world, canvas)) {
    if (error) *error = "cannot load " + path;
    return false;
  }
  world.Step(0);  // widgets start (toggles show their marks, sliders their fill)
  // Starting the widgets may have changed the tree, so layout runs after the step and before the
  // list is built.
  canvas.Layout();
  DrawList list;
  canvas.BuildDrawList(list);
  UiRenderer renderer(error);
  if (!renderer.ok()) return false;
  renderer.Draw(list, width, height);
  return true;
}

int InterfaceScreens::Register(const std::string& contentDir) {
  namespace fs = std::filesystem;
  // Has to come before the first use of the default sheet, which is loaded from this folder then.
  SpriteSheet::SetContentDir(contentDir);
  int count = 0;
  std::error_code ec;
  // With the error code overload a missing folder gives an empty range, so the count stays 0.
  for (const auto& entry : fs::directory_iterator(fs::path(contentDir) / "ui" / "screens", ec)) {
    if (entry.path().extension() != ".json") continue;
    const std::string path = entry.path().string();
    render::ScreenRegistry::Register(entry.path().stem().string(),
                                     [path](render::ScreenContext& ctx, std::string* error) {
                                       return Draw(path, ctx.width, ctx.height, error);
                                     });
    ++count;
  }
  return count;
}

}  // namespace engine::ui
