#pragma once
// Every animation controller and override set of a content folder
// (content/anim), by name. An override set must name a loaded controller and
// replace only clips that controller uses.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentError.h"

namespace engine::anim {

class AnimationLibrary {
 public:
  // Every *.json below dir: files with "layers" are controllers, files with
  // "clips" override sets.
  bool LoadFolder(const std::string& dir, content::ContentError* error);
  bool AddController(AnimatorController controller, content::ContentError* error);
  bool AddOverrideSet(AnimatorOverrideSet set, const std::string& file, content::ContentError* error);

  const AnimatorController* Controller(std::string_view name) const;
  const AnimatorOverrideSet* OverrideSet(std::string_view name) const;
  std::vector<std::string> ControllerNames() const;
  std::vector<std::string> OverrideSetNames() const;

 private:
  std::map<std::string, AnimatorController, std::less<>> controllers_;
  std::map<std::string, AnimatorOverrideSet, std::less<>> overrides_;
};

}  // namespace engine::anim
