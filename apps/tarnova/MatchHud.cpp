#include "apps/tarnova/MatchHud.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/gl/UiRenderer.h"
#include "game/hud/UIManager.h"
#include "game/hud/MinimapIcon.h"
#include "game/presentation/SoldierMinimapIcon.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/world/GameController.h"

namespace client {

namespace {

// What the big map sees: the ground, the vehicles and water, and the icons.
engine::LayerMask BigMapLayers() { return engine::Layers::Mask({"Default", "Water", "Vehicles", "MinimapIcon"}); }
// The small minimap, a few metres across around the player, leaves the
// vehicles out: the player's own tank or plane would cover it.
engine::LayerMask MinimapLayers() { return engine::Layers::Mask({"Default", "Water", "MinimapIcon"}); }

// The small minimap camera's height above the player, and how far below the
// player it still sees the ground: the plane flies far above the map.
constexpr float kMinimapHeight = 50;
constexpr float kMinimapDepth = 400;

void LookDown(engine::render::Camera& c, const engine::render::RenderTexturePtr& target, float halfSize,
              engine::LayerMask layers) {
  c.projection = engine::render::Projection::Orthographic;
  c.orthographicSize = halfSize;
  c.nearClip = 0.5f;
  c.farClip = 400;
  c.cullingMask = layers;
  c.targetTexture = target;
  c.clearMode = engine::render::ClearMode::Colour;
  c.clearColour = {0.12f, 0.14f, 0.12f, 1};
  c.drawShadows = false;
  c.depth = -10;  // before the screen's cameras
}

// A desktop window's safe area is all of it.
void SetScreen(engine::input::InputSystem& input, int width, int height) {
  input.device().screenWidth = width;
  input.device().screenHeight = height;
  input.device().safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
}

}  // namespace

MatchHud::MatchHud() = default;
MatchHud::~MatchHud() = default;

bool MatchHud::Install(engine::World& world, engine::input::InputSystem& input, const engine::audio::SoundBank& sounds,
                       const std::string& contentDir, int width, int height, std::string* error) {
  world_ = &world;
  input_ = &input;
  renderer_ = std::make_unique<engine::ui::UiRenderer>(error);
  if (!renderer_->ok()) return false;
  SetScreen(input, width, height);
  canvas_ = &engine::ui::UiFactory::CreateCanvas(world, width, height);
  system_ = std::make_unique<engine::ui::UiSystem>(world);
  game::HudSetup setup;
  setup.contentDir = contentDir;
  setup.input = &input;
  setup.events = &system_->EventsOf(*canvas_);
  setup.sounds = &sounds;
  hud_ = game::UIManager::Install(world, *canvas_, setup, error);
  if (!hud_) return false;
  minimapTexture_ = std::make_shared<engine::render::RenderTexture>(kMapTexture, kMapTexture);
  bigmapTexture_ = std::make_shared<engine::render::RenderTexture>(kMapTexture * 2, kMapTexture * 2);
  if (hud_->minimap) hud_->minimap->texture = minimapTexture_->colour()->glId();
  if (hud_->bigmap) hud_->bigmap->texture = bigmapTexture_->colour()->glId();
  engine::GameObject& big = world.CreateObject("Bigmap Camera");
  bigmapCamera_ = &big.AddComponent<engine::render::Camera>();
  LookDown(*bigmapCamera_, bigmapTexture_, 40, BigMapLayers());
  big.SetActive(false);
  return true;
}

void MatchHud::PlaceMapCameras() {
  game::MultiplayerPlayer* me = game::MultiplayerPlayer::playerInstance(*world_);
  // The small minimap follows the local player from above, turning with it.
  if (engine::GameObject* cam = me ? me->GetMinimapCamera() : nullptr) {
    auto* c = cam->GetComponent<engine::render::Camera>();
    if (!c) {
      c = &cam->AddComponent<engine::render::Camera>();
      LookDown(*c, minimapTexture_, game::MinimapIcon::kMinimapHalfSize, MinimapLayers());
      cam->transform().SetLocalRotation(engine::math::Euler(90, 0, 0));
    }
    // Straight above the player whatever it sits in, reaching down past the
    // map's lowest ground however high the player flies.
    cam->transform().SetLocalPosition({0, kMinimapHeight, 0});
    float above = 0;
    if (const game::GameController* gc = game::GameController::instance(*world_))
      above = std::max(0.0f, me->transform().position().y - gc->map.mapCenter.y);
    c->farClip = kMinimapHeight + kMinimapDepth + above;
  }
  // The big map shows the whole map, north up, while it is open.
  const bool bigShown = hud_->bigmap && hud_->IsBigMap() && hud_->bigmap->gameObject().activeInHierarchy();
  bigmapCamera_->gameObject().SetActive(bigShown);
  if (bigShown)
    if (const game::GameController* gc = game::GameController::instance(*world_)) {
      const float half = std::max(gc->map.mapMaxBounds, 40.0f);
      bigmapCamera_->orthographicSize = half;
      bigmapCamera_->farClip = 400;
      bigmapCamera_->transform().SetPositionAndRotation(gc->map.mapCenter + engine::Vec3(0, 150, 0),
                                                        engine::math::Euler(90, 0, 0));
    }
  // Soldiers' icons get their picture on the icon layer.
  static const int iconLayer = engine::Layers::Index("MinimapIcon");
  for (game::SoldierMinimapIcon* icon : world_->FindComponents<game::SoldierMinimapIcon>()) {
    engine::GameObject& o = icon->gameObject();
    auto* sprite = o.GetComponent<engine::render::SpriteRenderer>();
    if (!sprite) {
      sprite = &o.AddComponent<engine::render::SpriteRenderer>();
      sprite->mode = engine::render::SpriteMode::Flat;
      sprite->depthTest = false;
      sprite->size = {2.5f, 2.5f};
      if (iconLayer >= 0) o.SetLayer(iconLayer);
      o.transform().SetLocalRotation(engine::math::Euler(90, 0, 0));
    }
    const bool arrow = icon->sprite.find("arrow") != std::string::npos || icon->sprite.empty();
    sprite->sprite = arrow ? engine::render::Sprites::Arrow() : engine::render::Sprites::Dot();
    sprite->colour = icon->shown ? icon->colour : engine::Vec4(0);
  }
}

void MatchHud::Update(int width, int height) {
  SetScreen(*input_, width, height);
  system_->ProcessInput(input_->state(), width, height);
  PlaceMapCameras();
}

void MatchHud::Draw(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  renderer_->Draw(system_->BuildDrawList(), width, height);
}

}  // namespace client
