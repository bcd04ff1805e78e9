/*
 * Compiles and links a vertex and a fragment shader into one program and sets its uniforms by
 * name. Create cleans up after a failed stage or link and returns null, with the driver's log in
 * *error if given. The Set overloads write to whichever program is current, so Use must come
 * first.
 */
#include "engine/render/Shader.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

namespace engine::render {

namespace {

GLuint Compile(GLenum type, const std::string& source, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

std::unique_ptr<Shader> Shader::Create(const std::string& vertex, const std::string& fragment,
                                       std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return nullptr;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return nullptr;
  }
  std::unique_ptr<Shader> sh(new Shader());
  sh->program_ = glCreateProgram();
  glAttachShader(sh->program_, vs);
  glAttachShader(sh->program_, fs);
  glLinkProgram(sh->program_);
  // Deleting here only drops this function's hold: GL keeps attached shaders until the program
  // itself goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(sh->program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(sh->program_, sizeof log, nullptr, log);
    if (error) *error = std::string("link: ") + log;
    // Dropping sh runs the destructor, which deletes the failed program.
    return nullptr;
  }
  return sh;
}

Shader::~Shader() {
  if (program_) glDeleteProgram(program_);
}

void Shader::Use() const { glUseProgram(program_); }

// Asks GL for a name once and caches the answer, including -1 for a uniform that is not active in
// the program. GL ignores writes to -1, so a misspelt name fails silently.
int Shader::Location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  int loc = glGetUniformLocation(program_, name);
  locations_.emplace(name, loc);
  return loc;
}

void Shader::Set(const char* name, int v) { glUniform1i(Location(name), v); }
void Shader::Set(const char* name, float v) { glUniform1f(Location(name), v); }
void Shader::Set(const char* name, const Vec2& v) { glUniform2fv(Location(name), 1, glm::value_ptr(v)); }
void Shader::Set(const char* name, const Vec3& v) { glUniform3fv(Location(name), 1, glm::value_ptr(v)); }
void Shader::Set(const char* name, const Vec4& v) { glUniform4fv(Location(name), 1, glm::value_ptr(v)); }
void Shader::Set(const char* name, const Mat4& v) {
  // GL_FALSE means no transpose: glm stores matrices by column, as GL expects.
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(v));
}
void Shader::Set(const char* name, const glm::mat3& v) {
  glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace engine::render
