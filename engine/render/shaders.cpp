#include "engine/render/shaders.h"

namespace duvetta::shaders {

// Colour grading, done by every program that draws into the scene as it
// shades (a pass over the finished image would cost a full-screen read and
// write): the colour filter in linear light, and the vignette, darkening
// towards the corners by the distance from the centre in screen heights
// (uVignette: x, y the centre in pixels, z the square root of 1.5 over the
// height, w the strength). Without GRADED it leaves the colour as it is, at
// no cost: the lit programs come in both kinds.
//
// The fragment programs read no uniforms but their samplers: a software
// rasterizer fetches a uniform at each pixel lane (it cannot tell that the
// first lane is live), so values that stay the same over a draw come from
// the vertex program as flat or folded outputs. The vertex side of the
// grading passes its two values on (PassGrading, called by every vertex
// program a graded fragment program follows).
#define DUVETTA_GRADING_VERTEX_GLSL \
  "#ifdef GRADED\n"                 \
  "uniform vec3 uFilter;\n"         \
  "uniform vec4 uVignette;\n"       \
  "flat out vec3 vFilter;\n"        \
  "flat out vec4 vVignette;\n"      \
  "void PassGrading() {\n"          \
  "  vFilter = uFilter;\n"          \
  "  vVignette = uVignette;\n"      \
  "}\n"                             \
  "#else\n"                         \
  "void PassGrading() {}\n"         \
  "#endif\n"

#define DUVETTA_GRADING_GLSL                                                         \
  "#ifdef GRADED\n"                                                                  \
  "flat in vec3 vFilter;\n"                                                          \
  "flat in vec4 vVignette;\n"                                                        \
  "vec3 Graded(vec3 c) {\n"                                                          \
  "  vec2 d = (gl_FragCoord.xy - vVignette.xy) * vVignette.z;\n"                     \
  "  return c * vFilter * (1.0 - vVignette.w * smoothstep(0.05, 0.6, dot(d, d)));\n" \
  "}\n"                                                                              \
  "#else\n"                                                                          \
  "#define Graded(c) (c)\n"                                                          \
  "#endif\n"

// The vertex side of kFlatFragment: its colour (uColor) and the grading.
#define DUVETTA_FLAT_COLOR_VERTEX_GLSL                  \
  "uniform vec4 uColor;\n"                              \
  "flat out vec4 vColor;\n" DUVETTA_GRADING_VERTEX_GLSL \
  "void PassFlatColor() {\n"                            \
  "  vColor = uColor;\n"                                \
  "  PassGrading();\n"                                  \
  "}\n"

// The lit programs come in variants chosen by TEXTURED, UNLIT, SHADOWED and GRADED
// (see GLProgram::Build); variants keep untaken work out of the shader,
// since a software rasterizer runs both sides of a branch. Unlit surfaces
// take no shadow.
//
// The light is worked out at the vertices (Gouraud shading) and only the
// shadow, grading and texture at each pixel: a software rasterizer shades
// many more pixels than vertices, and on the rounded meshes the difference
// does not show. Wrapped Lambert from one directional light, hemispherical
// ambient, a Blinn-Phong highlight and a soft rim; powers are products,
// since pow() is dear on software rasterizers.
//
// A pixel's colour is vBase + vLit * shadow + texture * (vTint + vDirect *
// shadow): the base colour, the shadow's strength and the parts the texture
// scales are folded in here, so the pixel adds what it is given.
#define DUVETTA_LIT_VARIANT_GLSL              \
  "#if defined(UNLIT) && defined(SHADOWED)\n" \
  "#undef SHADOWED\n"                         \
  "#endif\n"

const char* const kLitVertex = R"(#version 330 core
)" DUVETTA_LIT_VARIANT_GLSL R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uWorld;
uniform mat3 uNormalMatrix;
uniform vec4 uBaseColor;
uniform vec3 uEmission;
out vec4 vBase;  // rgb what neither the texture nor the shadow scales; a the alpha
#ifdef TEXTURED
out vec2 vUv;
out vec3 vTint;  // what the texture scales and the shadow does not
#endif
#ifndef UNLIT
uniform float uSmoothness;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uRim;
uniform vec3 uCameraPos;
#endif
#ifdef SHADOWED
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
uniform float uShadowStrength;
uniform float uShadowRadius;
out vec3 vLit;  // what the shadow scales
#ifdef TEXTURED
out vec3 vDirect;  // what the shadow and the texture scale
#endif
out vec3 vShadowPos;
flat out float vShadowOffset;
#endif
)" DUVETTA_GRADING_VERTEX_GLSL R"(
void main() {
  vec4 world = uWorld * vec4(aPosition, 1.0);
  PassGrading();
  vBase.a = uBaseColor.a;
#ifdef TEXTURED
  vUv = aUv;
#endif
#ifdef UNLIT
#ifdef TEXTURED
  vTint = uBaseColor.rgb;
  vBase.rgb = uEmission;
#else
  vBase.rgb = uBaseColor.rgb + uEmission;
#endif
#else
  vec3 n = uNormalMatrix * aNormal;
  n *= inversesqrt(max(dot(n, n), 1e-12));
  vec3 v = normalize(uCameraPos - world.xyz);
  float ndl = dot(n, uLightDir);
  vec3 direct = uLightColor * clamp(ndl * 0.77 + 0.23, 0.0, 1.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  float ndh = max(dot(n, normalize(uLightDir + v)), 0.0);
  float s16 = ndh * ndh;
  s16 *= s16;
  s16 *= s16;
  s16 *= s16;
  float s64 = s16 * s16;
  s64 *= s64;
  float specular = mix(s16 * 0.5, s64 * 2.0, uSmoothness) * uSmoothness * step(0.0, ndl);
  float edge = 1.0 - max(dot(n, v), 0.0);
  vec3 halfRim = uAmbientSky * (edge * edge * edge * uRim * 0.5);
  // Lit and unlit by the shadow, before the texture.
#ifdef TEXTURED
  vec3 tintFree = uBaseColor.rgb * ambient, tintLit = uBaseColor.rgb * direct;
  vec3 base = halfRim + uEmission, lit = uLightColor * specular + halfRim;
#else
  vec3 base = uBaseColor.rgb * ambient + halfRim + uEmission;
  vec3 lit = uBaseColor.rgb * direct + uLightColor * specular + halfRim;
#endif
#ifdef SHADOWED
  // shadow = 1 - strength * (1 - lookup): the part that stays goes to the unshadowed terms.
  float keep = 1.0 - uShadowStrength;
  vBase.rgb = base + lit * keep;
  vLit = lit * uShadowStrength;
#ifdef TEXTURED
  vTint = tintFree + tintLit * keep;
  vDirect = tintLit * uShadowStrength;
#endif
  // Shadow-map coordinates, pushed out along the normal against acne. The
  // light's projection is orthographic (affine), so they interpolate exactly;
  // back faces are culled, so the normal never needs flipping.
  vShadowPos = (uLightViewProj * vec4(world.xyz + n * uNormalOffset, 1.0)).xyz * 0.5 + 0.5;
  vShadowOffset = uShadowRadius * 0.5;
#else
  vBase.rgb = base + lit;
#ifdef TEXTURED
  vTint = tintFree + tintLit;
#endif
#endif
#endif
  gl_Position = uViewProj * world;
}
)";

// The shadow, the texture and the grading at each pixel, in linear light; a
// gentle shoulder keeps bright pastels from clipping. The sRGB target
// encodes the graded result.
const char* const kLitFragment = R"(#version 330 core
)" DUVETTA_LIT_VARIANT_GLSL R"(
out vec4 fragColor;
in vec4 vBase;
)" DUVETTA_GRADING_GLSL R"(
#ifdef TEXTURED
in vec2 vUv;
in vec3 vTint;
uniform sampler2D uTexture;
vec3 SrgbToLinear(vec3 c) {
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
}
#endif

#ifdef SHADOWED
in vec3 vLit;
#ifdef TEXTURED
in vec3 vDirect;
#endif
in vec3 vShadowPos;
flat in float vShadowOffset;
uniform sampler2DShadow uShadowMap;
float ShadowAt() {
  vec3 c = vShadowPos;
  // One bilinear compare (2x2 PCF in one fetch) half a filter radius off
  // the centre, the offset turning through the four diagonals over each 2x2
  // block of pixels: neighbouring pixels together see four taps, for soft
  // edges at a quarter of the cost. Outside the map (clamped to its border)
  // nothing is in shadow.
  vec2 cell = mod(gl_FragCoord.xy, 2.0);
  vec2 r = (step(1.0, cell) * 2.0 - 1.0) * vShadowOffset;
  float s = texture(uShadowMap, c + vec3(r, 0.0));
  return c.z >= 1.0 ? 1.0 : s;
}
#endif

vec3 Shoulder(vec3 c) {
  const float k = 0.8;
  vec3 x = max(c - k, 0.0) * (1.0 / (1.0 - k));
  return min(c, vec3(k)) + (1.0 - k) * x / (1.0 + x);
}

void main() {
  vec3 color = vBase.rgb;
  float alpha = vBase.a;
#ifdef TEXTURED
  vec4 t = texture(uTexture, vUv);
  vec3 albedo = SrgbToLinear(t.rgb);
  alpha *= t.a;
#endif
#ifdef SHADOWED
  float shadow = ShadowAt();
  color += vLit * shadow;
#ifdef TEXTURED
  color += albedo * (vTint + vDirect * shadow);
#endif
#elif defined(TEXTURED)
  color += albedo * vTint;
#endif
  fragColor = vec4(Graded(Shoulder(color)), alpha);
}
)";

const char* const kPositionVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform mat4 uWorld;
)" DUVETTA_FLAT_COLOR_VERTEX_GLSL R"(
void main() {
  PassFlatColor();
  gl_Position = uViewProj * (uWorld * vec4(aPosition, 1.0));
}
)";

// Draws up to kInstanceBatch copies of a mesh, each through its own
// complete transform (light view-projection times world).
const char* const kInstancedDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uTransforms[INSTANCE_BATCH];
void main() { gl_Position = uTransforms[gl_InstanceID] * vec4(aPosition, 1.0); }
)";

const char* const kEmptyFragment = R"(#version 330 core
void main() {}
)";

// Pushes the hull out along the smoothed normal by a fixed number of pixels,
// in screen space, so the outline keeps its width at any distance.
const char* const kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec3 aOutlineNormal;
uniform mat4 uViewProj;
uniform mat4 uWorld;
uniform mat3 uNormalMatrix;
uniform vec2 uViewport;
uniform float uWidth;
)" DUVETTA_FLAT_COLOR_VERTEX_GLSL R"(
void main() {
  PassFlatColor();
  vec4 clip = uViewProj * (uWorld * vec4(aPosition, 1.0));
  vec2 dir = (uViewProj * vec4(uNormalMatrix * aOutlineNormal, 0.0)).xy * uViewport;
  if (uWidth > 0.0 && dot(dir, dir) > 1e-12)
    clip.xy += normalize(dir) * (2.0 * uWidth / uViewport) * clip.w;
  gl_Position = clip;
}
)";

const char* const kFlatFragment = R"(#version 330 core
flat in vec4 vColor;
out vec4 fragColor;
)" DUVETTA_GRADING_GLSL R"(
void main() { fragColor = vec4(Graded(vColor.rgb), vColor.a); }
)";

// Billboards (world positions) and, with SCREEN_SPACE, 2D quads (pixels).
const char* const kQuadVertex = R"(#version 330 core
#ifdef SCREEN_SPACE
layout(location = 0) in vec2 aPosition;
uniform vec2 uSize;
#else
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform int uTextured;
uniform int uAdditive;
flat out int vTextured;
flat out int vAdditive;
)" DUVETTA_GRADING_VERTEX_GLSL R"(
#endif
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
#ifdef SCREEN_SPACE
layout(location = 3) in vec2 aShapePos;
layout(location = 4) in vec2 aShapeHalf;
layout(location = 5) in vec4 aShapeParams;
layout(location = 6) in float aDepth;
out vec2 vShapePos;
flat out vec2 vShapeHalf;
flat out vec4 vShapeParams;
#endif
void main() {
  vUv = aUv;
  vColor = aColor;
#ifdef SCREEN_SPACE
  vShapePos = aShapePos;
  vShapeHalf = aShapeHalf;
  vShapeParams = aShapeParams;
  gl_Position = vec4(aPosition / uSize * 2.0 - 1.0, aDepth, 1.0);
#else
  vTextured = uTextured;
  vAdditive = uAdditive;
  PassGrading();
  gl_Position = uViewProj * vec4(aPosition, 1.0);
#endif
}
)";

// Colour is linear; without a texture a soft round dot.
const char* const kBillboardFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
flat in int vTextured;
flat in int vAdditive;
uniform sampler2D uTexture;
)" DUVETTA_GRADING_GLSL R"(
vec3 SrgbToLinear(vec3 c) {
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
}
void main() {
  vec4 c = vColor;
  if (vTextured != 0) {
    vec4 t = texture(uTexture, vUv);
    c *= vec4(SrgbToLinear(t.rgb), t.a);
  } else {
    float d = length(vUv * 2.0 - 1.0);
    float a = clamp(1.0 - d, 0.0, 1.0);
    c.a *= a * a * (3.0 - 2.0 * a);
  }
  c.rgb = Graded(c.rgb);
  fragColor = vAdditive != 0 ? vec4(c.rgb * c.a, 1.0) : c;
}
)";

// A triangle that covers the screen on the far plane, from the vertex id
// alone: drawn after the opaque objects with a depth test, it colours only
// what nothing covers.
const char* const kBackgroundVertex = R"(#version 330 core
)" DUVETTA_FLAT_COLOR_VERTEX_GLSL R"(
void main() {
  PassFlatColor();
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// Copies the scene into the output, filtering it up when it is smaller (see
// Renderer::SetSceneScale). With ENCODE (an output that cannot encode on
// write, GLES) the scene is read in linear light and encoded to sRGB here;
// without, the scene's encoded bytes are read and written as they are.
const char* const kOutputFragment = R"(#version 330 core
uniform sampler2D uScene;
uniform vec2 uOutputSize;
out vec4 fragColor;
void main() {
#ifndef ENCODE
  fragColor = vec4(texture(uScene, gl_FragCoord.xy / uOutputSize).rgb, 1.0);
#else
  vec3 c = clamp(texture(uScene, gl_FragCoord.xy / uOutputSize).rgb, 0.0, 1.0);
  // The sRGB curve from three square roots (within a quarter of a level of 1.055 c^(1/2.4) - 0.055):
  // this pass covers every pixel of the screen, and a software rasterizer pays dearly for pow.
  vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
  vec3 curve = 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c;
  fragColor = vec4(mix(c * 12.92, curve, step(0.0031308, c)), 1.0);
#endif
}
)";

// 2D quads, TEXTURED or in plain colour; with ROUNDED (the program for rounded rectangles, so plain
// quads skip the shape's work) the coverage comes from the signed distance
// to the rectangle's edge (x radius, y border width, z falloff, w shape),
// softened over the falloff but never over less than a pixel so edges stay smooth.
const char* const kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vShapePos;
flat in vec2 vShapeHalf;
flat in vec4 vShapeParams;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
  vec4 c = texture(uTexture, vUv) * vColor;
#else
  vec4 c = vColor;
#endif
#ifdef ROUNDED
  {
    float radius = vShapeParams.x;
    vec2 q = abs(vShapePos) - (vShapeHalf - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float soft = max(vShapeParams.z, fwidth(d));
    float coverage = clamp(0.5 - d / soft, 0.0, 1.0);
    if (vShapeParams.y > 0.0) coverage *= clamp(0.5 + (d + vShapeParams.y) / soft, 0.0, 1.0);
    c.a *= coverage;
  }
#endif
  fragColor = c;
}
)";

}  // namespace duvetta::shaders
