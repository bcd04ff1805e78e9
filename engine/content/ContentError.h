#pragma once
// A content file that cannot be used, with where the fault is: the file, the
// object (a path such as "Soldier/Body/GunAnchor") and the field.
#include <string>

namespace engine::content {

struct ContentError {
  std::string file;
  std::string object;  // "" when the fault is in the file as a whole
  std::string field;   // "" when the fault is not in one field
  std::string message;

  // "content/maps/desert.json: object 'Spawn3': field 'area': expected [x, z]"
  std::string ToString() const;
};

// The message of a number outside its range: "must be from 0 to 10000".
std::string RangeMessage(double min, double max);

}  // namespace engine::content
