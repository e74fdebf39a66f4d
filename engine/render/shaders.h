// GLSL 3.30 sources of the renderer's programs (internal to duvetta_render);
// on GLES the program builder swaps their #version line for the ES prologue (gl.h).
//
// Vertex layout of meshes: location 0 position, 1 normal, 2 uv, 3 the
// smoothed normal that outlines push the hull out along.
#pragma once

namespace duvetta::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kPositionVertex;        // position only: stencil mask
extern const char* const kInstancedDepthVertex;  // shadow map: kInstanceBatch transforms a draw
extern const char* const kEmptyFragment;         // depth only
extern const char* const kOutlineVertex;
extern const char* const kFlatFragment;  // one uniform colour (outline hull, stencil mask, background)
extern const char* const kQuadVertex;    // billboards; with SCREEN_SPACE, 2D quads
extern const char* const kBillboardFragment;
extern const char* const kBackgroundVertex;  // the screen on the far plane
extern const char* const kOutputFragment;    // the scene into the output: filtered up, encoded where needed
extern const char* const kOverlayFragment;

}  // namespace duvetta::shaders
