// Surfaces and skies as they are drawn: highlights, normal detail and the distant planet of a
// space sky, checked on sampled pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/core/Debug.h"
#include "platform/render/Light.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Resources.h"
#include "tests/platform/render/SceneBuilders.h"

using namespace Platform;
using Platform::Testing::World;
using RenderTestScenes::Capture;

namespace {

void AddSun(const Vector3& forward) {
    SceneObject* o = SceneObject::Create("Sun");
    o->GetTransform()->SetRotation(LookRotation(forward));
    o->AddComponent<Light>();
}

MaterialPtr Lit(const Color& color) {
    auto m = std::make_shared<Material>("Standard");
    m->SetColor(color);
    return m;
}

// A sphere of radius 3 straight ahead, lit from behind the camera: a highlight sits at the
// centre of the view, where the surface faces both the eye and the light.
struct LitSphere : Capture {
    MaterialPtr material;
    explicit LitSphere(const Color& color) : material(Lit(color)) {
        RenderSettings::SetAmbientLight(Color(0.1f, 0.1f, 0.1f, 1));
        SceneObject* o = SceneObject::Create("Ball");
        o->GetTransform()->SetLocalScale(Vector3(6));
        o->AddComponent<MeshSource>()->SetSharedMesh(Primitives::Get(PrimitiveType::Sphere));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        AddSun({0, 0, 1});
    }
    void Shine(float specular, float glossiness, float metallic) {
        material->SetFloat("_Specular", specular);
        material->SetFloat("_Glossiness", glossiness);
        material->SetFloat("_Metallic", metallic);
        camera->Render();
    }
};

TEST(SurfaceLookTest, HighlightsFollowGlossinessAndMetallicAndStayOffUnlessAsked) {
    const int centre = 50, aside = 63;  // about 30 degrees round the ball from the highlight
    {
        LitSphere s(Color(0.5f, 0.5f, 0.5f, 1));
        s.Shine(0, 0.9f, 0);  // the default look: no highlight whatever the glossiness
        const Color32 plainCentre = s.At(centre, 50), plainAside = s.At(aside, 50);
        EXPECT_GT(plainCentre.r, plainAside.r);  // the diffuse falls off round the ball

        s.Shine(4, 0.9f, 0);  // glossy: a bright, tight highlight
        EXPECT_GT(s.At(centre, 50).r, plainCentre.r + 60);
        EXPECT_LE(std::abs(s.At(aside, 50).r - plainAside.r), 3);

        s.Shine(4, 0.2f, 0);  // rough: a dimmer one spread wide
        EXPECT_GT(s.At(aside, 50).r, plainAside.r + 10);
        EXPECT_LT(s.At(centre, 50).r, 255);
    }

    // A dielectric's highlight is white; a metal's takes the albedo's colour and dims the diffuse.
    LitSphere red(Color(0.6f, 0.1f, 0.1f, 1));
    red.Shine(0, 0.5f, 0);
    const Color32 plain = red.At(centre, 50);
    red.Shine(1, 0.5f, 0);
    const Color32 dielectric = red.At(centre, 50);
    EXPECT_GT(dielectric.g, plain.g + 30);
    EXPECT_NEAR(dielectric.g - plain.g, dielectric.r - plain.r, 6);
    red.Shine(1, 0.5f, 1);
    const Color32 metal = red.At(centre, 50);
    EXPECT_GT(metal.r, plain.r + 30);
    EXPECT_LT(metal.g, plain.g + 15);
}

// An 8 by 1 normal texture: the left half's normals lean toward -u, the right half's toward +u.
std::shared_ptr<Texture> LeaningNormals() {
    auto t = std::make_shared<Texture>(8, 1);
    std::vector<Color32> px;
    for (int x = 0; x < 8; ++x) px.push_back(x < 4 ? Color32{64, 128, 238, 255} : Color32{192, 128, 238, 255});
    t->SetPixels32(px);
    t->Apply();
    return t;
}

TEST(SurfaceLookTest, DetailNormalsGiveAFlatFaceItsRelief) {
    Capture s;
    RenderSettings::SetAmbientLight(Color(0.1f, 0.1f, 0.1f, 1));
    // Light from the left and behind the camera, onto a quad facing the camera whose u runs to
    // the right: normals leaning left (-u) turn toward the light.
    AddSun(glm::normalize(Vector3(0.6f, 0, 0.8f)));
    SceneObject* quad = RenderTestScenes::AddQuad("Wall", {0, 0, 0}, 4, 4, Color::White());
    auto m = Lit(Color(0.5f, 0.5f, 0.5f, 1));
    quad->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
    struct Case {
        const char* label;
        bool detail;
        float strength;
        int leftMinusRight;  // at least, or (for 0) within 2 of it
    };
    const Case cases[] = {
        {"no detail: flat", false, 1, 0},
        {"detail: the left half turns toward the light", true, 1, 25},
        {"strength 0: flat again", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m->SetTexture(Material::DetailNormalsProperty, c.detail ? LeaningNormals() : nullptr);
        m->SetFloat("_DetailNormalMapScale", c.strength);
        s.camera->Render();
        const int left = s.At(38, 50).r, right = s.At(62, 50).r;
        if (c.leftMinusRight == 0) EXPECT_LE(std::abs(left - right), 2) << left << " " << right;
        else EXPECT_GE(left - right, c.leftMinusRight) << left << " " << right;
    }
}

TEST(SurfaceLookTest, ASpaceSkysPlanetHidesTheStarsBehindItAndIsLitFromTheGlowsSide) {
    Capture s;
    s.camera->clearFlags = CameraClearFlags::Skybox;
    s.target = std::make_shared<RenderTarget>(200, 200, 24);
    s.camera->targetTexture = s.target;
    auto sky = std::make_shared<Material>("Skybox/Space");
    for (const char* name : {"_SkyColor", "_HorizonColor", "_GroundColor"}) sky->SetColor(name, Color(0.01f, 0.01f, 0.02f, 1));
    sky->SetFloat("_StarDensity", 0.4f);
    sky->SetFloat("_NebulaStrength", 0);
    sky->SetColor("_GlowColor", Color(1, 1, 1, 0.3f));
    sky->SetFloat("_GlowSize", 5);
    sky->SetFloat("_GlowYaw", 90);  // the sun far to the right
    sky->SetFloat("_GlowPitch", 0);
    sky->SetColor("_BodyColor", Color(0.2f, 0.7f, 0.3f, 1));
    sky->SetColor("_BodyColor2", Color(0.2f, 0.7f, 0.3f, 1));
    sky->SetFloat("_BodySize", 15);  // straight ahead: about 46 pixels across the middle
    sky->SetFloat("_BodyYaw", 0);
    sky->SetFloat("_BodyPitch", 0);
    RenderSettings::SetSkybox(sky);
    s.camera->Render();

    // Lit from the glow's side: bright toward it, dim away from it, green all over.
    const Color32 lit = s.At(130, 100), dim = s.At(70, 100);
    EXPECT_GT(lit.g, 120);
    EXPECT_GT(lit.g, lit.r + 50);
    EXPECT_GT(lit.g, dim.g + 60);
    EXPECT_GT(dim.g, dim.r);
    int starsOnDisc = 0, starsAround = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const float r = std::hypot(static_cast<float>(x - 100), static_cast<float>(y - 100));
            const Color32 c = s.At(x, y);
            const bool star = c.r > 60 && c.b > 60;  // the body is green, the stars white to blue
            if (r < 38 && x < 100) starsOnDisc += star ? 1 : 0;
            if (r > 56) starsAround += star ? 1 : 0;
        }
    EXPECT_EQ(starsOnDisc, 0);
    EXPECT_GT(starsAround, 20);

    sky->SetFloat("_BodySize", 0);  // no body: the stars come back
    s.camera->Render();
    int starsAhead = 0;
    for (int y = 62; y < 138; ++y)
        for (int x = 62; x < 100; ++x) starsAhead += s.At(x, y).r > 60 && s.At(x, y).b > 60 ? 1 : 0;
    EXPECT_GT(starsAhead, 0);
}

struct TempContent {
    std::filesystem::path root;
    TempContent() : root(std::filesystem::temp_directory_path() / ("velkoria-surface-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root / "Resources/Made");
        std::ofstream(root / "project.json") << "{}";
    }
    ~TempContent() {
        std::error_code e;
        std::filesystem::remove_all(root, e);
    }
    void Write(const std::string& path, const std::string& text) const { std::ofstream(root / "Resources" / path) << text; }
};

TEST(MeshFileTest, AMeshFileHoldsItsOwnVerticesAndSubmeshesAndRefusesBadOnes) {
    TempContent c;
    c.Write("Made/Wedge.mesh.json", R"({"comment": "made", "vertices": [0,0,0, 1,0,0, 0,1,0, 0,0,2],
        "normals": [0,0,-1, 0,0,-1, 0,0,-1, 1,0,0], "uv": [0,0, 1,0, 0,1, 1,1],
        "submeshes": [[0,1,2], [0,2,3, 1,2,3]]})");
    struct Bad {
        const char* name;
        const char* text;
    };
    const Bad bad[] = {
        {"Odd", R"({"vertices": [0,0,0, 1,0], "submeshes": [[0,0,0]]})"},
        {"FewNormals", R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "normals": [0,0,1], "submeshes": [[0,1,2]]})"},
        {"FarIndex", R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "submeshes": [[0,1,3]]})"},
        {"NoParts", R"({"vertices": [0,0,0, 1,0,0, 0,1,0]})"},
        {"Words", R"({"vertices": [0,0,0, 1,0,0, 0,1,"x"], "submeshes": [[0,1,2]]})"},
    };
    for (const Bad& b : bad) c.Write(std::string("Made/") + b.name + ".mesh.json", b.text);
    World::Options o;
    o.contentPath = c.root.string();
    World w(o);

    auto wedge = Resources::Load<Mesh>("Made/Wedge");
    ASSERT_TRUE(wedge);
    EXPECT_EQ(wedge->Name(), "Wedge");
    EXPECT_EQ(wedge->VertexCount(), 4);
    ASSERT_EQ(wedge->SubMeshCount(), 2);
    EXPECT_EQ(wedge->GetTriangles(1).size(), 6u);
    EXPECT_EQ(wedge->Normals()[3], Vector3(1, 0, 0));
    EXPECT_EQ(wedge->Uv()[3], Vector2(1, 1));
    EXPECT_EQ(wedge->GetBounds().Max(), Vector3(1, 1, 2));
    EXPECT_TRUE(w.Errors().empty());
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        Debug::ClearCaptured();
        EXPECT_FALSE(Resources::Load<Mesh>(std::string("Made/") + b.name));
        ASSERT_FALSE(w.Errors().empty());
        EXPECT_NE(w.Errors().back().find(std::string(b.name) + ".mesh.json"), std::string::npos) << w.Errors().back();
    }
}

TEST(MaterialFileTest, TexturesAreNamedByPathWithTheirScaleAndOffset) {
    TempContent c;
    auto pixels = std::make_shared<Texture>(2, 2);
    const std::vector<uint8_t> png = pixels->EncodeToPNG();
    std::ofstream(c.root / "Resources/Made/Rock.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    c.Write("Made/Wall.material.json", R"({"shader": "Standard", "textures": {"_MainTex": "Made/Rock",
        "_DetailNormalMap": {"path": "Made/Rock", "scale": [4, 2], "offset": [0.5, 0]}}})");
    c.Write("Made/Lost.material.json", R"({"shader": "Standard", "textures": {"_MainTex": "Made/Nothing",
        "_DetailNormalMap": {"path": "Made/Rock", "scale": "big"}}})");
    World::Options o;
    o.contentPath = c.root.string();
    World w(o);

    auto wall = Resources::Load<Material>("Made/Wall");
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->MainTexture(), Resources::Load<Texture>("Made/Rock"));
    EXPECT_EQ(wall->MainTextureScale(), Vector2(1, 1));
    EXPECT_EQ(wall->ForDrawing().detailNormals, Resources::Load<Texture>("Made/Rock").get());
    EXPECT_EQ(wall->ForDrawing().detailScaleOffset, Vector4(4, 2, 0.5f, 0));
    EXPECT_TRUE(w.Errors().empty());

    auto lost = Resources::Load<Material>("Made/Lost");
    ASSERT_TRUE(lost);  // what it could read stands
    EXPECT_FALSE(lost->MainTexture());
    EXPECT_FALSE(lost->GetTexture(Material::DetailNormalsProperty));
    EXPECT_GE(w.Errors().size(), 2u);
}

}  // namespace
