#pragma once
// Every animation controller, override set and keyframed clip of a content
// folder (content/anim), by name. An override set must name a loaded
// controller and replace only clips that controller uses; clip names are
// unique across clip files.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentError.h"

namespace engine::anim {

class AnimationLibrary {
 public:
  // Every *.json below dir: files with "layers" are controllers, files with
  // "clips" override sets, files with "animations" clip sets.
  bool LoadFolder(const std::string& dir, content::ContentError* error);
  bool AddController(AnimatorController controller, content::ContentError* error);
  bool AddOverrideSet(AnimatorOverrideSet set, const std::string& file, content::ContentError* error);
  bool AddClipSet(ClipSet set, content::ContentError* error);

  const AnimatorController* Controller(std::string_view name) const;
  const AnimatorOverrideSet* OverrideSet(std::string_view name) const;
  std::vector<std::string> ControllerNames() const;
  std::vector<std::string> OverrideSetNames() const;
  // A keyframed clip by name, or nullptr (a state without one keeps its pose).
  const AnimationClip* Clip(std::string_view name) const;
  // Every transform name some clip poses.
  const std::set<std::string, std::less<>>& PosedTransforms() const { return posed_; }

 private:
  std::map<std::string, AnimatorController, std::less<>> controllers_;
  std::map<std::string, AnimatorOverrideSet, std::less<>> overrides_;
  std::map<std::string, AnimationClip, std::less<>> clips_;
  std::set<std::string, std::less<>> posed_;
};

}  // namespace engine::anim
