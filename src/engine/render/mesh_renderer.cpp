/*
 * Maps mesh names to the built-in primitives and declares the reflected fields of MeshRenderer,
 * with a check on the mesh name.
 */
#include "engine/core/core.h"
#include "engine/scene/assets_db.h"
#include "platform/render.h"

PrimitiveMesh primitiveMesh(std::string_view name) {
    if (name == "box") return PrimitiveMesh::Box;
    if (name == "sphere") return PrimitiveMesh::Sphere;
    if (name == "capsule") return PrimitiveMesh::Capsule;
    if (name == "cylinder") return PrimitiveMesh::Cylinder;
    if (name == "plane") return PrimitiveMesh::Plane;
    // Not an error here: a name that matches no primitive is treated as the name of a mesh asset.
    return PrimitiveMesh::Asset;
}

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh).checkText([](const std::string& name) {
        if (primitiveMesh(name) != PrimitiveMesh::Asset) return std::string();
        const engine::AssetsDb* assets = engine::AssetsDb::currentOrNull();
        // An empty result accepts the name. With no asset database to ask, it is accepted
        // unchecked.
        return !assets || assets->mesh(name) ? std::string()
                                            : "unknown mesh \"" + name + "\" (not a primitive nor a mesh asset)";
    });
    t.field("material", &MeshRenderer::material);
    t.field("static", &MeshRenderer::isStatic);
}
