/*
 * Keeps controllers, override sets and keyframed clips in maps keyed by name, and fills them from
 * a folder of JSON files. LoadFolder tells the kinds of file apart by their top-level fields, has
 * AnimationLoader parse each one and hands the result to the matching Add method, which refuses
 * names already taken. Controllers go in before override sets, because a set is checked against
 * its controller. Lookups return pointers into the maps, which stay valid when more entries are
 * added, or nullptr for an unknown name.
 */
#include "engine/anim/AnimationLibrary.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationLoader.h"
#include "engine/content/ContentFiles.h"

namespace engine::anim {

using content::ContentError;

bool AnimationLibrary::AddController(AnimatorController controller, ContentError* error) {
  if (controllers_.count(controller.name)) {
    if (error) *error = ContentError{controller.file, "", "name", "another controller has the name '" + controller.name + "'"};
    return false;
  }
  // The key is copied out first, because the controller that holds it is moved in the next call.
  std::string name = controller.name;
  controllers_.emplace(std::move(name), std::move(controller));
  return true;
}

bool AnimationLibrary::AddOverrideSet(AnimatorOverrideSet set, const std::string& file, ContentError* error) {
  auto fail = [&](const std::string& field, const std::string& why) {
    if (error) *error = ContentError{file, "", field, why};
    return false;
  };
  const AnimatorController* c = Controller(set.controller);
  if (!c) return fail("controller", "no controller named '" + set.controller + "'");
  // Each clip to be replaced must be played by some state of some layer, so a misspelt name is
  // reported instead of silently having no effect.
  for (const auto& [clip, replacement] : set.clips) {
    bool used = false;
    for (const LayerDef& l : c->layers)
      for (const StateDef& s : l.states) used = used || s.clip == clip;
    if (!used) return fail("clips", "controller '" + set.controller + "' has no clip named '" + clip + "'");
  }
  if (overrides_.count(set.name)) return fail("name", "another override set has the name '" + set.name + "'");
  std::string name = set.name;
  overrides_.emplace(std::move(name), std::move(set));
  return true;
}

bool AnimationLibrary::AddClipSet(ClipSet set, ContentError* error) {
  // All names are checked before the first clip is stored, so a refused set leaves the library
  // unchanged. Names repeated within one set are caught earlier, by ParseClipSet.
  for (const AnimationClip& c : set.clips)
    if (clips_.count(c.name)) {
      if (error) *error = ContentError{set.file, c.name, "name", "another clip file has a clip named '" + c.name + "'"};
      return false;
    }
  for (AnimationClip& c : set.clips) {
    // This has to come before the move below, which empties the tracks. Animator binds only
    // objects whose names are in posed_.
    for (const ClipTrack& t : c.tracks) posed_.insert(t.transform);
    std::string name = c.name;
    clips_.emplace(std::move(name), std::move(c));
  }
  return true;
}

const AnimationClip* AnimationLibrary::Clip(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

bool AnimationLibrary::LoadFolder(const std::string& dir, ContentError* error) {
  std::vector<std::string> files;
  if (!content::ContentFiles::ListJson(dir, true, "animation folder", &files, error)) return false;
  std::vector<std::pair<std::string, std::string>> sets;  // read after every controller
  for (const std::string& f : files) {
    std::string text;
    if (!content::ContentFiles::ReadText(f, &text, error)) return false;
    // Parsed here without exceptions, only to tell the kinds apart. Broken JSON yields no object
    // and falls through to ParseController, which reports it.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("clips")) {
      sets.emplace_back(f, std::move(text));
      continue;
    }
    if (j.is_object() && j.contains("animations")) {
      auto clips = AnimationLoader::ParseClipSet(text, f, error);
      if (!clips || !AddClipSet(std::move(*clips), error)) return false;
      continue;
    }
    auto c = AnimationLoader::ParseController(text, f, error);
    if (!c || !AddController(std::move(*c), error)) return false;
  }
  for (const auto& [file, text] : sets) {
    auto s = AnimationLoader::ParseOverrideSet(text, file, error);
    if (!s || !AddOverrideSet(std::move(*s), file, error)) return false;
  }
  return true;
}

const AnimatorController* AnimationLibrary::Controller(std::string_view name) const {
  auto it = controllers_.find(name);
  return it == controllers_.end() ? nullptr : &it->second;
}

const AnimatorOverrideSet* AnimationLibrary::OverrideSet(std::string_view name) const {
  auto it = overrides_.find(name);
  return it == overrides_.end() ? nullptr : &it->second;
}

std::vector<std::string> AnimationLibrary::ControllerNames() const {
  std::vector<std::string> n;
  for (const auto& [k, v] : controllers_) n.push_back(k);
  return n;
}

std::vector<std::string> AnimationLibrary::OverrideSetNames() const {
  std::vector<std::string> n;
  for (const auto& [k, v] : overrides_) n.push_back(k);
  return n;
}

}  // namespace engine::anim
