/*
 * OpenGL for the renderer (internal to duvetta_render): desktop OpenGL 3.3
 * core through libepoxy, or OpenGL ES 3.0 (WebGL 2 in the browser), picked
 * when the platform is built. The renderer keeps to what both have; the few
 * places where they differ ask the names below.
 *
 *  - GLSL: every source is written for 3.30 core and opens with a #version
 *    line; the program builder puts kShaderPrologue in its place (the same
 *    line on desktop; "#version 300 es" and default precisions on ES).
 *  - sRGB writes: desktop GL encodes into sRGB targets only while
 *    GL_FRAMEBUFFER_SRGB is on, so the renderer switches it per pass; ES has
 *    no switch and always encodes. Where the output must hold bytes written
 *    as they are (2D quads over the scene), ES keeps the output in plain RGBA8
 *    and the final pass encodes in its shader (kEncodeOutputInShader).
 *    Where the driver lets a texture skip its sRGB decode
 *    (EXT_texture_sRGB_decode, desktop only: CanSkipSrgbDecode), the
 *    output pass copies the scene's encoded bytes as they are.
 *  - WebGL 2 has no texture swizzle: one-channel textures are expanded to
 *    white with the channel as alpha before upload (kTextureSwizzle).
 */
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#define DUVETTA_GLES 1
#else
#include <epoxy/gl.h>
#define DUVETTA_GLES 0
#endif

namespace duvetta::gl {

#if DUVETTA_GLES
inline constexpr const char* kShaderPrologue =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
inline constexpr bool kEncodeOutputInShader = true;
inline constexpr bool kTextureSwizzle = false;
inline bool CanSkipSrgbDecode() { return false; }
inline void SkipSrgbDecode() {}
inline void SetSrgbWrites(bool) {}
#else
inline constexpr const char* kShaderPrologue = "#version 330 core\n";
inline constexpr bool kEncodeOutputInShader = false;
inline constexpr bool kTextureSwizzle = true;
inline bool CanSkipSrgbDecode() { return epoxy_has_gl_extension("GL_EXT_texture_sRGB_decode"); }
// The bound 2D texture reads its sRGB bytes as they are stored.
inline void SkipSrgbDecode() { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT); }
inline void SetSrgbWrites(bool on) {
  if (on)
    glEnable(GL_FRAMEBUFFER_SRGB);
  else
    glDisable(GL_FRAMEBUFFER_SRGB);
}
#endif

}  // namespace duvetta::gl
