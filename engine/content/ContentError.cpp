/*
 * Formats content faults for a reader, from file to object to field, leaving out an empty object
 * or field.
 */
#include "engine/content/ContentError.h"

#include <sstream>

namespace engine::content {

std::string ContentError::ToString() const {
  std::string s = file.empty() ? std::string("<content>") : file;
  if (!object.empty()) s += ": object '" + object + "'";
  if (!field.empty()) s += ": field '" + field + "'";
  s += ": " + message;
  return s;
}

std::string RangeMessage(double min, double max) {
  std::ostringstream os;
  // The stream's default six digits print 10000 plainly but 1000000 as 1e+06.
  os << "must be from " << min << " to " << max;
  return os.str();
}

}  // namespace engine::content
