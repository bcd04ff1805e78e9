/*
 * Sets up the world's mixer and one looping source, then stays silent until Update is first told
 * that the music has started. That call loads the track and plays it; later calls only pass the
 * volume on. LoadSound stands apart from this state and also serves callers that want a single
 * clip.
 */
#include "apps/tarnova/MenuMusic.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace tarnova {

MenuMusic::MenuMusic(engine::World& world, std::string contentDir, engine::audio::SdlAudioDevice* device)
    : world_(world), contentDir_(std::move(contentDir)) {
  engine::audio::AudioMixer& mixer = world.Emplace<engine::audio::AudioMixer>();
  // Without an open device the mixer and the source still exist, so the other methods need no
  // check for missing sound hardware.
  if (device && device->open()) world.Emplace<engine::audio::AudioOutput>(mixer, *device);
  engine::World::CreationScope scope(world);
  source_ = &world.CreateObject("Menu Music").AddComponent<engine::audio::AudioSource>();
  source_->loop = true;
  source_->priority = 0;
  source_->volume = 0;
}

engine::audio::ClipPtr MenuMusic::LoadSound(const std::string& contentDir, const std::string& name) {
  // Only the sound asked for: the game's other sounds are the match's.
  const std::string path = contentDir + "/audio/sounds.json";
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Parsing with exceptions off gives a discarded value for a missing or broken file; that is not
  // an object, so both cases end in the warning below.
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (!doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_object() ||
      !doc["sounds"].contains(name)) {
    engine::Log::Warning("menu: " + path + " has no sound '" + name + "'; the menu stays silent");
    return nullptr;
  }
  engine::audio::SoundBank bank;
  // The bank gets a document holding just this one entry, so no other sound is built.
  bank.Load(nlohmann::json{{"sounds", {{name, doc["sounds"][name]}}}});
  return bank.size() > 0 ? bank.Get(name) : nullptr;
}

void MenuMusic::Update(bool started, float volume) {
  if (!started) return;
  if (!loaded_) {
    // Set before loading, so a missing track is looked up and logged once, not every frame.
    loaded_ = true;
    source_->clip = LoadSound(contentDir_, kTrack);
    source_->volume = volume;
    if (source_->clip) {
      source_->Play();
      engine::Log::Info("menu music: playing");
    }
  }
  source_->volume = volume;
}

bool MenuMusic::playing() const { return source_->isPlaying(); }
float MenuMusic::volume() const { return source_->volume; }

}  // namespace tarnova
