/*
 * The render facility: the window and GL context (window.h), the forward
 * renderer with its meshes, textures, materials, light, shadows, outlines,
 * billboards, colour grading and 2D quads (renderer.h), cameras and their
 * screen conversions (camera.h), procedural primitive meshes (mesh.h),
 * blend-shape faces (face.h) and PNG images (image.h). The scene layer on
 * top of it lives beside it: render components and the RenderSystem
 * (components.h), animators, curves and constraints (animation.h) and
 * virtual cameras (virtual_camera.h); only those files include scene code.
 *
 * Ownership: the app owns one RenderWindow and one Renderer made from it;
 * the Renderer owns every GPU resource and hands out handles to them. The
 * scene layer keeps handles (never GL names) and fills one RenderFrame per
 * frame. Nothing here calls back into game code, and nothing included here
 * includes scene code. Everything runs on the main thread.
 */
#pragma once

#include "engine/render/camera.h"
#include "engine/render/face.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
