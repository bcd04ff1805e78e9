/*
 * Turns a world's components into GL draw calls. Render takes one snapshot of the mesh renderers
 * with Collect and passes each enabled camera to RenderCamera, which draws the shadow map, opaque
 * items, sky, transparent items and sprites in that order. Gather and DrawShadows filter the
 * snapshot into reused lists of raw pointers, so meshes and materials must outlive the drawing.
 * SetMaterial skips repeated state changes, which works only while the lit program is current and
 * boundMaterial_ is reset after other passes touch GL state.
 */
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Decal.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"

namespace engine::render {

namespace {

const Vec3 kDefaultSunDirection = glm::normalize(Vec3(-0.4f, -1.0f, 0.3f));

// Which lighting a frame uses: the first active sun, or a default one.
struct SunInfo {
  Vec3 direction = kDefaultSunDirection;
  Vec3 colour{1, 0.96f, 0.88f};
  bool shadows = false;
};

// Takes the first enabled light in the order FindComponents returns them. Intensity is folded into
// the colour, and with no enabled light the default sun stays, without shadows.
SunInfo FindSun(World& world) {
  SunInfo s;
  for (Light* l : world.FindComponents<Light>()) {
    if (!l->enabled()) continue;
    s.direction = glm::normalize(l->direction());
    s.colour = l->colour * l->intensity;
    s.shadows = l->shadows;
    break;
  }
  return s;
}

}  // namespace

std::unique_ptr<Renderer> Renderer::Create(std::string* error) {
  std::unique_ptr<Renderer> r(new Renderer());
  using namespace shaders;
  // Each program is built only if the one before it succeeded, so *error keeps the first failure
  // and the last pointer stands for all four.
  r->lit_ = Shader::Create(kLitVertex, kLitFragment, error);
  if (r->lit_) r->depth_ = Shader::Create(kDepthVertex, kDepthFragment, error);
  if (r->depth_) r->sky_ = Shader::Create(kSkyVertex, kSkyFragment, error);
  if (r->sky_) r->sprite_ = Shader::Create(kSpriteVertex, kSpriteFragment, error);
  if (!r->sprite_) return nullptr;
  r->sprites_ = std::make_unique<SpriteBatch>();
  r->white_ = Sprites::White();
  r->dot_ = Sprites::Dot();
  r->hole_ = Sprites::Hole();
  // The core profile refuses a draw without a bound vertex array, even for the sky, which reads no
  // attributes.
  glGenVertexArrays(1, &r->emptyVao_);
  // Sampler units are program state and survive later Use calls, so setting them once is enough.
  r->lit_->Use();
  r->lit_->Set("uTexture", 0);
  r->lit_->Set("uShadowMap", 1);
  r->sprite_->Use();
  r->sprite_->Set("uTexture", 0);
  return r;
}

Renderer::~Renderer() {
  batcher_.Clear();
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

int Renderer::BuildStaticBatches(World& world) { return batcher_.Build(world); }
void Renderer::ClearStaticBatches() { batcher_.Clear(); }

void Renderer::Render(World& world, int screenWidth, int screenHeight) {
  stats_ = {};
  batcher_.Validate();
  std::vector<Camera*> cameras;
  for (Camera* c : world.FindComponents<Camera>())
    if (c->enabled()) cameras.push_back(c);
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  if (cameras.empty()) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  // Transforms and bounds once per frame, shared by every camera and the shadows.
  Collect(world);
  // Tells RenderCamera that drawables_ is current; a direct call to RenderCamera finds it false
  // and collects for itself.
  collected_ = true;
  for (Camera* c : cameras) RenderCamera(world, *c, screenWidth, screenHeight);
  collected_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Collect(World& world) {
  drawables_.clear();
  for (MeshRenderer* r : world.FindComponents<MeshRenderer>()) {
    // Batched renderers are left out because Gather draws their geometry through batcher_; adding
    // them would draw it twice.
    if (!r->enabled() || r->batched || !r->mesh) continue;
    const Mat4 model = r->transform().localToWorldMatrix();
    drawables_.push_back({r, model, r->mesh->bounds().Transformed(model), r->gameObject().layer()});
  }
}

void Renderer::Gather(const Camera& camera, const Mat4& viewProj, const Vec3& eye) {
  opaque_.clear();
  transparent_.clear();
  const Frustum frustum(viewProj);
  for (const Drawable& d : drawables_) {
    if (!camera.Sees(d.layer)) continue;
    if (!frustum.Intersects(d.bounds)) {
      ++stats_.culled;
      continue;
    }
    const MeshRenderer* r = d.renderer;
    const float distance = glm::length(d.bounds.center() - eye);
    // drawFrom is inclusive and drawTo exclusive, so ranges 0 to 50 and 50 to 100 hand over at
    // exactly 50 with neither a gap nor an overlap.
    if (distance < r->drawFrom || distance >= r->drawTo) continue;
    const Mesh* mesh = r->MeshFor(distance);
    // Neighbouring slots with one material (a team colour over three slots) draw as one call.
    for (int s = 0; s < mesh->submeshCount();) {
      const Material* m = r->MaterialAt(s).get();
      // Materials A, A, B give one item with s = 0, n = 2 and another with s = 2, n = 1; slots
      // without a material are stepped over undrawn.
      int n = 1;
      while (s + n < mesh->submeshCount() && r->MaterialAt(s + n).get() == m) ++n;
      if (m) (m->transparent ? transparent_ : opaque_).push_back({mesh, s, n, m, d.model, distance});
      s += n;
    }
  }
  // Batch vertices are already in world space, so the bounds need no transform and the items carry
  // an identity matrix.
  for (const StaticBatch& b : batcher_.batches()) {
    if (!camera.Sees(b.layer)) continue;
    if (!frustum.Intersects(b.mesh->bounds())) {
      ++stats_.culled;
      continue;
    }
    const float distance = glm::length(b.mesh->bounds().center() - eye);
    const Mesh* mesh = b.lod && distance > b.lodDistance ? b.lod.get() : b.mesh.get();
    (b.material->transparent ? transparent_ : opaque_).push_back({mesh, 0, 1, b.material.get(), Mat4(1), distance});
  }
}

// Fills the shadow map with depth as seen from the sun. Casters are tested against the sun's
// frustum, not the camera's, because something off screen can still throw a shadow into view. The
// draw range still uses the distance to the camera, as in Gather.
void Renderer::DrawShadows(const Sun& sun, const RenderSettings& settings, const Camera& camera) {
  const Vec3 eye = camera.transform().position();
  const Vec3 fwd = camera.transform().forward();
  const float dist = settings.shadowDistance;
  // With the default distance of 70 the centre lies 28 ahead of the eye and the radius is 42, so
  // along the view the area runs from 14 behind the camera to 70 in front.
  shadowMap_->Fit(sun.direction, eye + fwd * (dist * 0.4f), dist * 0.6f);
  const Frustum frustum(shadowMap_->viewProjection());
  casters_.clear();
  for (const Drawable& d : drawables_) {
    const MeshRenderer* r = d.renderer;
    if (!r->castShadows || !camera.Sees(d.layer)) continue;
    const float distance = glm::length(d.bounds.center() - eye);
    if (distance < r->drawFrom || distance >= r->drawTo || !frustum.Intersects(d.bounds)) continue;
    const Mat4& model = d.model;
    // Depth needs no materials: the whole mesh in one call when every slot is solid.
    const Mesh* mesh = r->mesh.get();
    // One empty, transparent or unlit slot is enough to send the mesh to the slot-by-slot loop
    // below, where just the solid slots cast.
    bool solid = true;
    for (int s = 0; s < mesh->submeshCount() && solid; ++s) {
      const Material* m = r->MaterialAt(s).get();
      solid = m && !m->transparent && m->lit;
    }
    if (solid) {
      casters_.push_back({mesh, 0, mesh->submeshCount(), nullptr, model, 0});
      continue;
    }
    for (int s = 0; s < mesh->submeshCount(); ++s) {
      const Material* m = r->MaterialAt(s).get();
      if (m && !m->transparent && m->lit) casters_.push_back({mesh, s, 1, m, model, 0});
    }
  }
  for (const StaticBatch& b : batcher_.batches())
    if (b.castShadows && camera.Sees(b.layer) && !b.material->transparent && frustum.Intersects(b.mesh->bounds()))
      casters_.push_back({b.mesh.get(), 0, 1, b.material.get(), Mat4(1), 0});

  shadowMap_->BindTarget();
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both sides are drawn, so open or single-sided meshes cast shadows whichever way they face the
  // sun.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the sun, more on steep slopes, to keep surfaces from
  // shadowing themselves. It is switched off afterwards so the colour passes keep true depths.
  glPolygonOffset(1.5f, 2.0f);
  depth_->Use();
  depth_->Set("uViewProj", shadowMap_->viewProjection());
  for (const Item& it : casters_) {
    depth_->Set("uModel", it.model);
    it.mesh->DrawRange(it.submesh, it.count);
    ++stats_.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
}

// Uploads a material unless it is the one already bound, compared by address. A caller that
// changed culling, texture unit 0 or the program must clear boundMaterial_ first.
void Renderer::SetMaterial(const Material& m) {
  if (boundMaterial_ == &m) return;
  boundMaterial_ = &m;
  lit_->Set("uColour", m.colour);
  lit_->Set("uLit", m.lit ? 1 : 0);
  lit_->Set("uEmission", m.emission);
  lit_->Set("uSpecular", m.specular);
  lit_->Set("uShininess", std::max(m.shininess, 1.0f));
  (m.texture ? *m.texture : *white_).Bind(0);
  if (m.doubleSided) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  // Additive materials keep the full destination and add to it; the others cover it by their
  // alpha. Opaque ones need no function because blending is off for them.
  if (m.transparent) glBlendFunc(GL_SRC_ALPHA, m.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::DrawItems(std::vector<Item>& items, bool transparent) {
  if (transparent) {
    // Far first, because alpha blending has to lay nearer surfaces over what is behind them.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
  } else {
    // Near first, so hidden pixels are rejected before shading.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });
  }
  const Mat4* lastModel = nullptr;
  for (const Item& it : items) {
    SetMaterial(*it.material);
    // Slots of one renderer share a distance and the sort is stable, so they usually stay adjacent
    // and the matrix with its costly inverse is sent once for them.
    if (!lastModel || *lastModel != it.model) {
      lit_->Set("uModel", it.model);
      // The inverse transpose keeps normals perpendicular to their surface under non-uniform
      // scale.
      lit_->Set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(it.model))));
      lastModel = &it.model;
    }
    it.mesh->DrawRange(it.submesh, it.count);
    ++stats_.drawCalls;
    stats_.triangles += it.mesh->rangeTriangles(it.submesh, it.count);
  }
}

void Renderer::GatherSprites(World& world, const Camera& camera, const Vec3& eye) {
  const Vec3 camRight = camera.transform().right(), camUp = camera.transform().up();
  // Upright sprites turn about the vertical only, so the camera's right is flattened onto the
  // ground plane. If it points straight up or down, the X axis stands in.
  Vec3 flatRight = Vec3(camRight.x, 0, camRight.z);
  flatRight = glm::length(flatRight) > 1e-4f ? glm::normalize(flatRight) : Vec3(1, 0, 0);
  // Corners run bottom left, bottom right, top right, top left, and the oriented branch below
  // keeps the same order. For size (2, 1), r is 1 long and u is 0.5.
  auto billboard = [&](SpriteQuad& q, const Vec3& p, const Vec2& size, const Vec3& right, const Vec3& up) {
    Vec3 r = right * (size.x * 0.5f), u = up * (size.y * 0.5f);
    q.corners[0] = p - r - u;
    q.corners[1] = p + r - u;
    q.corners[2] = p + r + u;
    q.corners[3] = p - r + u;
    q.distance = glm::length(p - eye);
  };
  for (SpriteRenderer* s : world.FindComponents<SpriteRenderer>()) {
    if (!s->enabled() || !camera.Sees(s->gameObject().layer())) continue;
    SpriteQuad q;
    q.colour = s->colour;
    q.texture = s->sprite ? s->sprite.get() : (dynamic_cast<const Decal*>(s) ? hole_.get() : dot_.get());
    q.additive = s->additive;
    q.depthTest = s->depthTest;
    const Vec3 p = s->transform().position();
    const Vec3 scale = s->transform().lossyScale();
    const Vec2 size = s->size * Vec2(scale.x, scale.y);
    if (s->mode == SpriteMode::Billboard) {
      billboard(q, p, size, camRight, camUp);
    } else if (s->mode == SpriteMode::Upright) {
      billboard(q, p, size, flatRight, Vec3(0, 1, 0));
    } else {
      const Mat4 m = s->transform().localToWorldMatrix();
      // The matrix already holds the scale, so the raw size is used here; taking the scaled one
      // would apply it twice.
      const Vec2 h = s->size * 0.5f;
      const Vec2 c[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
      for (int i = 0; i < 4; ++i) q.corners[i] = Vec3(m * Vec4(c[i], 0, 1));
      q.distance = glm::length(p - eye);
    }
    // Each corner slides along its own line to the eye, so under perspective the sprite looks
    // unchanged on screen while a positive bias brings its depth nearer.
    if (s->depthBias != 0)
      for (Vec3& corner : q.corners) corner += math::Normalized(eye - corner) * s->depthBias;
    sprites_->Add(q);
    ++stats_.sprites;
  }
  for (ParticleEffect* e : world.FindComponents<ParticleEffect>()) {
    if (!e->enabled() || !camera.Sees(e->gameObject().layer())) continue;
    const Texture* tex = e->settings.texture ? e->settings.texture.get() : dot_.get();
    for (const Particle& p : e->particles()) {
      SpriteQuad q;
      q.colour = e->ColourOf(p);
      q.texture = tex;
      q.additive = e->settings.additive;
      billboard(q, p.position, Vec2(e->SizeOf(p)), camRight, camUp);
      sprites_->Add(q);
      ++stats_.sprites;
    }
  }
}

void Renderer::RenderCamera(World& world, Camera& camera, int screenWidth, int screenHeight) {
  static const RenderSettings kDefaults;
  const RenderSettings* found = world.Get<RenderSettings>();
  const RenderSettings& settings = found ? *found : kDefaults;
  ++stats_.cameras;

  const SunInfo sunInfo = FindSun(world);
  const Sun sun{sunInfo.direction, sunInfo.colour, sunInfo.shadows};
  const bool shadows = settings.shadows && sun.shadows && camera.drawShadows &&
                       camera.projection == Projection::Perspective;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Triangles wind clockwise as seen from their front in this left-handed world.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  // Made before the target is bound: making it binds framebuffers.
  if (!shadowMap_ || shadowMap_->size() != std::max(256, settings.shadowMapSize))
    shadowMap_ = std::make_unique<ShadowMap>(std::max(256, settings.shadowMapSize));
  if (!collected_) Collect(world);
  // Runs before the scissor test is enabled, which would limit the clear of the shadow map, and
  // before the camera's target is bound, since it binds its own.
  if (shadows) DrawShadows(sun, settings, camera);

  int tw = screenWidth, th = screenHeight;
  if (camera.targetTexture) {
    camera.targetTexture->Bind();
    tw = camera.targetTexture->width();
    th = camera.targetTexture->height();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // The viewport is in fractions of the target: (0.75, 0, 0.25, 0.25) on 1280 by 720 gives x 960,
  // y 0, width 320, height 180. The floor of 1 keeps the aspect ratio from dividing by zero.
  const int vx = static_cast<int>(camera.viewport.x * tw), vy = static_cast<int>(camera.viewport.y * th);
  const int vw = std::max(1, static_cast<int>(camera.viewport.z * tw));
  const int vh = std::max(1, static_cast<int>(camera.viewport.w * th));
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport but obeys the scissor box, so a small camera clears only its own
  // rectangle.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  glDepthMask(GL_TRUE);
  switch (camera.clearMode) {
    case ClearMode::Sky:
      glClearColor(settings.skyHorizon.x, settings.skyHorizon.y, settings.skyHorizon.z, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::Colour:
      glClearColor(camera.clearColour.x, camera.clearColour.y, camera.clearColour.z, camera.clearColour.w);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::Nothing:
      break;
  }

  const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
  const Mat4 viewProj = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
  const Vec3 eye = camera.transform().position();
  Gather(camera, viewProj, eye);

  lit_->Use();
  // Culling was reset above without SetMaterial knowing; a stale pointer could skip the first
  // material's setup, including its double-sided state.
  boundMaterial_ = nullptr;
  lit_->Set("uViewProj", viewProj);
  lit_->Set("uCameraPos", eye);
  lit_->Set("uToSun", -sun.direction);
  lit_->Set("uSunColour", sun.colour);
  lit_->Set("uAmbientSky", settings.ambientSky);
  lit_->Set("uAmbientGround", settings.ambientGround);
  lit_->Set("uFog", settings.fog ? 1 : 0);
  lit_->Set("uFogColour", settings.fogColour);
  lit_->Set("uFogStart", settings.fogStart);
  lit_->Set("uFogEnd", settings.fogEnd);
  lit_->Set("uShadows", shadows ? 1 : 0);
  if (shadows) {
    lit_->Set("uShadowMatrix", shadowMap_->viewProjection());
    lit_->Set("uShadowTexel", shadowMap_->texel());
    shadowMap_->BindTexture(1);
  } else {
    // The shadow sampler must still see a depth texture with comparison on.
    lit_->Set("uShadowMatrix", Mat4(1));
    shadowMap_->BindTexture(1);
  }
  DrawItems(opaque_, false);

  // The sky comes after the opaque items so that covered pixels fail the depth test, and before
  // the transparent ones so that they blend over it.
  if (camera.clearMode == ClearMode::Sky) {
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    sky_->Use();
    sky_->Set("uInvViewProj", glm::inverse(viewProj));
    sky_->Set("uZenith", settings.skyZenith);
    sky_->Set("uHorizon", settings.skyHorizon);
    sky_->Set("uGround", settings.groundColour);
    sky_->Set("uToSun", -sun.direction);
    sky_->Set("uSunColour", sun.colour);
    glBindVertexArray(emptyVao_);
    // The sky triangle winds counter-clockwise, which counts as a back face here and would be
    // culled.
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    ++stats_.drawCalls;
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
  }

  if (!transparent_.empty()) {
    lit_->Use();
    boundMaterial_ = nullptr;
    glEnable(GL_BLEND);
    // Transparent items are still tested against opaque depth but write none, so one cannot hide
    // another drawn after it.
    glDepthMask(GL_FALSE);
    DrawItems(transparent_, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  GatherSprites(world, camera, eye);
  if (!sprites_->empty()) {
    sprite_->Use();
    sprite_->Set("uViewProj", viewProj);
    sprite_->Set("uCameraPos", eye);
    sprite_->Set("uFog", settings.fog ? 1 : 0);
    sprite_->Set("uFogColour", settings.fogColour);
    sprite_->Set("uFogStart", settings.fogStart);
    sprite_->Set("uFogEnd", settings.fogEnd);
    stats_.drawCalls += sprites_->Flush(*sprite_, *white_);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace engine::render
