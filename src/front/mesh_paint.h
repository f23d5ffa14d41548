#pragma once
// The colours a mesh asset gives its vertices (platform/assets.h's MeshAsset::colors): packed
// four bytes a vertex into a buffer of their own, read by the world shader as `vPaint`. A
// vertex without one reads the constant (0, 0, 0, 1), which leaves the material as it is, so
// primitives and unpainted meshes draw as before.

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace front {

// The vertex attribute the colours come in on.
constexpr unsigned kPaintAttribute = 7;

// r, g, b, a as bytes in that order in memory.
uint32_t packPaint(Color c);

// With a vertex array bound: uploads `paint` into a new buffer that the attribute reads, or
// switches the attribute off when there is none; the buffer to release later (0: none).
unsigned attachPaint(const std::vector<uint32_t>& paint);

// GLSL for the world shader, after its version line: the vertex shader passes the colour on
// and the fragment shader's `paintedAlbedo(material)` mixes it with the material.
extern const char* const kPaintVertexChunk;
extern const char* const kPaintFragmentChunk;

}  // namespace front
