/*
 * Builds the cube, sphere, cylinder and quad in code, and loads mesh files that either name one of
 * these or carry their own geometry. The shape makers collect vertices and indices in a Builder,
 * which settles each triangle's winding and then fills a Mesh. LoadMeshFile is registered for
 * .mesh.json files during static initialisation. Built-in shapes are made once and shared, so
 * editing a returned one changes it for every holder, while a file with its own geometry yields a
 * new mesh on each load.
 */
#include "platform/render/Primitives.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/EnumNames.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Resources.h"

VELKORIA_ENUM_NAMES(Platform::PrimitiveType, {Platform::PrimitiveType::Sphere, "Sphere"},
                    {Platform::PrimitiveType::Cylinder, "Cylinder"}, {Platform::PrimitiveType::Cube, "Cube"},
                    {Platform::PrimitiveType::Quad, "Quad"});

namespace Platform {

namespace {

// Positions, normals and uvs grow in step, so the index Add returns is valid for all three. Build
// moves the lists out, so a Builder makes one mesh.
struct Builder {
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<int> indices;

    int Add(const Vector3& p, const Vector3& n, const Vector2& uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<int>(positions.size()) - 1;
    }
    // Wound so that the face is clockwise seen from the side its normals point to, as every
    // mesh of the engine is.
    void Triangle(int a, int b, int c) {
        Vector3 face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        // A face vector pointing against the summed normals means the wrong order, and swapping
        // two corners turns it round. MakeQuad's first triangle has edges (1, 0, 0) and (1, 1, 0),
        // so its face is (0, 0, 1); against normals summing to (0, 0, -3) the dot product is -3
        // and b and c swap. Callers may therefore pass corners in either direction.
        if (Dot(face, normals[a] + normals[b] + normals[c]) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // Split along the diagonal from a to c; corners not given in order around the edge would make
    // the two triangles overlap.
    void Quad(int a, int b, int c, int d) {  // corners in order around the quad
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    MeshPtr Build(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUv(std::move(uvs));
        // Comes after the vertices because the indices are checked against them; this call also
        // computes the bounds.
        mesh->SetTriangles(std::move(indices));
        return mesh;
    }
};

MeshPtr MakeCube() {
    Builder b;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            // Each face gets four vertices of its own, 24 in all, so its normal stays flat up to
            // the edges. For axis 0 and side 1, n is (1, 0, 0), u is (0, 1, 0) and v is (0, 0, 1),
            // giving corners from (0.5, -0.5, -0.5) to (0.5, 0.5, 0.5).
            Vector3 n(0.0f), u(0.0f), v(0.0f);
            n[axis] = side;
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            Vector3 c = n * 0.5f;
            int i0 = b.Add(c - (u + v) * 0.5f, n, {0, 0});
            int i1 = b.Add(c + (u - v) * 0.5f, n, {1, 0});
            int i2 = b.Add(c + (u + v) * 0.5f, n, {1, 1});
            int i3 = b.Add(c + (v - u) * 0.5f, n, {0, 1});
            b.Quad(i0, i1, i2, i3);
        }
    return b.Build("Cube");
}

MeshPtr MakeSphere(int segments = 24, int rings = 16) {
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        float lat = Math::PI * (static_cast<float>(r) / rings - 0.5f);
        // The last column repeats the positions of the first with u = 1 instead of 0; sharing them
        // would squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            float lon = 2.0f * Math::PI * static_cast<float>(s) / segments;
            Vector3 n(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            b.Add(n * 0.5f, n, {static_cast<float>(s) / segments, static_cast<float>(r) / rings});
        }
    }
    // Each segment has two triangles per ring but only one in the first and last ring, so the
    // defaults give 24 x (2 x 16 - 2) = 720.
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            int a = r * row + s, c = (r + 1) * row + s;
            if (r > 0) b.Triangle(a, a + 1, c + 1);             // the bottom ring meets in one point
            if (r < rings - 1) b.Triangle(a, c + 1, c);        // and so does the top one
        }
    return b.Build("Sphere");
}

MeshPtr MakeCylinder() {
    constexpr int c_segments = 24;
    Builder b;
    for (int s = 0; s <= c_segments; ++s) {
        float angle = 2.0f * Math::PI * static_cast<float>(s) / c_segments;
        Vector3 n(std::cos(angle), 0.0f, std::sin(angle));
        float u = static_cast<float>(s) / c_segments;
        b.Add(n * 0.5f + Vector3(0, -1, 0), n, {u, 0});
        b.Add(n * 0.5f + Vector3(0, 1, 0), n, {u, 1});
    }
    // The side vertices lie in pairs, bottom then top, so segment 0 uses 0, 1, 3, 2: up, across,
    // and down again.
    for (int s = 0; s < c_segments; ++s) b.Quad(2 * s, 2 * s + 1, 2 * s + 3, 2 * s + 2);
    // The caps can't share the side's vertices, whose normals point outwards and not along y. Each
    // cap is a fan: for the bottom one the centre is vertex 50, after the 25 side pairs, and its
    // rim starts at 51.
    for (float y : {-1.0f, 1.0f}) {
        Vector3 n(0, y, 0);
        int centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
        int first = static_cast<int>(b.positions.size());
        for (int s = 0; s <= c_segments; ++s) {
            float angle = 2.0f * Math::PI * static_cast<float>(s) / c_segments;
            b.Add({0.5f * std::cos(angle), y, 0.5f * std::sin(angle)}, n,
                  {0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
        }
        for (int s = 0; s < c_segments; ++s) b.Triangle(centre, first + s, first + s + 1);
    }
    return b.Build("Cylinder");
}

MeshPtr MakeQuad() {
    Builder b;
    const Vector3 n(0, 0, -1);
    int i0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    int i1 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
    int i2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
    int i3 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    b.Quad(i0, i1, i2, i3);
    return b.Build("Quad");
}

// Numbers in groups of n (x, y, z, x, y, z, ...), all finite; false for anything else.
template <class V> bool ReadGroups(const Json& j, int n, std::vector<V>& out) {
    // An empty array passes and gives no entries, so a caller that needs some has to test for
    // that.
    if (!j.is_array() || j.size() % static_cast<size_t>(n) != 0) return false;
    out.resize(j.size() / static_cast<size_t>(n));
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        const float f = j[i].get<float>();
        if (!std::isfinite(f)) return false;
        // The quotient picks the entry and the remainder its component: with n = 3, number 4
        // becomes y of entry 1.
        out[i / static_cast<size_t>(n)][static_cast<int>(i % static_cast<size_t>(n))] = f;
    }
    return true;
}

// A mesh of its own: "vertices" (x, y, z, ...), optional "normals" and "uv" of one entry per
// vertex, and "submeshes", one list of triangle indices each.
MeshPtr ReadMeshData(const std::string& name, const std::string& file, const Json& j) {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    auto fail = [&](const std::string& why) {
        Debug::LogError(file + ": " + why);
        return nullptr;
    };
    if (!j.contains("vertices") || !ReadGroups(j["vertices"], 3, vertices) || vertices.empty())
        return fail("a mesh's \"vertices\" are x, y, z numbers");
    // A missing list leaves the channel empty, but one that is present must match the vertex
    // count, so an empty array is refused.
    if (j.contains("normals") && (!ReadGroups(j["normals"], 3, normals) || normals.size() != vertices.size()))
        return fail("a mesh's \"normals\" are x, y, z numbers, one for each vertex");
    if (j.contains("uv") && (!ReadGroups(j["uv"], 2, uv) || uv.size() != vertices.size()))
        return fail("a mesh's \"uv\" are u, v numbers, one for each vertex");
    const auto parts = j.find("submeshes");
    if (parts == j.end() || !parts->is_array() || parts->empty()) return fail("a mesh has a list of \"submeshes\"");
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUv(std::move(uv));
    mesh->SetSubMeshCount(static_cast<int>(parts->size()));
    for (size_t p = 0; p < parts->size(); ++p) {
        std::vector<int> indices;
        const Json& list = (*parts)[p];
        if (!list.is_array()) return fail("a submesh is a list of vertex indices");
        for (const Json& i : list) {
            if (!i.is_number_integer()) return fail("a submesh is a list of vertex indices");
            indices.push_back(i.get<int>());
        }
        // Bounds depend on the vertices alone, so they are skipped here and computed once after
        // the loop. On failure the partly filled mesh is dropped.
        if (!mesh->SetTriangles(std::move(indices), static_cast<int>(p), false))
            return fail("submesh " + std::to_string(p) + " is no list of whole triangles of its vertices");
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Object> LoadMeshFile(const std::string& resourcePath, const std::string& file) {
    Json j;
    if (!ReadJsonFile(file, j)) return nullptr;
    // A file holding both keys counts as a primitive and its vertices are ignored.
    if (j.is_object() && !j.contains("primitive") && j.contains("vertices")) {
        // The mesh is named after the last part of its path: "props/rocks/Boulder" gives
        // "Boulder".
        const auto slash = resourcePath.rfind('/');
        return ReadMeshData(slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1), file, j);
    }
    PrimitiveType type;
    auto it = j.is_object() ? j.find("primitive") : j.end();
    if (it == j.end() || !it->is_string() || !EnumFromName(it->get<std::string>(), type)) {
        Debug::LogError(file + ": a mesh file names a primitive: Cube, Sphere, Cylinder or Quad");
        return nullptr;
    }
    return Primitives::Get(type);
}

// The constant exists so that its initialiser runs and registers the loader.
const bool s_meshLoader = [] {
    Resources::RegisterLoader(typeid(Mesh), {".mesh.json"}, LoadMeshFile);
    return true;
}();

}  // namespace

// Levels outside 0 to 2 are clamped: negative ones give the full sphere, higher ones the coarse
// one.
MeshPtr Primitives::SphereOfDetail(int level) {
    static const MeshPtr medium = MakeSphere(16, 10), coarse = MakeSphere(10, 6);
    return level <= 0 ? Get(PrimitiveType::Sphere) : level == 1 ? medium : coarse;
}

// A chord strays from the circle by radius x (1 - cos(pi / segments)): about 0.73 px for 16
// segments at 38 px, and the same for 10 segments at 15 px. The limits therefore belong to the
// segment counts in SphereOfDetail and must change with them. The negated comparison also sends
// NaN to level 0.
int Primitives::SphereDetailFor(float pixelRadius) {
    // The longest step between a ring's chord and the true outline, under about 0.75 px.
    if (!(pixelRadius >= 0.0f) || pixelRadius > 38.0f) return 0;
    return pixelRadius > 15.0f ? 1 : 2;
}

MeshPtr Primitives::Get(PrimitiveType type) {
    // The first call builds all four shapes, whichever one is asked for.
    static const MeshPtr cube = MakeCube(), sphere = MakeSphere(), cylinder = MakeCylinder(), quad = MakeQuad();
    switch (type) {
        case PrimitiveType::Sphere: return sphere;
        case PrimitiveType::Cylinder: return cylinder;
        case PrimitiveType::Quad: return quad;
        case PrimitiveType::Cube: break;
    }
    // Also reached by a value outside the enumerators, so the result is never null.
    return cube;
}

}  // namespace Platform
