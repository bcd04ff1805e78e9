/*
 * Holds one clip, loaded at construction, and plays it as a one-shot through an AudioSource
 * created in the given world, where the object stays registered until it is destroyed.
 */
#include "apps/tarnova/MenuClick.h"

#include "apps/tarnova/MenuMusic.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace tarnova {

MenuClick::MenuClick(engine::World& world, const std::string& contentDir)
    : world_(world), clip_(MenuMusic::LoadSound(contentDir, "click")) {
  engine::World::CreationScope scope(world);
  source_ = &world.CreateObject("Interface Click").AddComponent<engine::audio::AudioSource>();
  world.Set<game::InterfaceClick>(this);
}

MenuClick::~MenuClick() {
  // Unregisters only itself: if another object has taken the slot since, that one stays.
  if (world_.Get<game::InterfaceClick>() == this) world_.Set<game::InterfaceClick>(nullptr);
}

void MenuClick::PlayClick() {
  if (clip_ && source_) source_->PlayOneShot(clip_);
}

}  // namespace tarnova
