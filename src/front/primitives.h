#pragma once
// Triangle meshes of the primitive shapes (platform/render.h gives their sizes), built once
// on the CPU: positions and outward normals, three indexes per triangle.

#include <cstdint>
#include <vector>

#include "platform/assets.h"
#include "platform/render.h"

namespace front {

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    // A mesh asset's colours, one per vertex packed as mesh_paint.h says; empty: the material alone.
    std::vector<uint32_t> paint;
};

// The mesh of a primitive; Asset gives an empty mesh.
MeshData buildPrimitive(PrimitiveMesh kind);
// A mesh asset with flat normals (each triangle its own three vertices): level meshes are
// hard-edged, and an asset's triangles share no normals we could trust.
MeshData buildAssetMesh(const MeshAsset& asset);

}  // namespace front
