/*
 * Holds the GLSL for four programs: lit meshes, shadow depth, sky and sprites. Uniform names and
 * attribute locations must match what the C++ side sets, because a wrong name is not reported. The
 * lit and sprite programs share one fog ramp: with start 80 and end 600, a point 340 away is (340
 * - 80) / 520 = 0.5 fogged.
 */
#include "engine/render/ShaderSources.h"

namespace engine::render::shaders {

// Finds the world position once and derives the shadow and clip positions from it. The normal
// leaves here unnormalised; interpolation would change its length anyway, so the fragment stage
// normalises it.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
out vec4 vShadow;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  vColour = aColour;
  vShadow = uShadowMatrix * w;
  gl_Position = uViewProj * w;
}
)";

const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
in vec4 vShadow;
out vec4 fragColour;
uniform vec4 uColour;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uEmission;
uniform float uSpecular;
uniform float uShininess;
uniform vec3 uToSun;
uniform vec3 uSunColour;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform int uFog;
uniform vec3 uFogColour;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;

float Shadow(float ndl) {
  if (uShadows == 0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Steeper surfaces need more bias against self-shadowing.
  float bias = uShadowTexel * (0.6 + 1.5 * sqrt(1.0 - ndl * ndl) / max(ndl, 0.2));
  // One comparison with linear filtering: 2x2 percentage-closer filtering.
  return texture(uShadowMap, vec3(p.xy, p.z - bias));
}

void main() {
  vec4 base = uColour * vColour * texture(uTexture, vUv);
  if (base.a < 0.01) discard;
  vec3 colour = base.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = dot(n, uToSun);
    float lit = ndl > 0.0 ? ndl * Shadow(ndl) : 0.0;
    // Sky light from above, and a little more from one side than the other,
    // so the faces of a box in shade still read apart.
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) * (0.92 + 0.1 * n.x - 0.04 * n.z);
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 h = normalize(v + uToSun);
    float highlight = lit > 0.0 ? pow(max(dot(n, h), 0.0), uShininess) * uSpecular * min(lit * 4.0, 1.0) : 0.0;
    colour = base.rgb * (ambient + uSunColour * lit) + uSunColour * highlight;
  }
  colour += uEmission;
  if (uFog == 1) {
    float d = length(vWorld - uCameraPos);
    float f = clamp((d - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    colour = mix(colour, uFogColour, f);
  }
  fragColour = vec4(colour, base.a);
}
)";

// In this program uViewProj holds the sun's matrix, not the camera's.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

// Depth is written without any fragment code.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Vertices 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), one triangle that covers the whole
// screen without a vertex buffer.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.99999, 1.0);  // just inside the far plane
}
)";

// The near and far points of a pixel give its view ray. Below the horizon the ground colour is
// full from dir.y = -1/6 down. The two powers of s draw a tight sun disc and a wide glow.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 fragColour;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColour;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c;
  if (dir.y >= 0.0) c = mix(uHorizon, uZenith, pow(dir.y, 0.45));
  else c = mix(uHorizon, uGround, clamp(-dir.y * 6.0, 0.0, 1.0));
  float s = max(dot(dir, uToSun), 0.0);
  c += uSunColour * (pow(s, 900.0) * 2.0 + pow(s, 12.0) * 0.15);
  fragColour = vec4(c, 1.0);
}
)";

// Corners arrive in world space, so there is no model matrix.
const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColour;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColour = aColour;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The alpha cut drops 1/255 (about 0.0039) and below.
const char* const kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
in vec3 vWorld;
out vec4 fragColour;
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform int uFog;
uniform vec3 uFogColour;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uAdditive;
void main() {
  vec4 c = vColour * texture(uTexture, vUv);
  if (c.a < 0.004) discard;
  if (uFog == 1) {
    float f = clamp((length(vWorld - uCameraPos) - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    // Added light fades out in fog; blended colour fades toward the fog.
    if (uAdditive == 1) c.a *= 1.0 - f; else c.rgb = mix(c.rgb, uFogColour, f);
  }
  fragColour = c;
}
)";

}  // namespace engine::render::shaders
