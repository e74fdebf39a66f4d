// Renderer resources (meshes, textures, targets), the queue of 2D quads and
// reading the image back. The passes of a frame are in render_passes.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/shaders.h"

namespace duvetta {
namespace {

// Owns the GL side of the renderer: it builds the shader programs, keeps meshes and textures in
// handle-addressed slots, sizes the framebuffers and batches 2D quads. Drawing entry points make
// the window's context current and call EnsureTargets before they touch a framebuffer, since a new
// window size or scene scale replaces the targets. Quads are queued by DrawQuad2D and reach the
// output in FlushOverlay, which BindOutput, Present and ReadPixels run first. Without GL, meshes
// and textures still get handles, bounds and sizes, while drawing calls return early.
constexpr int kMeshFloats = 11;  // position 3, normal 3, uv 2, outline normal 3

// Records the layout in the bound vertex array, for the buffer bound to GL_ARRAY_BUFFER, so both
// must be bound first. One vertex takes 11 * 4 = 44 bytes, with the parts at bytes 0, 12, 24 and
// 32.
void SetupMeshAttributes() {
  const GLsizei stride = kMeshFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
}

// Attributes of a float vertex struct: (location, component count) in order.
void SetupFloatAttributes(GLsizei stride, std::initializer_list<int> sizes) {
  // The sizes must follow the struct's fields without gaps: {3, 2, 4} puts locations 0, 1 and 2 at
  // bytes 0, 12 and 20. As above, the vertex array and its buffer must be bound already.
  GLuint location = 0;
  size_t offset = 0;
  for (int n : sizes) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    offset += size_t(n) * sizeof(float);
    ++location;
  }
}

// Takes the id by reference and zeroes it, so a second call does nothing and a zero id reads as
// not created. The two functions below work the same way.
void DeleteTexture(GLuint& id) {
  if (id) glDeleteTextures(1, &id);
  id = 0;
}

void DeleteRenderbuffer(GLuint& id) {
  if (id) glDeleteRenderbuffers(1, &id);
  id = 0;
}

void DeleteFramebuffer(GLuint& id) {
  if (id) glDeleteFramebuffers(1, &id);
  id = 0;
}

// Allocates storage without contents and leaves the texture bound. Callers rely on that binding
// for their uploads, further parameters and framebuffer set-up.
GLuint MakeTexture2D(GLenum internalFormat, int width, int height, GLenum format, GLenum type, GLint filter) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

GradingUniforms GradingOf(const GLProgram& p) { return {p.Uniform("uFilter"), p.Uniform("uVignette")}; }

// Checks the framebuffer that is bound now, so it must be called before another one is bound. The
// name only serves the message.
bool FramebufferComplete(const char* name) {
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  char code[16];
  std::snprintf(code, sizeof code, "0x%x", status);
  Log::Error(std::string("render: the ") + name + " framebuffer is incomplete (status " + code + ")");
  return false;
}

}  // namespace

// Keeps normals perpendicular to the surface under uneven scale: a scale of (2, 1, 1) has the
// cofactors 1, 2, 2 and the determinant 2, which gives 0.5, 1, 1 on the diagonal.
void NormalMatrix(const Matrix4x4& m, float out[9]) {
  // Inverse transpose of the upper 3x3 = cofactor matrix / determinant.
  const float a = m(0, 0), b = m(0, 1), c = m(0, 2);
  const float d = m(1, 0), e = m(1, 1), f = m(1, 2);
  const float g = m(2, 0), h = m(2, 1), i = m(2, 2);
  const float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
  const float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
  const float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
  float det = a * c00 + b * c01 + c * c02;
  // A world matrix flattened to nothing along an axis has no inverse. The plain cofactors are used
  // then, which still hold the direction of the normal.
  if (std::fabs(det) < 1e-20f) det = 1;
  const float s = 1.0f / det;
  // Column-major: out[column * 3 + row]; the cofactor matrix is already the transpose of the adjugate.
  out[0] = c00 * s, out[1] = c10 * s, out[2] = c20 * s;
  out[3] = c01 * s, out[4] = c11 * s, out[5] = c21 * s;
  out[6] = c02 * s, out[7] = c12 * s, out[8] = c22 * s;
}

// ---------------------------------------------------------------------------
// Set-up and teardown

bool Renderer::Impl::InitGL() {
  using namespace shaders;
  bool ok = true;
  // Each bit of v switches one define, so lit[v] and litU[v] are found directly from a combination
  // of flags.
  for (int v = 0; v < kLitVariants; ++v) {
    std::string defines;
    if (v & kLitTextured) defines += "#define TEXTURED\n";
    if (v & kLitUnlit) defines += "#define UNLIT\n";
    if (v & kLitShadowed) defines += "#define SHADOWED\n";
    if (v & kLitGraded) defines += "#define GRADED\n";
    GLProgram& p = lit[v];
    // Build stands before the && so that it runs even after an earlier failure, and one broken
    // program does not keep the others from being tried.
    ok = p.Build("lit", kLitVertex, kLitFragment, defines) && ok;
    litU[v] = {p.Uniform("uViewProj"),
               p.Uniform("uWorld"),
               p.Uniform("uNormalMatrix"),
               p.Uniform("uBaseColor"),
               p.Uniform("uEmission"),
               p.Uniform("uSmoothness"),
               p.Uniform("uTexture"),
               p.Uniform("uShadowMap"),
               p.Uniform("uLightViewProj"),
               p.Uniform("uLightDir"),
               p.Uniform("uLightColor"),
               p.Uniform("uShadowStrength"),
               p.Uniform("uShadowRadius"),
               p.Uniform("uNormalOffset"),
               p.Uniform("uAmbientSky"),
               p.Uniform("uAmbientGround"),
               p.Uniform("uRim"),
               p.Uniform("uCameraPos"),
               GradingOf(p)};
  }
  // The shader's array length comes from the same constant that sizes instanceScratch below, so
  // the two cannot drift apart.
  const std::string batch = "#define INSTANCE_BATCH " + std::to_string(kInstanceBatch) + "\n";
  ok = shadow.Build("shadow", kInstancedDepthVertex, kEmptyFragment, batch) && ok;
  // The small passes are always graded (with a filter of white and no vignette when there is none).
  const std::string graded = "#define GRADED\n";
  ok = outline.Build("outline", kOutlineVertex, kFlatFragment, graded) && ok;
  ok = flat.Build("stencil mask", kPositionVertex, kFlatFragment) && ok;
  ok = billboard.Build("billboard", kQuadVertex, kBillboardFragment, graded) && ok;
  ok = background.Build("background", kBackgroundVertex, kFlatFragment, graded) && ok;
  ok = outputPass.Build("output", kBackgroundVertex, kOutputFragment,
                        gl::kEncodeOutputInShader ? "#define ENCODE\n" : "") &&
       ok;
  outputPassSize = outputPass.Uniform("uOutputSize");
  skipSrgbDecode = !gl::kEncodeOutputInShader && gl::CanSkipSrgbDecode();
  for (int v = 0; v < kOverlayVariants; ++v) {
    std::string defines = "#define SCREEN_SPACE\n";
    if (v & kOverlayRounded) defines += "#define ROUNDED\n";
    // This flag is inverted: variant 0 is the square, textured quad, and the bit takes the texture
    // away.
    if (!(v & kOverlayUntextured)) defines += "#define TEXTURED\n";
    ok = overlay[v].Build("overlay", kQuadVertex, kOverlayFragment, defines) && ok;
  }
  // Nothing but programs exists at this point; the constructor calls ReleaseGL after a failure,
  // which copes with ids that are still zero.
  if (!ok) return false;

  shadowU = {shadow.Uniform("uTransforms")};
  // Room for one full batch of 4x4 matrices, 16 floats each.
  instanceScratch.resize(size_t(kInstanceBatch) * 16);
  outlineU = {outline.Uniform("uViewProj"),
              outline.Uniform("uWorld"),
              outline.Uniform("uNormalMatrix"),
              outline.Uniform("uViewport"),
              outline.Uniform("uWidth"),
              outline.Uniform("uColor"),
              GradingOf(outline)};
  flatU = {flat.Uniform("uViewProj"), flat.Uniform("uWorld"), flat.Uniform("uColor")};
  billboardU = {billboard.Uniform("uViewProj"), billboard.Uniform("uTextured"), billboard.Uniform("uAdditive"),
                billboard.Uniform("uTexture"), GradingOf(billboard)};
  backgroundU = {background.Uniform("uColor"), GradingOf(background)};
  for (int i = 0; i < kOverlayVariants; ++i)
    overlayU[i] = {overlay[i].Uniform("uSize"), overlay[i].Uniform("uTexture")};

  // Samplers: unit 0 colour textures, unit 1 the shadow map.
  for (int v = 0; v < kLitVariants; ++v) {
    // glUniform1i sets the program in use, so each one has to be made current. The value stays
    // with the program, so the draw code need not set it again.
    lit[v].Use();
    glUniform1i(litU[v].texture, 0);
    glUniform1i(litU[v].shadowMap, 1);
  }
  billboard.Use();
  glUniform1i(billboardU.texture, 0);
  for (int i = 0; i < kOverlayVariants; ++i) {
    overlay[i].Use();
    glUniform1i(overlayU[i].texture, 0);
  }
  glUseProgram(0);

  // A core profile draws nothing without a vertex array bound, even when the shader reads no
  // attributes.
  glGenVertexArrays(1, &emptyVao);
  glGenVertexArrays(1, &billboardVao);
  glGenBuffers(1, &billboardVbo);
  glBindVertexArray(billboardVao);
  // The attribute pointers capture the buffer bound at the moment they are set, so the buffer is
  // bound before the layout is recorded.
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
  SetupFloatAttributes(sizeof(BillboardVertex), {3, 2, 4});
  glGenVertexArrays(1, &overlayVao);
  glGenBuffers(1, &overlayVbo);
  glBindVertexArray(overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
  // Position, uv, colour, place within the shape, half size, the four rounding values and depth,
  // 17 floats in all. A field added to QuadVertex has to be added here in the same place.
  SetupFloatAttributes(sizeof(QuadVertex), {2, 2, 4, 2, 2, 4, 1});
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  whiteTexture = MakeTexture2D(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST);
  // Fills the texture that MakeTexture2D has just left bound. Sampling it gives 1 in each channel,
  // so a quad without a texture shows its plain colour.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, white);

  // Float depth: a software rasterizer compares it as it is, where 16-bit
  // depth costs a conversion per texel of every lookup.
  shadowTexture = MakeTexture2D(GL_DEPTH_COMPONENT32F, shadowSize, shadowSize, GL_DEPTH_COMPONENT, GL_FLOAT, GL_LINEAR);
  // With comparison on, a lookup returns whether the given depth is less than or equal to the
  // stored one, not the depth itself, so the shader has to read it through a shadow sampler.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  // Beyond the map's edge lookups repeat its outermost texels, which the
  // shadow pass never draws into (they keep the far plane): everything
  // there is lit. Edge clamping is also cheaper than a border colour.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
  // The framebuffer has depth alone, so colour drawing and reading are switched off for it; some
  // drivers call it incomplete otherwise.
  const GLenum noColor = GL_NONE;
  glDrawBuffers(1, &noColor);
  glReadBuffer(GL_NONE);
  ok = FramebufferComplete("shadow");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);

  // Front faces wind clockwise on screen (see mesh.h).
  glFrontFace(GL_CW);
  CheckGLError("set-up");
  return ok;
}

void Renderer::Impl::ReleaseGL() {
  // The vertex arrays and buffers below are not zeroed, as this runs once per renderer: in the
  // constructor when set-up failed, or in the destructor when it succeeded.
  ReleaseTargets();
  DeleteFramebuffer(shadowFbo);
  DeleteTexture(shadowTexture);
  DeleteTexture(whiteTexture);
  for (GLuint* vao : {&emptyVao, &billboardVao, &overlayVao})
    if (*vao) glDeleteVertexArrays(1, vao);
  for (GLuint* vbo : {&billboardVbo, &overlayVbo})
    if (*vbo) glDeleteBuffers(1, vbo);
}

// Zeroes each id and size, so that EnsureTargets sees a mismatch and builds afresh. Ids that were
// never created are skipped.
void Renderer::Impl::ReleaseTargets() {
  DeleteFramebuffer(sceneFbo);
  DeleteRenderbuffer(sceneColor);
  DeleteRenderbuffer(sceneDepth);
  DeleteFramebuffer(resolveFbo);
  DeleteTexture(resolveTexture);
  DeleteFramebuffer(outputFbo);
  DeleteFramebuffer(directFbo);
  DeleteFramebuffer(depthOutputFbo);
  DeleteRenderbuffer(outputDepth);
  DeleteFramebuffer(resolveDepthFbo);
  DeleteRenderbuffer(resolveDepth);
  DeleteTexture(outputTexture);
  // Zero sizes cannot match a real window, so the early return in EnsureTargets is not taken next
  // time.
  targetWidth = targetHeight = sceneWidth = sceneHeight = 0;
}

void Renderer::Impl::EnsureTargets() {
  // The scene may be smaller than the output: a 1280 x 720 window at a scale of 0.5 gives scene
  // targets of 640 x 360, and the lower bound of 1 keeps tiny windows from rounding to nothing.
  const int w = window.Width(), h = window.Height();
  const int sw = std::clamp(int(std::lround(w * sceneScale)), 1, w),
            sh = std::clamp(int(std::lround(h * sceneScale)), 1, h);
  // The cheap path, taken on most calls: nothing is rebuilt while both sizes match and a scene
  // framebuffer exists.
  if (w == targetWidth && h == targetHeight && sw == sceneWidth && sh == sceneHeight && sceneFbo) return;
  ReleaseTargets();
  // New targets are where GL errors are most likely, so the checks that some builds limit are
  // allowed again for a number of frames.
  glChecksLeft = kGLCheckFrames;
  targetWidth = w;
  targetHeight = h;
  sceneWidth = sw;
  sceneHeight = sh;
  samples = window.MsaaSamples();

  // The scene is kept in sRGB8 storage: linear shading values are encoded on
  // write and decoded on read, so 8 bits per channel hold dark tones well.
  // A smaller scene is filtered on its way to the output (in linear light: the storage decodes).
  resolveTexture = MakeTexture2D(GL_SRGB8_ALPHA8, sw, sh, GL_RGBA, GL_UNSIGNED_BYTE, Scaled() ? GL_LINEAR : GL_NEAREST);
  // The output pass copies encoded bytes where it can (see ResolveOutput).
  if (skipSrgbDecode) gl::SkipSrgbDecode();
  glGenFramebuffers(1, &resolveFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture, 0);

  glGenRenderbuffers(1, &sceneDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  // Colour and depth must have the same sample count, or the framebuffer is incomplete; that is
  // why both are made within one branch.
  if (samples > 1) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, sw, sh);
    glGenRenderbuffers(1, &sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_SRGB8_ALPHA8, sw, sh);
    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
  } else {
    // Without multisampling the scene is drawn straight into the resolve texture.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, sw, sh);
    // The framebuffer changes its name, not its owner: clearing resolveFbo keeps ReleaseTargets
    // from deleting the same id twice.
    sceneFbo = resolveFbo;
    resolveFbo = 0;
  }
  // Goes to the framebuffer that is bound, which is the scene's in both branches: the new one with
  // multisampling, otherwise the former resolve framebuffer bound further up.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  FramebufferComplete("scene");

  // sRGB storage again, so the scene writes linear light and the
  // hardware encodes it; 2D quads are drawn without encoding (their colours
  // are sRGB already) and read-back returns the stored bytes. Where writes
  // cannot go unencoded (GLES) the output is plain bytes and the post pass encodes.
  // A window whose post pass encodes anyway (GLES: the browser's canvas) is the output itself:
  // a full-screen copy less each frame, which a software rasterizer pays as much as the pass.
  if (OutputIsWindow()) {
    // Framebuffer 0 is the window itself. The return leaves outputTexture and directFbo uncreated,
    // so code that uses them has to ask OutputIsWindow or test the id first.
    outputFbo = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return;
  }
  outputTexture =
      MakeTexture2D(gl::kEncodeOutputInShader ? GL_RGBA8 : GL_SRGB8_ALPHA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST);
  glGenFramebuffers(1, &outputFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, outputFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, outputTexture, 0);
  FramebufferComplete("output");
  // New storage has undefined contents; clearing it gives opaque black to quads or a read-back
  // that come before the first frame.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Pairs the output colour with the scene's own depth. That only works when both have the same
  // size and one sample per pixel, hence the two conditions.
  if (samples == 1 && !Scaled()) {
    glGenFramebuffers(1, &directFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, directFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, outputTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    // Not fatal: a zero directFbo makes DepthOutput take the route that copies the depth.
    if (!FramebufferComplete("direct output")) DeleteFramebuffer(directFbo);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void Renderer::Impl::CheckGLError(const char* where) {
  // A browser answers glGetError only once its GPU process has run every command so far, a
  // stall per call: its release builds ask only in the first frames after the targets are made.
  if (kGLChecksOnlyAfterSetUp && glChecksLeft <= 0) return;
  // glGetError also clears the flag it returns, so the message names the check that came upon the
  // error, while the faulty call may lie anywhere since the previous check.
  const GLenum e = glGetError();
  if (e == GL_NO_ERROR || reportedGLError) return;
  reportedGLError = true;  // once per renderer: the same fault would repeat every frame
  char code[16];
  std::snprintf(code, sizeof code, "0x%x", e);
  Log::Error(std::string("render: GL error ") + code + " in " + where);
}

GLuint Renderer::Impl::TextureId(TextureHandle h) const {
  // Gives 0 both for a handle whose texture is gone and for a texture created without GL.
  // DrawQuad2D takes 0 as nothing to draw.
  const TextureSlot* t = textures.Get(h);
  return t ? t->id : 0;
}

// Leaves the renderer usable without GL: if the window has none or set-up fails, impl_->gl is
// false and the drawing methods return early.
Renderer::Renderer(RenderWindow& window) : impl_(std::make_unique<Impl>(window)) {
  if (window.HasGL()) {
    window.MakeCurrent();
    impl_->gl = impl_->InitGL();
    if (!impl_->gl) {
      Log::Error("render: the renderer cannot start; nothing will be drawn");
      impl_->ReleaseGL();
    }
  }
}

Renderer::~Renderer() {
  Impl& r = *impl_;
  // Deleting GL objects works on the current context, so the window's is made current before any
  // of the clean-up below.
  if (r.gl) r.window.MakeCurrent();
  if (r.meshes.Alive() > 0 || r.textures.Alive() > 0)
    Log::Info("render: " + std::to_string(r.meshes.Alive()) + " meshes and " + std::to_string(r.textures.Alive()) +
              " textures still alive at shutdown; freeing them");
  // Meshes and textures go before ReleaseGL, while the context and the slots are intact. Handles
  // that callers still hold are dead afterwards.
  r.meshes.ForEach([&](MeshHandle h, MeshSlot&) { DestroyMesh(h); });
  r.textures.ForEach([&](TextureHandle h, TextureSlot&) { DestroyTexture(h); });
  if (r.gl) r.ReleaseGL();
}

// False also when the window has GL but InitGL failed.
bool Renderer::HasGL() const { return impl_->gl; }
int Renderer::TargetWidth() const { return impl_->window.Width(); }
int Renderer::TargetHeight() const { return impl_->window.Height(); }
int Renderer::MsaaSamples() const { return impl_->gl ? impl_->window.MsaaSamples() : 1; }
// Takes effect when EnsureTargets next runs. The finite test comes first because std::clamp would
// let a NaN through, and the size computed from it would be meaningless.
void Renderer::SetSceneScale(float scale) {
  impl_->sceneScale = std::isfinite(scale) ? std::clamp(scale, 0.1f, 1.0f) : 1.0f;
}
float Renderer::SceneScale() const { return impl_->sceneScale; }
// Must stay the same formula as in EnsureTargets, or callers would be told a size that the scene
// targets do not have. It answers from the window and the scale, so it is right even before the
// targets are rebuilt. SceneHeight follows the same rule.
int Renderer::SceneWidth() const {
  return std::clamp(int(std::lround(impl_->window.Width() * impl_->sceneScale)), 1, impl_->window.Width());
}
int Renderer::SceneHeight() const {
  return std::clamp(int(std::lround(impl_->window.Height() * impl_->sceneScale)), 1, impl_->window.Height());
}
const RenderStats& Renderer::LastFrameStats() const { return impl_->stats; }

// Blocks until the GPU has completed the commands issued so far, which is costly in the middle of
// a frame.
void Renderer::Finish() {
  if (!impl_->gl) return;
  impl_->window.MakeCurrent();
  glFinish();
}

// ---------------------------------------------------------------------------
// Meshes

namespace {

// Interleaves the mesh into one vertex buffer and uploads it with its indices. It serves both the
// first upload and later updates; the context must be current and the data already checked, since
// normals are read by position index without a test.
void UploadMesh(MeshSlot& slot, const MeshData& data, UploadScratch& upload) {
  std::vector<float>& scratch = upload.vertices;
  data.SmoothNormals(upload.smooth, upload.grouping);
  const std::vector<Vector3>& smooth = upload.smooth;
  scratch.resize(data.positions.size() * kMeshFloats);
  for (size_t i = 0; i < data.positions.size(); ++i) {
    float* v = &scratch[i * kMeshFloats];
    const Vector3 p = data.positions[i], n = data.normals[i], s = smooth[i];
    // Texture coordinates are optional: positions past the end of the list get the default.
    const Vector2 uv = i < data.uvs.size() ? data.uvs[i] : Vector2();
    const float values[kMeshFloats] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, s.x, s.y, s.z};
    std::memcpy(v, values, sizeof values);
  }
  if (!slot.vao) {
    glGenVertexArrays(1, &slot.vao);
    glGenBuffers(1, &slot.vbo);
    glGenBuffers(1, &slot.ebo);
    glBindVertexArray(slot.vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
    // The index buffer binding is part of the vertex array's state, so it is made while slot.vao
    // is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.ebo);
    SetupMeshAttributes();
  } else {
    // Binding the vertex array brings its index buffer back, but GL_ARRAY_BUFFER is not part of
    // that state. Without the next line the vertices would go into whichever buffer was bound
    // last.
    glBindVertexArray(slot.vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
  }
  // glBufferData replaces the whole storage, so an update may have more or fewer vertices than
  // before.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch.size() * sizeof(float)), scratch.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
  // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
  glBindVertexArray(0);
  slot.indexCount = GLsizei(data.indices.size());
}

}  // namespace

// Invalid data gives an empty handle and takes no slot. Without GL the slot still gets its bounds
// and index count, so GetMeshBounds and MeshCount work as usual.
MeshHandle Renderer::CreateMesh(const MeshData& data) {
  if (!data.IsValid()) {
    Log::Error("render: mesh data is not valid (needs triangles, one normal per position and indices in range)");
    return {};
  }
  const MeshHandle h = impl_->meshes.Create();
  MeshSlot& slot = *impl_->meshes.Get(h);
  slot.bounds = data.ComputeBounds();
  slot.indexCount = GLsizei(data.indices.size());
  if (impl_->gl) {
    impl_->window.MakeCurrent();
    UploadMesh(slot, data, impl_->uploadScratch);
  }
  return h;
}

// The handle stays the same, so draw items and other holders need no change. Bad data is refused
// before anything in the slot is touched, which leaves the old shape whole.
bool Renderer::UpdateMesh(MeshHandle mesh, const MeshData& data) {
  MeshSlot* slot = impl_->meshes.Get(mesh);
  if (!slot) return false;
  if (!data.IsValid()) {
    Log::Error("render: mesh data for an update is not valid; the mesh keeps its old shape");
    return false;
  }
  slot->bounds = data.ComputeBounds();
  slot->indexCount = GLsizei(data.indices.size());
  // The handle does not show that the shape changed, so the count does.
  ++slot->version;
  if (impl_->gl) {
    impl_->window.MakeCurrent();
    UploadMesh(*slot, data, impl_->uploadScratch);
  }
  return true;
}

void Renderer::DestroyMesh(MeshHandle mesh) {
  MeshSlot* slot = impl_->meshes.Get(mesh);
  if (!slot) return;
  // A mesh made without GL has no vertex array, and then the window's context is not needed.
  if (slot->vao) {
    impl_->window.MakeCurrent();
    glDeleteVertexArrays(1, &slot->vao);
    glDeleteBuffers(1, &slot->vbo);
    glDeleteBuffers(1, &slot->ebo);
  }
  // Comes last, because slot points into the storage that this call gives up.
  impl_->meshes.Destroy(mesh);
}

bool Renderer::IsValid(MeshHandle mesh) const { return impl_->meshes.Get(mesh) != nullptr; }

// Keeps the handle only: the caller still owns the coarse mesh and has to destroy it. An unknown
// mesh is ignored.
void Renderer::SetCoarseMesh(MeshHandle mesh, MeshHandle coarse, float belowPixels) {
  MeshSlot* slot = impl_->meshes.Get(mesh);
  if (!slot) return;
  // A mesh may not stand in for itself, so that case stores an empty handle.
  slot->coarse = coarse == mesh ? MeshHandle{} : coarse;
  slot->coarseBelowPixels = belowPixels;
}

Bounds Renderer::GetMeshBounds(MeshHandle mesh) const {
  const MeshSlot* slot = impl_->meshes.Get(mesh);
  return slot ? slot->bounds : Bounds{};
}

int Renderer::MeshCount() const { return impl_->meshes.Alive(); }

// ---------------------------------------------------------------------------
// Textures

TextureHandle Renderer::CreateTexture(int width, int height, const uint8_t* rgba, TextureOptions options) {
  return impl_->UploadTexture(width, height, rgba, 4, options);
}

// One byte per pixel: the texture samples as white with that byte as its alpha, so the drawing
// colour tints it.
TextureHandle Renderer::CreateAlphaTexture(int width, int height, const uint8_t* alpha, TextureOptions options) {
  return impl_->UploadTexture(width, height, alpha, 1, options);
}

// Shared by both kinds of texture, with 4 channels for RGBA and 1 for alpha. The pixels are copied
// to the GPU before it returns, so the caller may free them afterwards.
TextureHandle Renderer::Impl::UploadTexture(int width, int height, const uint8_t* pixels, int channels,
                                            TextureOptions options) {
  if (width <= 0 || height <= 0 || !pixels) {
    Log::Error("render: a texture needs a positive size and pixels");
    return {};
  }
  const TextureHandle h = textures.Create();
  TextureSlot& slot = *textures.Get(h);
  slot.width = width;
  slot.height = height;
  // Without GL the handle is still valid and carries its size, but its id stays 0.
  if (!gl) return h;
  window.MakeCurrent();
  std::vector<uint8_t> expanded;
  if (channels == 1 && !gl::kTextureSwizzle) {  // white with the byte as alpha, spelled out (see gl.h)
    expanded.resize(size_t(width) * size_t(height) * 4, 255);
    // The fill above made each byte 255, so just the alpha is written: a byte of 128 becomes 255,
    // 255, 255, 128.
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) expanded[i * 4 + 3] = pixels[i];
    // From here on pixels points into expanded, which is declared outside this block so that it
    // lives until the upload.
    pixels = expanded.data();
    channels = 4;
  }
  // GL's t runs up: rows that arrive top first are flipped to give uv (0, 0) at the bottom left.
  const size_t row = size_t(width) * size_t(channels);
  const uint8_t* upload = pixels;
  if (!options.bottomRowFirst) {
    std::vector<uint8_t>& flipped = pixelScratch;
    flipped.resize(row * size_t(height));
    // Of four rows, row 0 lands in row 3 and row 1 in row 2. The caller's pixels are const, so the
    // flip goes into a scratch buffer kept between calls.
    for (int y = 0; y < height; ++y) std::memcpy(&flipped[size_t(height - 1 - y) * row], pixels + size_t(y) * row, row);
    upload = flipped.data();
  }
  const GLint minFilter = options.smooth ? (options.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                                         : (options.mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  const bool alpha = channels == 1;
  // A mipmap filter is valid for minification only (GL_INVALID_ENUM on the magnification filter).
  slot.id = MakeTexture2D(alpha ? GL_R8 : GL_RGBA8, width, height, alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                          options.smooth ? GL_LINEAR : GL_NEAREST);
  // Replaces the minification filter that MakeTexture2D set from the plain one, and the wrap lines
  // below do the same for its edge clamping.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  const GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
#if !DUVETTA_GLES
  if (alpha) {  // sampled as white with the byte as alpha, so every shader treats it as an ordinary texture
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  }
#endif
  // Rows are tightly packed. The default alignment of 4 would expect a one-channel row of 5 pixels
  // to take 8 bytes, which skews the image and reads past its end.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, upload);
  // Has to follow the upload, since the smaller levels are computed from level 0.
  if (options.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  return h;
}

TextureHandle Renderer::CreateTexture(const PixelImage& image, TextureOptions options) {
  // Goes through the size check in UploadTexture on purpose, so an empty image gets the same error
  // message and empty handle as other bad input.
  if (image.IsEmpty()) return CreateTexture(0, 0, nullptr, options);
  return CreateTexture(image.width, image.height, image.rgba.data(), options);
}

// An image that cannot be loaded gives an empty handle and creates no texture slot.
TextureHandle Renderer::LoadTexture(const std::string& path, TextureOptions options) {
  const PixelImage image = LoadPng(path);
  if (image.IsEmpty()) return {};
  return CreateTexture(image, options);
}

void Renderer::DestroyTexture(TextureHandle texture) {
  TextureSlot* slot = impl_->textures.Get(texture);
  if (!slot) return;
  // The id is 0 for a texture made without GL; then neither the context nor GL is needed.
  if (slot->id) impl_->window.MakeCurrent();
  DeleteTexture(slot->id);
  impl_->textures.Destroy(texture);
}

bool Renderer::IsValid(TextureHandle texture) const { return impl_->textures.Get(texture) != nullptr; }
int Renderer::TextureCount() const { return impl_->textures.Alive(); }

// ---------------------------------------------------------------------------
// Frames, 2D quads and read-back

void Renderer::Render(const RenderFrame& frame) {
  // Reset even without GL, so LastFrameStats does not show an older frame. Quads flushed after
  // this call add to the same numbers.
  impl_->stats = {};
  if (!impl_->gl) return;
  impl_->window.MakeCurrent();
  // Before the drawing, because a changed window size or scene scale replaces the framebuffers
  // that the frame is drawn into.
  impl_->EnsureTargets();
  impl_->DrawFrame(frame);
  impl_->CheckGLError("the frame");
}

// Only queues the quad, with the texture id looked up now; drawing happens in FlushOverlay. An
// empty handle means plain colour and uses the white texture.
void Renderer::DrawQuad2D(Rect2D rect, Rect2D uv, TextureHandle texture, Color color) {
  Impl& r = *impl_;
  if (!r.gl) return;
  GLuint id = texture.IsEmpty() ? r.whiteTexture : r.TextureId(texture);
  if (!id) return;  // a destroyed texture draws nothing rather than something else
  const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
  const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
  const float c[4] = {color.r, color.g, color.b, color.a};
  // The corners go round the rectangle in order. QueueQuad splits them along the line from corner
  // 0 to corner 2, so another order would fold the quad.
  const QuadVertex corners[4] = {{x0, y0, u0, v0, c[0], c[1], c[2], c[3]},
                                 {x0, y1, u0, v1, c[0], c[1], c[2], c[3]},
                                 {x1, y1, u1, v1, c[0], c[1], c[2], c[3]},
                                 {x1, y0, u1, v0, c[0], c[1], c[2], c[3]}};
  r.QueueQuad(corners, id);
}

void Renderer::DrawQuad2D(const Quad2D& quad, TextureHandle texture) {
  Impl& r = *impl_;
  if (!r.gl) return;
  GLuint id = texture.IsEmpty() ? r.whiteTexture : r.TextureId(texture);
  if (!id) return;
  QuadVertex corners[4];
  // Both the rounded-corner values and the limit on the radius are measured from the middle of the
  // shape.
  const Vector2 half = quad.shapeSize * 0.5f;
  for (int i = 0; i < 4; ++i) {
    const Color& c = quad.colors[i];
    QuadVertex& v = corners[i];
    v = {quad.corners[i].x, quad.corners[i].y, quad.uv[i].x, quad.uv[i].y, c.r, c.g, c.b, c.a};
    v.depth = quad.depth[i];
    if (quad.rounded) {
      // Turns 0..1 across the shape into an offset from its centre: for a 100 x 40 shape, (0, 0)
      // becomes (-50, -20) and (1, 1) becomes (50, 20).
      v.sx = (quad.shapeUv[i].x - 0.5f) * quad.shapeSize.x;
      v.sy = (quad.shapeUv[i].y - 0.5f) * quad.shapeSize.y;
      v.hx = half.x;
      v.hy = half.y;
      // A corner cannot be larger than half the shorter side: a 100 x 40 shape has a radius of 20
      // at most, which makes its ends half circles.
      v.radius = std::clamp(quad.cornerRadius, 0.0f, std::min(half.x, half.y));
      v.border = std::max(quad.borderWidth, 0.0f);
      v.falloff = std::max(quad.falloff, 0.0f);
      // QueueQuad reads this flag from corner 0 to choose the rounded batch, so it is set on the
      // four corners alike.
      v.shape = 1;
    }
  }
  r.QueueQuad(corners, id);
}

// Appends the quad as two triangles and either extends the last batch or starts a new one. It also
// keeps the box around the depth-tested quads, which DepthOutput uses to limit its copy.
void Renderer::Impl::QueueQuad(const QuadVertex corners[4], GLuint texture) {
  if (depthTestOn) {
    // With no depth-tested batch queued, the box still holds values from before the last flush, so
    // the first corner overwrites it instead of growing it.
    const bool first =
        std::none_of(overlayBatches.begin(), overlayBatches.end(), [](const OverlayBatch& b) { return b.depthTest; });
    float* box = depthTestedBounds;
    for (int i = 0; i < 4; ++i) {
      const float x = corners[i].x, y = corners[i].y;
      box[0] = first && i == 0 ? x : std::min(box[0], x);
      box[1] = first && i == 0 ? y : std::min(box[1], y);
      box[2] = first && i == 0 ? x : std::max(box[2], x);
      box[3] = first && i == 0 ? y : std::max(box[3], y);
    }
  }
  const GLint first = GLint(quadVertices.size());
  // GL_TRIANGLES needs six vertices per quad, with corners 0 and 2 used twice; the counts of 6
  // further down rest on this.
  for (int i : {0, 1, 2, 0, 2, 3}) quadVertices.push_back(corners[i]);
  OverlayBatch* last = overlayBatches.empty() ? nullptr : &overlayBatches.back();
  const bool rounded = corners[0].shape > 0;
  // Only the last batch is compared, because quads have to keep their order to blend properly.
  // Three quads in a row with equal state make one batch of 18 vertices; a different texture on
  // the middle one makes three batches.
  const bool sameState = last && last->texture == texture && last->rounded == rounded && last->scissor == scissorOn &&
                         last->depthTest == depthTestOn &&
                         (!scissorOn || std::memcmp(&last->scissorRect, &scissorRect, sizeof(Rect2D)) == 0);
  if (sameState)
    last->count += 6;
  else
    overlayBatches.push_back({texture, rounded, scissorOn, scissorRect, depthTestOn, first, 6});
}

// Holds for quads queued from now on. Each batch stores its own copy, so quads already waiting
// keep the scissor they were queued with. The same goes for ClearScissor2D and SetDepthTest2D.
void Renderer::SetScissor2D(Rect2D rect) {
  impl_->scissorOn = true;
  impl_->scissorRect = rect;
}

void Renderer::ClearScissor2D() { impl_->scissorOn = false; }

void Renderer::SetDepthTest2D(bool on) { impl_->depthTestOn = on; }

// Returns a framebuffer that has the output's colour and the scene's depth, copying the depth if
// needed. The flag is separate because 0 is a valid answer: it names the window.
GLuint Renderer::Impl::DepthOutput(bool& available) {
  available = true;
  if (directFbo) return directFbo;  // the output over the scene depth already
  // The window as the output has a depth buffer of its own (see RenderWindow) to copy into.
  if (!OutputIsWindow() && !depthOutputFbo) {
    // Made on first use and kept until ReleaseTargets, so frames without depth-tested quads do not
    // pay for a second depth buffer.
    glGenRenderbuffers(1, &outputDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, outputDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, targetWidth, targetHeight);
    glGenFramebuffers(1, &depthOutputFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, depthOutputFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, outputTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, outputDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!FramebufferComplete("depth output")) DeleteFramebuffer(depthOutputFbo);
  }
  const GLuint target = OutputIsWindow() ? 0 : depthOutputFbo;
  available = OutputIsWindow() || depthOutputFbo != 0;
  if (!available) return 0;
  GLuint source = sceneFbo;
  // GL does not scale while it resolves multisampled pixels: such a blit needs equal rectangles.
  // The depth is first resolved at the scene's size, and the copy below then scales it.
  if (samples > 1 && Scaled()) {
    if (!resolveDepthFbo) {
      glGenRenderbuffers(1, &resolveDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, sceneWidth, sceneHeight);
      glGenFramebuffers(1, &resolveDepthFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, resolveDepthFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, resolveDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
      if (!FramebufferComplete("resolved scene depth")) DeleteFramebuffer(resolveDepthFbo);
    }
    if (!resolveDepthFbo) {
      available = false;
      return 0;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveDepthFbo);
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    source = resolveDepthFbo;
  }
  // Where the depth-tested quads lie, a pixel more all round (the rest of the copy goes unread).
  const float sx = float(sceneWidth) / float(targetWidth), sy = float(sceneHeight) / float(targetHeight);
  // Worked out in scene pixels: with a scale of 0.5, quads from x = 101 to 200 give floor(50.5) -
  // 1 = 49 and ceil(100) + 1 = 101, which is copied to 98..202 in the output. The upper edges are
  // clamped from x0 and y0, so quads off the screen give an empty box, not an inverted one.
  const int x0 = std::clamp(int(std::floor(depthTestedBounds[0] * sx)) - 1, 0, sceneWidth);
  const int y0 = std::clamp(int(std::floor(depthTestedBounds[1] * sy)) - 1, 0, sceneHeight);
  const int x1 = std::clamp(int(std::ceil(depthTestedBounds[2] * sx)) + 1, x0, sceneWidth);
  const int y1 = std::clamp(int(std::ceil(depthTestedBounds[3] * sy)) + 1, y0, sceneHeight);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);  // one sample per pixel of the scene's depth
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  // Depth can be copied with GL_NEAREST only, and the depth formats on both sides must match.
  glBlitFramebuffer(x0, y0, x1, y1, int(std::lround(x0 / sx)), int(std::lround(y0 / sy)), int(std::lround(x1 / sx)),
                    int(std::lround(y1 / sy)), GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  return target;
}

void Renderer::Impl::FlushOverlay() {
  if (quadVertices.empty()) return;
  // The targets may be missing or outdated if no frame was rendered since the window changed. It
  // precedes DepthOutput, which uses their sizes and ids.
  EnsureTargets();
  // Depth-tested quads need the scene's depth beside the output; without it they are drawn plain.
  const bool depth =
      std::any_of(overlayBatches.begin(), overlayBatches.end(), [](const OverlayBatch& b) { return b.depthTest; });
  bool depthAvailable = false;
  const GLuint depthFbo = depth ? DepthOutput(depthAvailable) : 0;
  glBindFramebuffer(GL_FRAMEBUFFER, depthAvailable ? depthFbo : outputFbo);
  glViewport(0, 0, targetWidth, targetHeight);
  gl::SetSrgbWrites(false);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has factors of its own so that an opaque output stays opaque: a source alpha of 0.5 over
  // 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (int i = 0; i < kOverlayVariants; ++i) {
    overlay[i].Use();
    glUniform2f(overlayU[i].size, float(targetWidth), float(targetHeight));
  }
  // The loop above left the last variant in use, so this matches the real GL state and spares the
  // first batch a needless switch.
  int bound = kOverlayVariants - 1;
  glBindVertexArray(overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
  // One upload holds the vertices of the whole queue; the batches below only pick ranges out of
  // it.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadVertices.size() * sizeof(QuadVertex)), quadVertices.data(),
               GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const OverlayBatch& b : overlayBatches) {
    if (b.scissor) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(GLint(std::floor(b.scissorRect.x)), GLint(std::floor(b.scissorRect.y)),
                GLsizei(std::max(0.0f, std::ceil(b.scissorRect.width))),
                GLsizei(std::max(0.0f, std::ceil(b.scissorRect.height))));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    if (b.depthTest && depthAvailable) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      // Quads are tested against the scene but do not write depth, so among themselves the order
      // of the calls decides what is on top.
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    // Plain colour (the white texture) skips the texture fetch.
    const int variant = (b.rounded ? kOverlayRounded : 0) | (b.texture == whiteTexture ? kOverlayUntextured : 0);
    if (variant != bound) {
      bound = variant;
      overlay[bound].Use();
    }
    // The untextured variants sample nothing, so whatever is still bound there does no harm.
    if (b.texture != whiteTexture) glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
    ++stats.drawCalls;
  }
  stats.quads2D += int(quadVertices.size() / 6);
  // Put back because these states reach beyond drawing: an enabled scissor would also cut later
  // clears and blits, and with the depth mask off a depth clear does nothing.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  // Empties the queue but keeps its memory for the next frame. With the batches gone, QueueQuad
  // starts a fresh depth-tested box.
  quadVertices.clear();
  overlayBatches.clear();
  CheckGLError("the 2D quads");
}

// Lets a caller draw into the output with its own GL code. Waiting quads are flushed first, so
// they end up beneath what the caller draws.
void Renderer::BindOutput() {
  Impl& r = *impl_;
  if (!r.gl) return;
  r.window.MakeCurrent();
  r.FlushOverlay();
  // FlushOverlay returns before its own call when no quads wait, so the targets are checked here
  // as well.
  r.EnsureTargets();
  glBindFramebuffer(GL_FRAMEBUFFER, r.outputFbo);
  glViewport(0, 0, r.targetWidth, r.targetHeight);
  gl::SetSrgbWrites(false);
}

void Renderer::Present() {
  Impl& r = *impl_;
  if (!r.gl) return;
  r.window.MakeCurrent();
  r.FlushOverlay();
  if (r.window.Mode() == RenderMode::Window) {
    r.EnsureTargets();
    // When the window is the output, the picture is there already and has only to be swapped in.
    if (!r.OutputIsWindow()) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, r.outputFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, r.targetWidth, r.targetHeight, 0, 0, r.targetWidth, r.targetHeight, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  r.window.SwapBuffers();  // an offscreen target paces its frames there
  r.CheckGLError("presenting");
  // Counts presented frames, so CheckGLError stays active for a fixed number of them after the
  // targets were made.
  if (r.glChecksLeft > 0) --r.glChecksLeft;
}

// Returns the output with the top row first, including quads still queued. The CPU waits for the
// GPU here, so this is slow for use in each frame.
PixelImage Renderer::ReadPixels() {
  Impl& r = *impl_;
  if (!r.gl) return {};
  r.window.MakeCurrent();
  r.FlushOverlay();
  r.EnsureTargets();
  PixelImage image;
  image.width = r.targetWidth;
  image.height = r.targetHeight;
  const size_t row = size_t(image.width) * 4;
  // Shares its buffer with UploadTexture; neither needs the contents once it has returned.
  std::vector<uint8_t>& bottomUp = r.pixelScratch;
  bottomUp.resize(row * size_t(image.height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, r.outputFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  image.rgba.resize(bottomUp.size());
  // GL delivers the bottom row first: in an image 4 rows high, output row 0 comes from row 3.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(&image.rgba[size_t(y) * row], &bottomUp[size_t(image.height - 1 - y) * row], row);
  r.CheckGLError("reading pixels");
  return image;
}

bool Renderer::SavePng(const std::string& path) {
  if (!impl_->gl) {
    Log::Error(path + ": no image to save, the renderer runs without GL (use the offscreen mode for screenshots)");
    return false;
  }
  // The qualified name is needed because the member function hides the free function of the same
  // name.
  return duvetta::SavePng(path, ReadPixels());
}

}  // namespace duvetta
