/*
 * Turns names of parameters, layers and states into indices by linear search, giving the first
 * match or -1, which callers must test before indexing.
 */
#include "engine/anim/AnimatorController.h"

namespace engine::anim {

int AnimatorController::ParameterIndex(const std::string& n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::LayerIndex(const std::string& n) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::StateIndex(int layer, const std::string& n) const {
  // A bad layer index, such as the -1 of a failed LayerIndex, also gives -1.
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

}  // namespace engine::anim
