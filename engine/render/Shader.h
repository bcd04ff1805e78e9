#pragma once
// A linked GLSL program with cached uniform locations.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/MathTypes.h"

namespace engine::render {

class Shader {
 public:
  // nullptr and *error (the compiler's log) when a stage does not compile or link.
  static std::unique_ptr<Shader> Create(const std::string& vertex, const std::string& fragment,
                                        std::string* error);
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  void Use() const;
  unsigned id() const { return program_; }
  int Location(const char* name);
  void Set(const char* name, int v);
  void Set(const char* name, float v);
  void Set(const char* name, const Vec2& v);
  void Set(const char* name, const Vec3& v);
  void Set(const char* name, const Vec4& v);
  void Set(const char* name, const Mat4& v);
  void Set(const char* name, const glm::mat3& v);

 private:
  Shader() = default;
  unsigned program_ = 0;
  std::unordered_map<std::string, int> locations_;
};

}  // namespace engine::render
