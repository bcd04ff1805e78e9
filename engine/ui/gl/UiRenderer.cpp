/*
 * Uploads a draw list's vertices and indices once per Draw, then issues one indexed draw for each
 * command, switching texture, coverage mode and scissor between them. Textures are created on
 * first use and refilled when the source's version differs from the uploaded one. libepoxy's
 * header has to come before any other OpenGL header.
 */
#include <epoxy/gl.h>

#include "engine/ui/gl/UiRenderer.h"

#include <cstddef>

#include "engine/render/Shader.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/text/GlyphAtlas.h"

namespace engine::ui {
namespace {

// Positions arrive in pixels with y up, like clip space, so no flip is needed: x = 960 on a
// 1920-pixel screen maps to 0.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Glyph pages are single-channel coverage; everything else is RGBA.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uCoverage;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  fragColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

unsigned MakeTexture() {
  unsigned id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would be
  // incomplete and not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

}  // namespace

UiRenderer::UiRenderer(std::string* error) {
  std::string scratch;
  // A caller that passes no error string still needs somewhere for the message to go. On failure
  // the buffer names stay 0, and the destructor skips them.
  shader_ = render::Shader::Create(kVertex, kFragment, error ? error : &scratch);
  if (!shader_) return;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The element buffer binding is recorded in the bound vertex array, and so are the attribute
  // pointers with their source buffer.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  const auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, u)));
  glEnableVertexAttribArray(2);
  // Colours are packed as four bytes; normalising maps 255 to 1.0 in the shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, color)));
  glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (sprites_.id) glDeleteTextures(1, &sprites_.id);
  for (auto& [page, t] : pages_) glDeleteTextures(1, &t.id);
}

unsigned UiRenderer::GlyphTexture(const AtlasPage& page) {
  Uploaded& u = pages_[&page];
  if (!u.id) u.id = MakeTexture();
  if (u.version != page.version) {
    glBindTexture(GL_TEXTURE_2D, u.id);
    // Rows are one byte per pixel, while OpenGL assumes 4-byte row alignment by default; a page
    // size not divisible by 4 would come out skewed. The default is restored for other uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, page.size, page.size, 0, GL_RED, GL_UNSIGNED_BYTE, page.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    u.version = page.version;
  }
  return u.id;
}

unsigned UiRenderer::SpriteTexture(const SpriteSheet& sheet) {
  if (!sprites_.id) sprites_.id = MakeTexture();
  // The sheet's version starts at 1 and the record's at 0, so the first call uploads. RGBA rows
  // are always multiples of 4 bytes, so the alignment can stay as it is.
  if (sprites_.version != sheet.version()) {
    glBindTexture(GL_TEXTURE_2D, sprites_.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sheet.size(), sheet.size(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sheet.pixels().data());
    sprites_.version = sheet.version();
  }
  return sprites_.id;
}

void UiRenderer::Draw(const DrawList& list, int width, int height) {
  if (!ok() || list.commands().empty() || width <= 0 || height <= 0) return;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses a source factor of ONE so that an opaque target stays opaque: 0.5 over 1 gives 0.5
  // + 0.5 = 1, where SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  shader_->Use();
  shader_->Set("uScreen", Vec2{static_cast<float>(width), static_cast<float>(height)});
  shader_->Set("uTex", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(DrawVertex)),
               list.vertices().data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(std::uint32_t)),
               list.indices().data(), GL_STREAM_DRAW);
  SpriteSheet& sheet = SpriteSheet::Default();
  for (const DrawCommand& c : list.commands()) {
    unsigned tex = 0;
    int coverage = 0;
    switch (c.texture.kind) {
      case DrawTextureKind::Sprites: tex = SpriteTexture(sheet); break;
      case DrawTextureKind::Glyphs:
        // Leaves the switch and the whole command: without a page there is nothing to sample.
        if (!c.texture.page) continue;
        tex = GlyphTexture(*c.texture.page);
        coverage = 1;
        break;
      case DrawTextureKind::External: tex = c.texture.externalId; break;
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    shader_->Set("uCoverage", coverage);
    if (c.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // Scissor boxes also count from the bottom left, so the clip needs no flip. The origin is
      // truncated and the size rounded: a width of 100.6 becomes 101.
      glScissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(c.clip.y), static_cast<GLsizei>(c.clip.width + 0.5f),
                static_cast<GLsizei>(c.clip.height + 0.5f));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // With an element buffer bound, the pointer argument is a byte offset: first index 6 means
    // byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
  }
  // Scissor and blending are switched off again, but depth testing and culling also remain off, so
  // later 3D drawing must enable them itself.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace engine::ui
