// The passes of one frame: culling, shadow map, opaque objects, background,
// outlines, transparent objects, billboards, then resolve into the output.
#include <algorithm>
#include <cmath>

#include "engine/render/renderer_impl.h"

namespace duvetta {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr int kFlushEvery = 64;  // opaque draws between flushes

struct Linear {
  float r, g, b, a;
};

Linear ToLinear(Color c) {
  return {Math::GammaToLinearSpace(c.r), Math::GammaToLinearSpace(c.g), Math::GammaToLinearSpace(c.b), c.a};
}

// Frustum planes from a view-projection matrix (GL clip space), normalized so
// that plane distances are world units.
struct Frustum {
  float planes[6][4];

  explicit Frustum(const Matrix4x4& vp) {
    auto row = [&](int r, int c) { return vp(r, c); };
    for (int i = 0; i < 6; ++i) {
      const int axis = i / 2;
      const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
      float len = 0;
      for (int c = 0; c < 4; ++c) {
        planes[i][c] = row(3, c) + sign * row(axis, c);
        if (c < 3) len += planes[i][c] * planes[i][c];
      }
      len = std::sqrt(len);
      if (len > 1e-12f)
        for (float& v : planes[i]) v /= len;
    }
  }

  bool SphereVisible(Vector3 c, float radius) const {
    for (const auto& p : planes)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    return true;
  }
};

// World matrix of a view looking along forward from eye (rows: right, up, forward).
Matrix4x4 LookAlong(Vector3 eye, Vector3 forward) {
  const Vector3 f = forward.Normalized();
  const Vector3 upHint = std::fabs(f.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
  const Vector3 right = Vector3::Cross(upHint, f).Normalized();
  const Vector3 up = Vector3::Cross(f, right);
  Matrix4x4 v = Matrix4x4::Identity();
  const Vector3 axes[3] = {right, up, f};
  for (int r = 0; r < 3; ++r) {
    v(r, 0) = axes[r].x;
    v(r, 1) = axes[r].y;
    v(r, 2) = axes[r].z;
    v(r, 3) = -Vector3::Dot(axes[r], eye);
  }
  return v;
}

bool IsOutlined(const DrawItem& item) { return item.outlineStrength > 0 && item.outlineColor.a > 0; }

void SetLinearRgb(GLint location, Color c, float scale = 1) {
  const Linear l = ToLinear(c);
  glUniform3f(location, l.r * scale, l.g * scale, l.b * scale);
}

// The frame's colour grading as the programs take it (see shaders.cpp).
struct Grading {
  Color filter;
  float vignette[4];
};

Grading GradingOf(const RenderFrame& f, int width, int height) {
  return {f.colorFilter,
          {width * 0.5f, height * 0.5f, std::sqrt(1.5f) / float(height), std::clamp(f.vignette, 0.0f, 1.0f)}};
}

void SetGrading(const GradingUniforms& u, const Grading& g) {
  SetLinearRgb(u.filter, g.filter);
  glUniform4fv(u.vignette, 1, g.vignette);
}

}  // namespace

// What the passes of one frame share: the views of the camera and the light,
// the target and grading of the scene, and the state the lit draws keep
// between calls (reset by the passes that bind other programs).
struct Renderer::Impl::Frame {
  const RenderFrame& f;
  Matrix4x4 viewProj;
  Vector3 camForward;
  Vector3 lightDir;  // the way light travels
  bool wantShadows;
  // Set by the shadow map.
  bool shadows = false;
  Matrix4x4 lightViewProj = Matrix4x4::Identity();
  float normalOffset = 0;
  float shadowStrength = 0;
  // The scene's target and its grading.
  bool direct;
  Grading grading;
  bool graded;
  Linear clear;
  // Lit draws.
  GLuint boundVao = 0;
  int boundVariant = -1;
  bool marking = false;
  // After another program or vertex array: the next lit draw binds its own again.
  void ForgetLitBindings() {
    boundVao = 0;
    boundVariant = -1;
  }

  Frame(const Impl& impl, const RenderFrame& frame)
      : f(frame),
        viewProj(frame.camera.ProjectionMatrix(float(impl.targetWidth) / float(impl.targetHeight)) *
                 frame.camera.ViewMatrix()),
        camForward(frame.camera.Forward()),
        lightDir(frame.light.direction.Normalized()),
        wantShadows(frame.light.shadows && frame.light.shadowStrength > 0),
        direct(impl.directFbo && !gl::kEncodeOutputInShader),
        grading(GradingOf(frame, impl.sceneWidth, impl.sceneHeight)),
        graded(!(frame.colorFilter == Color::White()) || grading.vignette[3] > 0),
        clear(ToLinear(frame.clearColor)) {
    if (lightDir == Vector3::Zero()) lightDir = Vector3::Down();
  }
};

void Renderer::Impl::DrawFrame(const RenderFrame& f) {
  Frame frame(*this, f);
  CullItems(frame);
  if (FitShadowMap(frame)) DrawShadowMap(frame);
  DrawOpaque(frame);
  if (frame.graded) DrawBackground(frame);
  if (!outlined.empty()) DrawOutlines(frame);
  DrawTransparent(frame);
  ResolveOutput(frame);
}

// Culling. Shadow casters are kept even when the camera cannot see them:
// their shadows may still fall into view.
void Renderer::Impl::CullItems(const Frame& frame) {
  const RenderFrame& f = frame.f;
  const RenderCamera& cam = f.camera;
  const Frustum frustum(frame.viewProj);
  opaque.clear();
  transparent.clear();
  casters.clear();
  outlined.clear();
  // Pixels per world unit at unit distance (perspective) or anywhere (orthographic).
  const float pixelsPerUnit = cam.orthographic
                                  ? float(targetHeight) / (2 * std::max(cam.orthographicSize, 1e-6f))
                                  : float(targetHeight) / (2 * std::tan(cam.fieldOfView * 0.5f * kDegToRad));
  for (const DrawItem& item : f.items) {
    const MeshSlot* mesh = meshes.Get(item.mesh);
    if (!mesh) continue;
    if ((item.layer & cam.cullingMask) == 0) {
      ++stats.culled;
      continue;
    }
    const Vector3 centre = item.world.MultiplyPoint3x4(mesh->bounds.Center());
    const Vector3 s = item.world.GetScale();
    const float radius = (mesh->bounds.Size() * 0.5f).Magnitude() * std::max({s.x, s.y, s.z});
    const float viewDepth = Vector3::Dot(centre - cam.position, frame.camForward);
    MeshHandle drawn = item.mesh;
    if (const MeshSlot* coarse = meshes.Get(mesh->coarse)) {
      const float pixels = radius * pixelsPerUnit / (cam.orthographic ? 1.0f : std::max(viewDepth, cam.nearClip));
      if (pixels < mesh->coarseBelowPixels) {
        drawn = mesh->coarse;
        mesh = coarse;
      }
    }
    VisibleItem v{&item, drawn, mesh, {}, viewDepth, centre, radius};
    NormalMatrix(item.world, v.normalMatrix);
    if (frame.wantShadows && item.castShadows) casters.push_back(v);
    if (!frustum.SphereVisible(centre, radius)) {
      ++stats.culled;
      continue;
    }
    (item.material.transparent ? transparent : opaque).push_back(v);
  }
  // Near to far by the far side of the bounds, so the depth test rejects
  // hidden fragments before shading: small things in front come first and
  // big enclosing ones (floors, walls, beds) after what stands on them.
  std::sort(opaque.begin(), opaque.end(),
            [](const VisibleItem& a, const VisibleItem& b) { return a.viewDepth + a.radius < b.viewDepth + b.radius; });
  std::sort(transparent.begin(), transparent.end(),
            [](const VisibleItem& a, const VisibleItem& b) { return a.viewDepth > b.viewDepth; });
  for (auto* list : {&opaque, &transparent})
    for (const VisibleItem& v : *list)
      if (IsOutlined(*v.item)) outlined.push_back(&v);
}

// Shadow map: an orthographic view along the light around the casters.
// Places the view and reports whether the map must be drawn again (false
// also when there are no shadows this frame).
bool Renderer::Impl::FitShadowMap(Frame& frame) {
  const RenderFrame& f = frame.f;
  frame.shadows = frame.wantShadows && !casters.empty();
  frame.shadowStrength = frame.shadows ? std::clamp(f.light.shadowStrength, 0.0f, 1.0f) : 0.0f;
  if (!frame.shadows) return false;
  Vector3 centre = f.light.shadowCenter;
  float radius = f.light.shadowRadius;
  if (radius <= 0) {
    Vector3 lo = casters[0].centre, hi = casters[0].centre;
    for (const VisibleItem& c : casters) {
      const Vector3 r{c.radius, c.radius, c.radius};
      const Vector3 a = c.centre - r, b = c.centre + r;
      lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
      hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    }
    centre = (lo + hi) * 0.5f;
    // Coarse steps keep the map steady while bodies move a little.
    radius = std::ceil(((hi - lo) * 0.5f).Magnitude() * 4.0f) / 4.0f;
  }
  radius = std::max(radius, 0.01f);
  const float texel = 2 * radius / float(shadowSize);
  Matrix4x4 lightView = LookAlong(Vector3::Zero(), frame.lightDir);
  // Snap the centre to whole texels in light space so edges do not crawl.
  Vector3 lc = lightView.MultiplyPoint3x4(centre);
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  const Vector3 eye = Matrix4x4::Inverse(lightView).MultiplyPoint3x4({lc.x, lc.y, lc.z - 2 * radius});
  lightView = LookAlong(eye, frame.lightDir);
  frame.lightViewProj = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0, 4 * radius) * lightView;
  frame.normalOffset = texel * 1.5f;

  // The map has its own scale: a caster takes its coarse stand-in while it
  // looks small in texels, whatever the camera sees of it.
  for (VisibleItem& c : casters) {
    const MeshSlot* fine = meshes.Get(c.item->mesh);
    const MeshSlot* coarse = meshes.Get(fine->coarse);
    const bool small = coarse && c.radius < fine->coarseBelowPixels * texel;
    c.drawn = small ? fine->coarse : c.item->mesh;
    c.mesh = small ? coarse : fine;
  }
  // Casters sharing a mesh go in instanced batches (depth needs no order;
  // ties keep the frame's order, so a still scene lists them the same way).
  std::sort(casters.begin(), casters.end(), [](const VisibleItem& a, const VisibleItem& b) {
    return a.mesh->vao != b.mesh->vao ? a.mesh->vao < b.mesh->vao : a.item < b.item;
  });
  stats.shadowCasters = int(casters.size());
  // While the light and every caster stay put the map already holds this frame's shadows.
  shadowScratch.clear();
  for (const VisibleItem& c : casters) shadowScratch.push_back({c.drawn, c.mesh->version, c.item->world});
  const bool redraw = !(shadowScratch == shadowContent && frame.lightViewProj == shadowLightViewProj);
  std::swap(shadowScratch, shadowContent);
  shadowLightViewProj = frame.lightViewProj;
  return redraw;
}

void Renderer::Impl::DrawShadowMap(const Frame& frame) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, shadowSize, shadowSize);
  gl::SetSrgbWrites(false);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glClear(GL_DEPTH_BUFFER_BIT);
  // The outermost texels stay at the far plane (see the map's wrap mode).
  glEnable(GL_SCISSOR_TEST);
  glScissor(1, 1, shadowSize - 2, shadowSize - 2);
  // Back faces into the map: lit faces then never shadow themselves.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 2.0f);
  shadow.Use();
  for (size_t start = 0; start < casters.size();) {
    const MeshSlot* mesh = casters[start].mesh;
    size_t end = start;
    while (end < casters.size() && end - start < size_t(kInstanceBatch) && casters[end].mesh == mesh) {
      const Matrix4x4 m = frame.lightViewProj * casters[end].item->world;
      std::copy(m.m, m.m + 16, &instanceScratch[(end - start) * 16]);
      ++end;
    }
    glUniformMatrix4fv(shadowU.transforms, GLsizei(end - start), GL_FALSE, instanceScratch.data());
    glBindVertexArray(mesh->vao);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(end - start));
    ++stats.drawCalls;
    start = end;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  glCullFace(GL_BACK);
}

// Opaque objects into the (multisampled) sRGB scene target, or straight into
// the output when there is nothing to resolve (an output that cannot encode
// on write takes the scene through the encoding pass).
void Renderer::Impl::DrawOpaque(Frame& frame) {
  const RenderFrame& f = frame.f;
  const RenderCamera& cam = f.camera;
  glBindFramebuffer(GL_FRAMEBUFFER, frame.direct ? directFbo : sceneFbo);
  glViewport(0, 0, sceneWidth, sceneHeight);
  gl::SetSrgbWrites(true);
  glClearColor(frame.clear.r, frame.clear.g, frame.clear.b, 1);
  glClearStencil(0);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  for (int variant = 0; variant < kLitVariants; ++variant) {
    const LitUniforms& u = litU[variant];
    lit[variant].Use();
    SetMatrix(u.viewProj, frame.viewProj);
    SetMatrix(u.lightViewProj, frame.lightViewProj);
    glUniform3f(u.lightDir, -frame.lightDir.x, -frame.lightDir.y, -frame.lightDir.z);
    SetLinearRgb(u.lightColor, f.light.color, f.light.intensity);
    glUniform1f(u.shadowStrength, frame.shadowStrength);
    glUniform1f(u.shadowRadius, std::max(f.light.shadowSoftness, 0.0f) / float(shadowSize));
    glUniform1f(u.normalOffset, frame.normalOffset);
    SetLinearRgb(u.ambientSky, f.ambientSky);
    SetLinearRgb(u.ambientGround, f.ambientGround);
    glUniform1f(u.rim, f.rimStrength);
    glUniform3f(u.cameraPos, cam.position.x, cam.position.y, cam.position.z);
    SetGrading(u.grading, frame.grading);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  glActiveTexture(GL_TEXTURE0);

  // Opaque work goes to the driver in chunks: a software rasterizer bins a
  // whole submission before drawing it, so this lets it draw the first items
  // while the rest are still being sent (a GPU takes the flushes in its stride).
  // The chunks are large: after each flush the rasterizer walks its tiles
  // again and fetches their colour and depth anew (in 16-draw chunks level 1
  // took a fifth longer than in 64-draw ones).
  int sinceFlush = 0;
  for (const VisibleItem& v : opaque) {
    DrawLit(frame, v, IsOutlined(*v.item) && !v.item->outlineSeeThrough);
    if (++sinceFlush == kFlushEvery) {
      glFlush();
      sinceFlush = 0;
    }
  }
  if (frame.marking) glDisable(GL_STENCIL_TEST);
  frame.marking = false;
}

// One item through the lit program that fits its material. Opaque outlined
// meshes mark their visible pixels in the stencil as they are drawn
// (markOutline); the outline pass then needs no second pass over them.
void Renderer::Impl::DrawLit(Frame& frame, const VisibleItem& v, bool markOutline) {
  const Material& m = v.item->material;
  if (markOutline != frame.marking) {
    frame.marking = markOutline;
    if (frame.marking) {
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_ALWAYS, 1, 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    } else {
      glDisable(GL_STENCIL_TEST);
    }
  }
  const GLuint tex = m.texture.IsEmpty() ? 0 : TextureId(m.texture);
  const bool shadowed = frame.shadowStrength > 0 && v.item->receiveShadows && !m.unlit;
  const int variant = (tex ? kLitTextured : 0) | (m.unlit ? kLitUnlit : 0) | (shadowed ? kLitShadowed : 0) |
                      (frame.graded ? kLitGraded : 0);
  if (variant != frame.boundVariant) {
    frame.boundVariant = variant;
    lit[variant].Use();
  }
  const LitUniforms& u = litU[variant];
  SetMatrix(u.world, v.item->world);
  glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, v.normalMatrix);
  const Linear base = ToLinear(m.baseColor);
  glUniform4f(u.baseColor, base.r, base.g, base.b, base.a);
  SetLinearRgb(u.emission, m.emission);
  glUniform1f(u.smoothness, std::clamp(m.smoothness, 0.0f, 1.0f));
  if (tex) glBindTexture(GL_TEXTURE_2D, tex);
  if (v.mesh->vao != frame.boundVao) {
    frame.boundVao = v.mesh->vao;
    glBindVertexArray(frame.boundVao);
  }
  glDrawElements(GL_TRIANGLES, v.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
  ++stats.drawCalls;
  stats.triangles += v.mesh->indexCount / 3;
}

// The clear colour graded where nothing covers it (the depth test rejects
// covered pixels before they are shaded).
void Renderer::Impl::DrawBackground(Frame& frame) {
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  background.Use();
  glUniform4f(backgroundU.color, frame.clear.r, frame.clear.g, frame.clear.b, 1);
  SetGrading(backgroundU.grading, frame.grading);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  frame.ForgetLitBindings();
}

// Outlines: the outlined meshes are marked in the stencil (by the opaque pass
// for opaque ones; here whole, ignoring depth, for see-through and
// transparent ones); the hulls, pushed out by the outline width, are drawn
// where nothing is marked. Each pixel takes the first hull that reaches it,
// so the rings of touching meshes join into one outline around the object.
// Back faces stay culled: pushing every vertex out by the same number of
// pixels keeps the front faces' winding, and they cover the ring alone.
void Renderer::Impl::DrawOutlines(Frame& frame) {
  glEnable(GL_STENCIL_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  flat.Use();
  SetMatrix(flatU.viewProj, frame.viewProj);
  for (const VisibleItem* v : outlined) {
    if (!v->item->outlineSeeThrough && !v->item->material.transparent) continue;
    SetMatrix(flatU.world, v->item->world);
    glBindVertexArray(v->mesh->vao);
    glDrawElements(GL_TRIANGLES, v->mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilFunc(GL_EQUAL, 0, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  outline.Use();
  SetMatrix(outlineU.viewProj, frame.viewProj);
  SetGrading(outlineU.grading, frame.grading);
  // The width is in output pixels, whatever the scene's scale.
  glUniform2f(outlineU.viewport, float(sceneWidth), float(sceneHeight));
  glUniform1f(outlineU.width, std::max(frame.f.outlineWidth, 0.0f) * float(sceneWidth) / float(targetWidth));
  for (const VisibleItem* v : outlined) {
    const Linear c = ToLinear(v->item->outlineColor);
    glUniform4f(outlineU.color, c.r, c.g, c.b, c.a * std::clamp(v->item->outlineStrength, 0.0f, 1.0f));
    glDepthFunc(v->item->outlineSeeThrough ? GL_ALWAYS : GL_LEQUAL);
    SetMatrix(outlineU.world, v->item->world);
    glUniformMatrix3fv(outlineU.normalMatrix, 1, GL_FALSE, v->normalMatrix);
    glBindVertexArray(v->mesh->vao);
    glDrawElements(GL_TRIANGLES, v->mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
  }
  glDisable(GL_STENCIL_TEST);
  glDepthFunc(GL_LESS);
  stats.outlined = int(outlined.size());
  frame.ForgetLitBindings();
}

// Transparent objects, far to near, blended over what is there, then the
// billboards; neither writes depth.
void Renderer::Impl::DrawTransparent(Frame& frame) {
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const VisibleItem& v : transparent) DrawLit(frame, v, false);
  if (!frame.f.billboards.empty()) DrawBillboards(frame);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// Billboards: camera-facing quads, far to near, batched by texture.
void Renderer::Impl::DrawBillboards(const Frame& frame) {
  const RenderFrame& f = frame.f;
  const RenderCamera& cam = f.camera;
  const Vector3 right = cam.Right(), up = cam.Up();
  billboardOrder.clear();
  for (uint32_t i = 0; i < f.billboards.size(); ++i) billboardOrder.push_back(i);
  std::sort(billboardOrder.begin(), billboardOrder.end(), [&](uint32_t a, uint32_t b) {
    return Vector3::Dot(f.billboards[a].position - cam.position, frame.camForward) >
           Vector3::Dot(f.billboards[b].position - cam.position, frame.camForward);
  });
  billboardVertices.clear();
  for (uint32_t i : billboardOrder) {
    const Billboard& b = f.billboards[i];
    const Linear c = ToLinear(b.color);
    const float h = b.size * 0.5f;
    const float ca = std::cos(b.rotation * kDegToRad), sa = std::sin(b.rotation * kDegToRad);
    const Vector3 ax = (right * ca + up * sa) * h, ay = (up * ca - right * sa) * h;
    const Vector3 corner[4] = {b.position - ax - ay, b.position + ax - ay, b.position + ax + ay, b.position - ax + ay};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k : {0, 1, 2, 0, 2, 3})
      billboardVertices.push_back({corner[k].x, corner[k].y, corner[k].z, uv[k][0], uv[k][1], c.r, c.g, c.b, c.a});
  }
  glBindVertexArray(billboardVao);
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(billboardVertices.size() * sizeof(BillboardVertex)),
               billboardVertices.data(), GL_STREAM_DRAW);
  billboard.Use();
  SetMatrix(billboardU.viewProj, frame.viewProj);
  SetGrading(billboardU.grading, frame.grading);
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LEQUAL);
  size_t start = 0;
  while (start < billboardOrder.size()) {
    const Billboard& first = f.billboards[billboardOrder[start]];
    const GLuint tex = first.texture.IsEmpty() ? 0 : TextureId(first.texture);
    size_t end = start + 1;
    while (end < billboardOrder.size()) {
      const Billboard& b = f.billboards[billboardOrder[end]];
      if (b.additive != first.additive || (b.texture.IsEmpty() ? 0 : TextureId(b.texture)) != tex) break;
      ++end;
    }
    glUniform1i(billboardU.textured, tex ? 1 : 0);
    glUniform1i(billboardU.additive, first.additive ? 1 : 0);
    if (tex) glBindTexture(GL_TEXTURE_2D, tex);
    if (first.additive)
      glBlendFunc(GL_ONE, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, GLint(start * 6), GLsizei((end - start) * 6));
    ++stats.drawCalls;
    start = end;
  }
  stats.billboards = int(f.billboards.size());
  glDepthFunc(GL_LESS);
}

// Drawn straight into the output: nothing left to do. Else the samples are
// resolved, and the scene goes into the output: copied by a blit where it
// has the output's size and the output encodes on write; drawn by the output
// pass where it is smaller (a full-screen blit that filters costs a software
// rasterizer several times the pass) or where the output cannot encode. The
// 2D quads are drawn over it later (FlushOverlay).
void Renderer::Impl::ResolveOutput(const Frame& frame) {
  if (frame.direct) {
    gl::SetSrgbWrites(false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  if (samples > 1) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    if (!gl::kEncodeOutputInShader && !Scaled()) {
      // Resolved straight into the output, in linear light.
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outputFbo);
      glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, targetWidth, targetHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      gl::SetSrgbWrites(false);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return;
    }
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // Where the texture skips decoding (see EnsureTargets) the scene's encoded
  // bytes are filtered and written as they are: nothing is converted. Else
  // the desktop decodes on read and encodes on write.
  gl::SetSrgbWrites(!gl::kEncodeOutputInShader && !skipSrgbDecode);
  glBindFramebuffer(GL_FRAMEBUFFER, outputFbo);
  glViewport(0, 0, targetWidth, targetHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  outputPass.Use();
  glUniform2f(outputPassSize, float(targetWidth), float(targetHeight));
  glBindTexture(GL_TEXTURE_2D, resolveTexture);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace duvetta
