#include "engine/content/ContentError.h"

namespace engine::content {

std::string ContentError::ToString() const {
  std::string s = file.empty() ? std::string("<content>") : file;
  if (!object.empty()) s += ": object '" + object + "'";
  if (!field.empty()) s += ": field '" + field + "'";
  s += ": " + message;
  return s;
}

}  // namespace engine::content
