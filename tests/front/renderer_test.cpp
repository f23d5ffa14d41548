// The renderer draws into a real GL context (Mesa under Xvfb) and the tests read the pixels
// back: the sky behind everything, a box where the camera looks, the canvas scaled to the
// framebuffer, hidden things left out, and a real level.

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "adsdk/ad_networks.h"
#include "engine/scene/field_limits.h"
#include "engine/scene/scene_loader.h"
#include "front/primitives.h"
#include "front/radar_view.h"
#include "front/renderer.h"
#include "front/sky_table.h"
#include "gl_context.h"
#include "levels/level_selection.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/gui.h"
#include "platform/kit.h"
#include "platform/kit_npc.h"
#include "platform/kit_npc_weapon.h"
#include "platform/kit_weapons.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/touch.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace fronttest {
namespace {

using ::testing::HasSubstr;

// A quarter of the canvas (1280 x 720): every canvas pixel is 0.25 framebuffer pixels.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

struct Rgb {
    int r, g, b;
};

class RendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string why;
        if (!glAvailable(kWidth, kHeight, &why)) GTEST_SKIP() << "no GL display: " << why;
        std::string error;
        ASSERT_EQ(renderer_.create(kWidth, kHeight, &error).status, front::RenderStatus::Ok) << error;
    }

    void draw() { draw(renderer_); }
    // With a renderer of the test's own, of the same size.
    void draw(front::Renderer& renderer) {
        renderer.drawFrame(rt());
        renderer.readPixels(pixels_);
        ASSERT_EQ(pixels_.size(), static_cast<std::size_t>(renderer.width() * renderer.height() * 4));
        // RENDER_TEST_PNG=dir keeps each test's last frame, to look at.
        if (const char* dir = std::getenv("RENDER_TEST_PNG")) {
            const std::string file = std::string(dir) + "/" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
            stbi_write_png(file.c_str(), renderer_.width(), renderer_.height(), 4, pixels_.data(), renderer_.width() * 4);
        }
    }
    // Framebuffer pixel, top row 0.
    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * renderer_.width() + x) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    // Canvas pixel (origin bottom-left, y up, 1280 x 720) to its framebuffer pixel.
    Rgb atCanvas(float x, float y) const {
        return at(static_cast<int>(x * kWidth / 1280), static_cast<int>((720 - y) * kHeight / 720));
    }
    // Sum of the channels over a canvas rectangle.
    long brightness(const Rect& r) const {
        long sum = 0;
        for (float y = r.y; y < r.y + r.height; y += 720.0f / kHeight) {
            for (float x = r.x; x < r.x + r.width; x += 1280.0f / kWidth) {
                const Rgb p = atCanvas(x, y);
                sum += p.r + p.g + p.b;
            }
        }
        return sum;
    }
    static bool near(Rgb p, Color c, int tolerance = 3) {
        auto u = [](float v) { return static_cast<int>(std::lround(v * 255)); };
        return std::abs(p.r - u(c.r)) <= tolerance && std::abs(p.g - u(c.g)) <= tolerance &&
               std::abs(p.b - u(c.b)) <= tolerance;
    }

    GameObject* box(const std::string& name, Vector3 position, const Material* material) {
        GameObject* go = make(name);
        go->transform().setPosition(position);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = "box";
        r->material = material;
        return go;
    }
    GameObject* uiRect(const std::string& name, Vector2 centre, Vector2 size) {
        GameObject* go = make(name);
        go->transform().setPosition({centre.x, centre.y, 0});
        go->AddComponent<RectTransform>()->size = size;
        return go;
    }

    front::Renderer renderer_;
    std::vector<uint8_t> pixels_;
};

TEST_F(RendererTest, SkyBoxCanvasFillAndTextLandWhereTheyBelong) {
    const Material* sky = rt().assets.addMaterial("testSky", {0.1f, 0.2f, 0.9f, 1});
    const Material* red = rt().assets.addMaterial("testRed", {1, 0, 0, 1});
    rt().scenes.setSky(sky);
    box("Box", {0, 0, 5}, red);  // the identity view looks along +Z from the origin

    // A bar filled to half, a text, and three things that must not show.
    Image* bar = uiRect("Bar", {640, 120}, {800, 80})->AddComponent<Image>();
    bar->color = {0, 1, 0, 1};
    bar->setFillAmount(0.5f);
    Text* text = uiRect("Label", {640, 600}, {600, 120})->AddComponent<Text>();
    text->text = "Commando";
    text->fontSize = 96;
    // Too long for its box: it wraps onto lines within the box's width.
    Text* wrapped = uiRect("Wrapped", {240, 500}, {240, 160})->AddComponent<Text>();
    wrapped->text = "one two three four";
    wrapped->fontSize = 48;
    GameObject* hidden = uiRect("Hidden", {200, 400}, {200, 200});
    hidden->AddComponent<Image>()->color = {1, 1, 0, 1};
    hidden->SetActive(false);
    uiRect("Disabled", {1080, 400}, {200, 200})->AddComponent<Image>()->setEnabled(false);
    // Half-transparent white over the sky, as a faded touch button is; a slider a quarter up.
    uiRect("Faded", {1080, 200}, {160, 120})->AddComponent<Image>()->color = {1, 1, 1, 0.5f};
    GameObject* sliderObject = uiRect("Slider", {640, 300}, {400, 40});
    auto* slider = sliderObject->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 4;
    slider->setValue(1);
    GameObject* hiddenBox = box("Hidden Box", {-2, 0, 5}, red);
    hiddenBox->SetActive(false);
    step();
    draw();

    EXPECT_TRUE(near(at(4, 2), sky->color)) << "top-left corner";
    EXPECT_TRUE(near(at(kWidth - 4, 2), sky->color)) << "top-right corner";
    const Rgb centre = at(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 80) << "the box, lit";
    EXPECT_LT(centre.g, 20);
    EXPECT_LT(centre.b, 20);
    EXPECT_FALSE(renderer_.stats().hasCamera);

    // The bar spans canvas x 240..1040; filled up to 640.
    EXPECT_TRUE(near(atCanvas(260, 120), {0, 1, 0, 1})) << "filled left end";
    EXPECT_TRUE(near(atCanvas(620, 120), {0, 1, 0, 1})) << "just before half";
    EXPECT_TRUE(near(atCanvas(660, 120), sky->color)) << "just after half";
    EXPECT_TRUE(near(atCanvas(1020, 120), sky->color)) << "unfilled right end";

    // Some of the text's box is lit by glyphs, and not all of it.
    int lit = 0, total = 0;
    for (float x = 360; x < 920; x += 4) {
        for (float y = 560; y < 640; y += 4) {
            const Rgb p = atCanvas(x, y);
            ++total;
            lit += p.r > 200 && p.g > 200 && p.b > 200;
        }
    }
    EXPECT_GT(lit, total / 50) << "no glyphs drawn";
    EXPECT_LT(lit, total / 2);

    const Color faded{(1 + sky->color.r) / 2, (1 + sky->color.g) / 2, (1 + sky->color.b) / 2, 1};
    EXPECT_TRUE(near(atCanvas(1080, 200), faded, 4)) << "alpha 0.5 over the sky";
    // The slider spans canvas x 440..840: its value's part is filled, the rest is not.
    EXPECT_FALSE(near(atCanvas(460, 300), sky->color)) << "slider fill";
    EXPECT_TRUE(near(atCanvas(800, 300), sky->color)) << "slider beyond its value";
    // The wrapped text's box spans x 120..360, y 420..580: glyphs above and below its middle,
    // none beside it.
    auto whiteIn = [&](float x0, float x1, float y0, float y1) {
        int n = 0;
        for (float x = x0; x < x1; x += 4) {
            for (float y = y0; y < y1; y += 4) n += atCanvas(x, y).r > 200 && atCanvas(x, y).b > 200;
        }
        return n;
    };
    EXPECT_GT(whiteIn(120, 360, 500, 580), 0) << "first lines";
    EXPECT_GT(whiteIn(120, 360, 420, 500), 0) << "last lines";
    EXPECT_EQ(whiteIn(370, 440, 420, 540), 0) << "ran past the box's right edge";
    EXPECT_TRUE(near(atCanvas(200, 400), sky->color)) << "inactive image drawn";
    EXPECT_TRUE(near(atCanvas(1080, 400), sky->color)) << "disabled image drawn";
    EXPECT_TRUE(near(at(kWidth / 2 - 40, kHeight / 2), sky->color)) << "inactive box drawn";
    EXPECT_EQ(renderer_.stats().dynamicRenderers, 1);
}

TEST_F(RendererTest, EveryPrimitiveAndMeshAssetDrawsWhereItStands) {
    const Material* sky = rt().assets.addMaterial("testSky", {0, 0, 0, 1});
    rt().scenes.setSky(sky);
    // A unit square facing the camera, as a level mesh would give it.
    rt().assets.addMesh("square", {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}},
                        {0, 1, 2, 0, 2, 3});
    struct Case {
        const char* mesh;
        float x, y;        // at depth 10 in front of the identity view
        Vector3 rotation;  // the plane turned to face the camera
    };
    const Case cases[] = {
        {"box", -4, 1.5f, {}},    {"sphere", 0, 1.5f, {}},          {"capsule", 4, 1.5f, {}},
        {"cylinder", -4, -1.5f, {}}, {"plane", 0, -1.5f, {-90, 0, 0}}, {"square", 4, -1.5f, {}},
    };
    const Material* white = rt().assets.addMaterial("testWhite", {1, 1, 1, 1});
    for (const Case& c : cases) {
        GameObject* go = box(c.mesh, {c.x, c.y, 10}, white);
        go->GetComponent<MeshRenderer>()->mesh = c.mesh;
        go->transform().setEulerAngles(c.rotation);
        if (std::string(c.mesh) == "plane") go->transform().setLocalScale({0.1f, 0.1f, 0.1f});
    }
    step();
    draw();
    EXPECT_EQ(renderer_.stats().dynamicRenderers, 6);
    EXPECT_EQ(renderer_.stats().drawCalls - renderer_.stats().shadowDrawCalls, 6) << "one instanced draw per mesh";
    // Identity view: 60 degrees vertically, so at depth 10 the frame is 11.55 high.
    const float halfHeight = 10 * std::tan(30 * 3.14159265f / 180);
    const float halfWidth = halfHeight * kWidth / kHeight;
    for (const Case& c : cases) {
        const int px = static_cast<int>((c.x / halfWidth + 1) / 2 * kWidth);
        const int py = static_cast<int>((1 - c.y / halfHeight) / 2 * kHeight);
        const Rgb p = at(px, py);
        EXPECT_GT(p.r + p.g + p.b, 150) << c.mesh << " missing at " << px << ", " << py;
    }
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), sky->color)) << "between the rows";
}

// The figures' meshes of the content (tools/gen_figures.py): each loads with a colour per
// vertex, every piece of it (its own connected vertices, a convex solid) winds its faces
// outward, so the flat normals face out, and drawn in a red material it shows
// both the material and its own trim: glass, skin, boots, steel.
TEST_F(RendererTest, EveryFigureMeshWindsOutwardAndDrawsTheMaterialWithItsTrim) {
    const char* names[] = {"soldierHead", "soldierTorso", "soldierArm", "soldierLeg", "soldierRifle",
                           "truckBed", "truckCab", "truckWheel", "heliFuselage", "heliTailBoom"};
    const Material* sky = rt().assets.addMaterial("testSky", {0, 0, 0, 1});
    const Material* red = rt().assets.addMaterial("testRed", {1, 0, 0, 1});
    rt().scenes.setSky(sky);
    GameObject* eye = make("Test Camera");
    eye->setTag("MainCamera");
    eye->AddComponent<Camera>();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const MeshAsset* asset = rt().assets.mesh(name);
        ASSERT_NE(asset, nullptr);
        ASSERT_EQ(asset->colors.size(), asset->vertices.size());
        const front::MeshData data = front::buildAssetMesh(*asset);
        ASSERT_FALSE(data.indices.empty());
        ASSERT_EQ(data.paint.size(), data.vertices.size());
        for (const front::MeshVertex& v : data.vertices) {
            ASSERT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-4f) << "no degenerate triangle";
        }
        // Pieces: vertices joined by triangles (union-find), each with its signed volume.
        std::vector<int> root(asset->vertices.size());
        for (std::size_t i = 0; i < root.size(); ++i) root[i] = static_cast<int>(i);
        auto find = [&](int i) {
            while (root[i] != i) i = root[i] = root[root[i]];
            return i;
        };
        const auto& t = asset->triangles;
        for (std::size_t k = 0; k < t.size(); k += 3) {
            root[find(t[k])] = find(t[k + 1]);
            root[find(t[k + 1])] = find(t[k + 2]);
        }
        // Each piece is convex: every face looks away from the middle of its corners.
        std::map<int, std::pair<Vector3, int>> middle;
        for (std::size_t i = 0; i < root.size(); ++i) {
            auto& [sum, n] = middle[find(static_cast<int>(i))];
            sum += asset->vertices[i];
            ++n;
        }
        int inward = 0;
        for (std::size_t k = 0; k < t.size(); k += 3) {
            const Vector3 a = asset->vertices[t[k]], b = asset->vertices[t[k + 1]], c = asset->vertices[t[k + 2]];
            const auto& [sum, n] = middle[find(t[k])];
            const Vector3 out = (a + b + c) / 3 - sum / static_cast<float>(n);
            if (Vector3::Dot(Vector3::Cross(b - a, c - a), out) <= 0) ++inward;
        }
        EXPECT_GE(middle.size(), 2u) << "the mesh and its trim";
        EXPECT_EQ(inward, 0) << "triangles facing into their piece";

        // Drawn 3 m ahead, turned a little so two sides show.
        GameObject* go = box(name, {0, 0, 3}, red);
        go->GetComponent<MeshRenderer>()->mesh = name;
        go->transform().setEulerAngles({20, 160, 0});
        step();
        draw();
        int material = 0, trim = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Rgb p = at(x, y);
                if (p.r + p.g + p.b == 0) continue;
                (p.r > 3 * (p.g + p.b) + 20 ? material : trim) += 1;
            }
        }
        EXPECT_GT(material, 20) << "the material shows";
        EXPECT_GT(trim, 3) << "and the vertices' own colours";
        go->SetActive(false);
    }
}

TEST_F(RendererTest, DrawnStraightIntoTheWindowItReadsBackBeforeTheSwap) {
    front::RendererDef def;
    def.offscreen = false;
    front::Renderer direct(def);
    std::string error;
    ASSERT_TRUE(direct.create(kWidth, kHeight, &error)) << error;
    const Material* sky = rt().assets.addMaterial("testSky", {0.8f, 0.4f, 0.1f, 1});
    rt().scenes.setSky(sky);
    step();
    direct.drawFrame(rt());
    direct.readPixels(pixels_);
    ASSERT_EQ(pixels_.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
    EXPECT_TRUE(near(at(kWidth / 2, 3), sky->color));
}

TEST_F(RendererTest, EnemyShotsShowAsTracersBrieflyAndHoleWhatTheyHit) {
    // A line one pixel wide keeps its full colour only where no multisampling blends it.
    renderer_.setQuality(front::Quality::Low);
    GameObject* wall = box("Wall", {3, 0, 8}, nullptr);
    wall->setLayer(10);
    wall->AddComponent<BoxCollider>();
    auto* gun = make("Shooter")->AddComponent<NPCAttack>();
    gun->transform().setPosition({-3, 0, 8});
    gun->burstShots = 1;
    gun->inaccuracy = 0;
    step();
    gun->SetAimPoint({3, 0, 8});
    ASSERT_EQ(gun->Fire(), NPCAttack::FireResult::Started);
    draw();
    EXPECT_EQ(renderer_.stats().tracers, 1);
    EXPECT_EQ(renderer_.stats().hitMarks, 1) << "the wall was hit";
    EXPECT_EQ(renderer_.stats().impacts, 1);
    // Between the muzzle and the wall, at the height of the eye line, the tracer's colour.
    int lit = 0;
    for (int y = kHeight / 2 - 2; y <= kHeight / 2 + 2; ++y) lit += at(kWidth / 2, y).r > 150 && at(kWidth / 2, y).b < 120;
    EXPECT_GT(lit, 0);
    step(10);  // past the tracer's time; the hole stays, the impact is not started again
    draw();
    EXPECT_EQ(renderer_.stats().tracers, 0);
    EXPECT_EQ(renderer_.stats().hitMarks, 1);
    EXPECT_EQ(renderer_.stats().impacts, 0);

    // A hit on the player's body or on an object under it leaves no mark in front of his eye.
    wall->AddComponent<PlayerHealth>();
    GameObject* lean = make("Lean", wall);
    lean->transform().setPosition({3, 0, 8});
    lean->AddComponent<BoxCollider>()->size = {1.2f, 1.2f, 1.2f};  // in front of the body's faces
    for (int shot = 0; shot < 2; ++shot) {
        step(60);
        gun->SetAimPoint({3, 0, 8});
        ASSERT_EQ(gun->Fire(), NPCAttack::FireResult::Started);
        draw();
        EXPECT_EQ(renderer_.stats().tracers, 1);
        EXPECT_EQ(renderer_.stats().impacts, 0) << "shot " << shot;
        EXPECT_EQ(renderer_.stats().hitMarks, 1) << "only the wall's hole, shot " << shot;
        lean->SetActive(false);
    }
}

// Draws one immediate-mode label each frame, as a game component's OnGUI does.
class LabelProbe : public Component {
public:
    void OnGUI() override { GUI::Label({20, 20, 600, 100}, "Immediate"); }
};

TEST_F(RendererTest, ImmediateModeLabelsAreDrawnFromTheTopLeft) {
    rt().scenes.setSky(rt().assets.addMaterial("testBlack", {0, 0, 0, 1}));
    make("Probe")->AddComponent<LabelProbe>();
    step();
    draw();
    EXPECT_EQ(renderer_.stats().labels, 1);
    // The label's box, y down from the top: canvas x 20..620, y 700..600 (y up).
    auto litIn = [&](float x0, float x1, float y0, float y1) {
        int lit = 0;
        for (float x = x0; x < x1; x += 2) {
            for (float y = y0; y < y1; y += 2) {
                const Rgb p = atCanvas(x, y);
                lit += p.r + p.g + p.b > 300;
            }
        }
        return lit;
    };
    EXPECT_GT(litIn(20, 300, 660, 700), 0) << "nothing at the label's top-left";
    EXPECT_EQ(litIn(20, 620, 100, 500), 0) << "a label drawn y up";
}

TEST_F(RendererTest, StaticRenderersAreBatchedByMaterialAndRebuiltOnlyWhenTheSetChanges) {
    const Material* a = rt().assets.addMaterial("testA", {1, 0, 0, 1});
    const Material* b = rt().assets.addMaterial("testB", {0, 0, 1, 1});
    GameObject* parent = make("Level");
    for (int i = 0; i < 6; ++i) {
        GameObject* go = make("Block " + std::to_string(i), parent);
        go->transform().setPosition({static_cast<float>(i) * 2 - 5, 0, 10});
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = i % 2 ? "sphere" : "box";
        r->material = i % 2 ? a : b;
        r->isStatic = true;
    }
    step();
    draw();
    EXPECT_EQ(renderer_.stats().staticRenderers, 6);
    EXPECT_EQ(renderer_.stats().staticBatches, 2);
    EXPECT_EQ(renderer_.stats().drawCalls - renderer_.stats().shadowDrawCalls, 2);
    const uint64_t builds = renderer_.stats().staticRebuilds;
    draw();
    EXPECT_EQ(renderer_.stats().staticRebuilds, builds) << "a steady frame rebuilt the batch";

    // The set changes when the level goes off, and again when it comes back.
    parent->SetActive(false);
    draw();
    EXPECT_EQ(renderer_.stats().staticRenderers, 0);
    EXPECT_EQ(renderer_.stats().drawCalls, 0) << "nothing drawn, nor into the shadow map";
    parent->SetActive(true);
    draw();
    EXPECT_EQ(renderer_.stats().staticRebuilds, builds + 2);
    EXPECT_EQ(renderer_.stats().staticBatches, 2);
}

TEST_F(RendererTest, GreenLevelOneDrawsItsSkyAndItsGeometry) {
    LevelSelection::Gareen = 1;
    load("lv-1");
    step(2);
    LevelSelection::Gareen = 0;
    const Material* sky = rt().scenes.sky();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky, rt().assets.material("skybox17"));
    draw();
    EXPECT_TRUE(renderer_.stats().hasCamera) << "the player's camera";
    // Above the HUD's top row, between the health bar and the enemy counter: the dome, on its
    // way from the horizon (the material's colour) to the zenith.
    EXPECT_TRUE(renderer_.stats().skyDome);
    EXPECT_EQ(renderer_.stats().mode, "Green");
    front::SkyTable table;
    std::string error;
    ASSERT_TRUE(front::loadSkyTable(rt().config().contentDir + "/config/skies.json", table, error)) << error;
    const Color zenith = table.sky("skybox17")->zenith;
    const Rgb p = atCanvas(480, 716);
    auto between = [](int v, float a, float b) { return v >= std::min(a, b) * 255 - 3 && v <= std::max(a, b) * 255 + 3; };
    EXPECT_TRUE(between(p.r, sky->color.r, zenith.r) && between(p.g, sky->color.g, zenith.g) && between(p.b, sky->color.b, zenith.b))
        << p.r << " " << p.g << " " << p.b;
    EXPECT_GT(renderer_.stats().staticRenderers, 5) << "the Green ground and landmarks";
    EXPECT_GT(renderer_.stats().dynamicRenderers, 0) << "the enemies' figures";
    EXPECT_GT(renderer_.stats().images, 5) << "the HUD and the touch controls";
    EXPECT_GT(renderer_.stats().texts, 0);
}

// Each environment's enemies stand in view of a camera put in front of a guard: the figure
// covers the middle of the frame (switching its model off changes those pixels), and the
// shooting pose is drawn as the clip leaves it. RENDER_TEST_PNG keeps the frames.
TEST_F(RendererTest, EveryEnvironmentShowsItsEnemiesAndTheirShootingPose) {
    struct Env {
        int* mode;
        const char* root;
    };
    const Env envs[] = {{&LevelSelection::Gareen, "GreenScene"}, {&LevelSelection::snow, "snowScene"},
                        {&LevelSelection::desert, "DesertScene"}};
    // The centre of the frame, where the guard stands.
    auto centre = [&] {
        std::vector<uint8_t> out;
        for (int y = kHeight / 4; y < kHeight * 3 / 4; ++y)
            for (int x = kWidth * 3 / 8; x < kWidth * 5 / 8; ++x) {
                const Rgb p = at(x, y);
                out.insert(out.end(), {static_cast<uint8_t>(p.r), static_cast<uint8_t>(p.g), static_cast<uint8_t>(p.b)});
            }
        return out;
    };
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (std::size_t i = 0; i + 2 < a.size(); i += 3)
            if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24) ++n;
        return n;
    };
    for (const Env& env : envs) {
        SCOPED_TRACE(env.root);
        *env.mode = 1;
        load("lv-1");
        *env.mode = 0;
        step(2);
        GameObject* guard = rt().world.findByPath(std::string(env.root) + "/Guard 1");
        ASSERT_NE(guard, nullptr);
        GameObject* model = rt().world.findByPath(std::string(env.root) + "/Guard 1/Model");
        ASSERT_NE(model, nullptr);
        // Our own camera, 4 m in front of the guard; the player's camera is switched off.
        Camera::main()->setEnabled(false);
        GameObject* eye = make("Test Camera");
        eye->setTag("MainCamera");
        eye->AddComponent<Camera>();
        const Vector3 at = guard->transform().position();
        eye->transform().setPosition(at + guard->transform().forward() * 4 + Vector3(0, 1.1f, 0));
        eye->transform().LookAt(at + Vector3(0, 1.0f, 0));
        ASSERT_EQ(Camera::main(), eye->GetComponent<Camera>());

        draw();
        const auto withGuard = centre();
        model->SetActive(false);
        draw();
        const auto without = centre();
        model->SetActive(true);
        EXPECT_GT(differing(withGuard, without), static_cast<int>(withGuard.size() / 3 / 10))
            << "the guard's figure fills a good part of the middle";

        auto* anim = guard->GetComponent<Animation>();
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(anim->state("shoot"), nullptr);
        anim->CrossFade("shoot", 0.05f);
        step(12);
        EXPECT_TRUE(anim->IsPlaying("shoot"));
        draw();
        EXPECT_GT(differing(centre(), without), static_cast<int>(withGuard.size() / 3 / 10)) << "the shooting pose";
    }
}

// A touch button's art is tinted by its image's colour: the neutral one idle, the darker
// pressed one while a finger holds it.
TEST_F(RendererTest, TouchButtonsShowTheirPressedColourWhileHeld) {
    load("lv-1");
    step(2);
    GameObject* fire = rt().world.findByPath("Canvas/G44/HUD/WeaponsPanel/Control0");
    ASSERT_NE(fire, nullptr);
    const auto* rect = fire->GetComponent<RectTransform>();
    const Image* image = fire->GetComponent<Image>();
    ASSERT_TRUE(rect && image);
    draw();
    const long idle = brightness(rect->screenRect());
    down(rect->center());
    draw();
    EXPECT_NE(image->color, Color::white());
    EXPECT_LT(brightness(rect->screenRect()), idle * 0.9) << "held";
}

// The stick's knob sits in its middle, and follows the finger that holds the stick.
TEST_F(RendererTest, TheStickDrawsItsKnobWhereTheFingerHoldsIt) {
    load("lv-1");
    step(2);
    GameObject* stick = rt().world.findByPath("Canvas/G44/HUD/WeaponsPanel/MoveStick");
    ASSERT_NE(stick, nullptr);
    const Vector2 c = stick->GetComponent<RectTransform>()->center();
    const float r = stick->GetComponent<TouchZone>()->stickRadius();
    ASSERT_GT(r, 0);
    const Rect at{c.x, c.y, 1, 1};
    const Rect aside{c.x + r * 0.8f, c.y, 1, 1};
    draw();
    EXPECT_EQ(renderer_.stats().knobs, 1);
    const long middleIdle = brightness(at), asideIdle = brightness(aside);
    EXPECT_GT(middleIdle, asideIdle) << "the light knob in the middle";
    down(c);
    moveTo({c.x + r * 2, c.y});  // beyond full deflection: the knob stops at the rim
    draw();
    EXPECT_LT(brightness(at), middleIdle) << "the knob left the middle";
    EXPECT_GT(brightness(aside), asideIdle) << "and went right with the finger";
}

TEST_F(RendererTest, ThePlayersShotFlashesAtTheMuzzleAndMarksWhatItHit) {
    load("lv-1");
    step(60);  // the weapon in hand is ready
    PlayerWeapons* pw = Camera::main()->gameObject()->GetComponentInChildren<PlayerWeapons>();
    ASSERT_NE(pw, nullptr);
    // Down at the ground in front, so the shot hits something.
    Camera::main()->transform().setEulerAngles({60, 0, 0});
    ASSERT_EQ(pw->PullTrigger(), PlayerWeapons::Fire::Fired);
    draw();
    EXPECT_EQ(renderer_.stats().muzzleFlashes, 1);
    const int marks = static_cast<int>(pw->shotMarks().size());
    EXPECT_GT(marks, 0) << "the shot hit nothing";
    EXPECT_EQ(renderer_.stats().hitMarks, marks);
    step(10);
    draw();
    EXPECT_EQ(renderer_.stats().muzzleFlashes, 0);
    EXPECT_EQ(renderer_.stats().hitMarks, marks) << "marks stay a while";
}

// Every screen of the build, as it stands after loading: something of its canvas is drawn.
TEST_F(RendererTest, EveryBuildSceneDraws) {
#ifdef GAME_GUN_PICTURES_SKIP
    GTEST_SKIP() << "the shops draw gun models: " << GAME_GUN_PICTURES_SKIP;
#endif
    const std::vector<std::string> scenes = rt().scenes.buildScenes();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& name : scenes) {
        load(name);
        step(2);
        renderer_.drawFrame(rt());
        EXPECT_GT(renderer_.stats().images + renderer_.stats().texts, 0) << name;
        if (std::getenv("RENDER_TEST_PNG")) {
            renderer_.readPixels(pixels_);
            const std::string file = std::string(std::getenv("RENDER_TEST_PNG")) + "/scene-" + name + ".png";
            stbi_write_png(file.c_str(), kWidth, kHeight, 4, pixels_.data(), kWidth * 4);
        }
    }
}

std::string pathOf(const GameObject* go) {
    std::string path = go->name();
    for (const Transform* t = go->transform().parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

// Every text of every build scene, its hidden panels switched on too, fits its box on each
// screen shape: the canvas only grows, so what fits the reference layout fits them all.
TEST_F(RendererTest, EveryBuildSceneFitsItsTextsInTheirBoxesOnEachScreenShape) {
#ifdef GAME_GUN_PICTURES_SKIP
    GTEST_SKIP() << "the shops draw gun models: " << GAME_GUN_PICTURES_SKIP;
#endif
    const std::vector<std::string> scenes = rt().scenes.buildScenes();
    for (const auto& [w, h] : {std::pair{1280, 720}, {2340, 1080}, {2048, 1536}, {720, 1280}}) {
        rt().resizeScreen(w, h);
        renderer_.resize(w, h);
        for (const std::string& name : scenes) {
            load(name);
            std::vector<GameObject*> hidden;
            std::function<void(Transform&)> walk = [&](Transform& t) {
                if (!t.gameObject()->activeSelf()) hidden.push_back(t.gameObject());
                for (int i = 0; i < t.childCount(); ++i) walk(*t.GetChild(i));
            };
            for (Transform* root : rt().world.roots()) walk(*root);
            for (GameObject* go : hidden) go->SetActive(true);
            step(1);
            renderer_.drawFrame(rt());
            const front::RenderStats& s = renderer_.stats();
            EXPECT_GT(s.texts, 0) << name;
            EXPECT_EQ(s.textsOverflowing, 0) << name << " at " << w << "x" << h << ": "
                                             << (s.firstOverflowing ? pathOf(s.firstOverflowing) : "") << " runs out of its box";
        }
    }
}

TEST_F(RendererTest, BannersAndAFullScreenAdAreDrawnFromTheNetworksState) {
    adsdk::AdsConfig config = adNetworks().config();
    config.banner = {0, 1};
    config.interstitial.latency = 0;
    config.interstitial.fillRate = 1;
    adNetworks().configure(config, 1);
    adNetworks().initializeMobileAds("app");
    const uint64_t banner = adNetworks().createBanner("unit", MobileAds::AdSize::Banner, MobileAds::AdPosition::BottomRight);
    adNetworks().loadBanner(banner);
    step(3);
    draw();
    EXPECT_EQ(renderer_.stats().banners, 1);
    // 320 x 50 canvas pixels in the bottom-right corner: a light box there, the sky elsewhere.
    const Rgb inBanner = atCanvas(1270, 10);
    EXPECT_GT(inBanner.r + inBanner.g + inBanner.b, 600);
    const Rgb leftOfIt = atCanvas(900, 10);
    EXPECT_LT(leftOfIt.r + leftOfIt.g + leftOfIt.b, 600);

    const uint64_t ad = adNetworks().createInterstitial("unit");
    adNetworks().loadInterstitial(ad);
    step(3);
    ASSERT_TRUE(adNetworks().interstitialLoaded(ad));
    adNetworks().showInterstitial(ad);
    step();
    ASSERT_TRUE(adNetworks().overlay().has_value());
    draw();
    EXPECT_TRUE(renderer_.stats().fullScreenAd);
    const Rgb corner = atCanvas(20, 20);
    EXPECT_LT(corner.r + corner.g + corner.b, 60) << "the ad covers the frame";
}

TEST_F(RendererTest, ResizeScalesTheCanvasToTheNewFramebuffer) {
    Image* full = uiRect("Left Half", {320, 360}, {640, 720})->AddComponent<Image>();
    full->color = {1, 0, 1, 1};
    step();
    renderer_.resize(160, 90);
    draw();
    EXPECT_EQ(renderer_.width(), 160);
    EXPECT_TRUE(near(at(40, 45), {1, 0, 1, 1}));
    EXPECT_FALSE(near(at(120, 45), {1, 0, 1, 1}));
}

// An enemy of the kit for the radar: only its faction matters here.
struct RadarNpc : NPC {
    void StartSpawn() override {}
};

// Enemies at known offsets from the player: each blip lands where its ground-plane offset
// puts it in the player's frame, heading up, in its faction's colour, and turns with the
// player. Beyond the range, none; switched off, no scope at all.
TEST_F(RendererTest, RadarBlipsSitAtTheirOffsetsTurnWithThePlayerAndVanishWhenSwitchedOff) {
    const Material* sky = rt().assets.addMaterial("testSky", {0.1f, 0.2f, 0.9f, 1});
    rt().scenes.setSky(sky);
    GameObject* player = make("Player");
    player->transform().setPosition({10, 1, -5});
    auto enemy = [&](const char* name, Vector3 offset, int faction) {
        GameObject* go = make(name);
        go->setTag("Enemy");
        go->transform().setPosition(player->transform().position() + offset);
        go->AddComponent<RadarNpc>()->factionNum = faction;
    };
    enemy("Ahead", {0, 2, 30}, 2);   // half the range in front (+Z), a little higher
    enemy("Right", {45, 0, 0}, 1);   // three quarters of it to the right (+X)
    enemy("Behind", {0, 0, -61}, 2); // just out of range
    // A 400-pixel scope at the canvas centre: 100 framebuffer pixels across.
    GameObject* scope = uiRect("Radar", {640, 360}, {400, 400});
    auto* radar = scope->AddComponent<Radar>();
    radar->center = &player->transform();
    radar->range = 60;
    const Color red = rt().assets.material("faction2")->color, blue = rt().assets.material("faction1")->color;
    const front::RadarBox box{110, 40, 210, 140};
    // Framebuffer pixel of a blip at (right, ahead) fractions of the range.
    auto pixel = [&](float right, float ahead) {
        const front::RadarPoint p = front::radarPoint(box, {right, ahead, {}});
        return at(static_cast<int>(p.x), static_cast<int>(p.y));
    };

    step();
    draw();
    EXPECT_EQ(renderer_.stats().radars, 1);
    EXPECT_EQ(renderer_.stats().radarBlips, 2) << "the one out of range is left out";
    EXPECT_TRUE(near(pixel(0, 0.5f), red, 6)) << "in front: above the centre";
    EXPECT_TRUE(near(pixel(0.75f, 0), blue, 6)) << "to the right: right of the centre";
    EXPECT_FALSE(near(pixel(0, -0.5f), red, 40)) << "nothing below";

    // Facing +X: the one on +X is ahead now, the one on +Z to the left.
    player->transform().setEulerAngles({0, 90, 0});
    step();
    draw();
    EXPECT_TRUE(near(pixel(0, 0.75f), blue, 6)) << "turned: the right one is ahead";
    EXPECT_TRUE(near(pixel(-0.5f, 0), red, 6)) << "turned: the front one is left";
    EXPECT_FALSE(near(pixel(0, 0.5f), red, 40));

    // Switched off as the controller suspends play: no blip and no scope, only the sky.
    radar->setEnabled(false);
    step();
    draw();
    EXPECT_EQ(renderer_.stats().radars, 0);
    EXPECT_TRUE(near(pixel(0, 0.75f), sky->color));
    EXPECT_TRUE(near(pixel(0, 0), sky->color)) << "no player arrow either";
}

// The crosshair is four ticks around an open centre gap; the pause button two bars on a plate.
TEST_F(RendererTest, CrosshairAndPauseSpritesDrawTheirShapes) {
    const Material* sky = rt().assets.addMaterial("testSky", {0.1f, 0.2f, 0.9f, 1});
    rt().scenes.setSky(sky);
    Image* cross = uiRect("Crosshair", {400, 360}, {200, 200})->AddComponent<Image>();
    cross->sprite = "crosshair";
    // Without its art the pause sprite is the shape the renderer draws.
    Image* pause = uiRect("pausebtn", {900, 360}, {320, 320})->AddComponent<Image>();
    pause->sprite = "pause";
    front::RendererDef noArt;
    noArt.spriteDir = tempDir() + "/none";
    front::Renderer shapes(noArt);
    ASSERT_TRUE(shapes.create(kWidth, kHeight));
    step();
    draw(shapes);
    const Color white = Color::white();
    // Gap 0.14 of the size, ticks 0.3 long beyond it.
    EXPECT_TRUE(near(atCanvas(400 + 200 * 0.3f, 360), white, 8)) << "right tick";
    EXPECT_TRUE(near(atCanvas(400, 360 + 200 * 0.3f), white, 8)) << "top tick";
    EXPECT_TRUE(near(atCanvas(400 - 200 * 0.08f, 360), sky->color, 8)) << "the gap";
    EXPECT_TRUE(near(atCanvas(400 + 200 * 0.3f, 360 + 200 * 0.3f), sky->color, 8)) << "between ticks";
    // Bars 0.14 wide at 0.09 either side of the middle; the plate between them.
    EXPECT_TRUE(near(atCanvas(900 - 320 * 0.16f, 360), white, 8)) << "left bar";
    EXPECT_TRUE(near(atCanvas(900 + 320 * 0.16f, 360), white, 8)) << "right bar";
    const Rgb plate = atCanvas(900, 360);
    EXPECT_LT(plate.r + plate.g + plate.b, 200) << "the dark plate between the bars";
}

// A sprite the content has art for is drawn from it, its colour's alpha fading it; a name
// without art keeps its shape, and a file that does not decode is skipped with a warning.
// A Button's plain image is a rounded face on a darker lip; a plain image elsewhere is only
// rounded. Held, the face darkens and sinks, only while the finger is over the button.
TEST_F(RendererTest, ButtonsAreRoundedAndSinkWhileTheFingerHoldsThem) {
    renderer_.resize(1280, 720);  // framebuffer pixels are canvas pixels, y flipped
    const Material* sky = rt().assets.addMaterial("testSky", {0.1f, 0.2f, 0.9f, 1});
    rt().scenes.setSky(sky);
    const Color amber{0.86f, 0.55f, 0.16f, 1};
    GameObject* go = uiRect("play", {400, 360}, {320, 100});
    go->AddComponent<Image>()->color = amber;
    go->AddComponent<Button>();
    uiRect("plate", {900, 360}, {320, 100})->AddComponent<Image>()->color = amber;
    step();
    auto px = [&](float x, float y) { return at(static_cast<int>(x), static_cast<int>(720 - y)); };
    auto sum = [](Rgb p) { return p.r + p.g + p.b; };
    draw();
    EXPECT_EQ(renderer_.stats().buttons, 1);
    EXPECT_EQ(renderer_.stats().pressedButtons, 0);
    EXPECT_TRUE(near(px(400, 370), amber)) << "the face in the scene's colour";
    EXPECT_TRUE(near(px(241, 409), Color(0.1f, 0.2f, 0.9f, 1))) << "a rounded corner shows the sky";
    EXPECT_TRUE(near(px(741, 409), Color(0.1f, 0.2f, 0.9f, 1))) << "a panel rounds its corners too...";
    EXPECT_TRUE(near(px(900, 311), amber)) << "...but has no lip";
    const Rgb lip = px(400, 311);
    EXPECT_LT(sum(lip), sum(px(400, 370)) * 0.7) << "a darker lip along the bottom";

    down({400, 360});
    draw();
    EXPECT_EQ(renderer_.stats().pressedButtons, 1);
    const Rgb held = px(400, 350);
    EXPECT_LT(sum(held), sum(px(900, 350)) * 0.8) << "held: darker";
    EXPECT_GT(sum(held), 0);
    EXPECT_LT(sum(px(400, 406)), sum(held)) << "the face sank below its top edge";

    moveTo({400, 500});  // off the button, still held: a release now would not click
    draw();
    EXPECT_EQ(renderer_.stats().pressedButtons, 0);
    EXPECT_TRUE(near(px(400, 370), amber));
    moveTo({420, 380});
    draw();
    EXPECT_EQ(renderer_.stats().pressedButtons, 1) << "back over it";
    up({420, 380});
    draw();
    EXPECT_EQ(renderer_.stats().pressedButtons, 0);
    EXPECT_TRUE(near(px(400, 370), amber));

    go->GetComponent<Button>()->interactable = false;  // a press that cannot click shows none
    down({400, 360});
    draw();
    EXPECT_EQ(renderer_.stats().pressedButtons, 0);
}

// A loading bar (a slider that takes no input) fills without a knob; a live slider's knob
// lies on its bar at either end, and a press on the knob's drawn centre keeps the value.
TEST_F(RendererTest, SliderKnobsLieOnTheBarAndTakeAPressOnTheirCentre) {
    renderer_.resize(1280, 720);
    const Material* sky = rt().assets.addMaterial("testSky", {0, 0, 0, 1});
    rt().scenes.setSky(sky);
    GameObject* barObject = uiRect("bar", {640, 600}, {800, 28});
    auto* bar = barObject->AddComponent<Slider>();
    bar->interactable = false;
    bar->storedValue = 1;
    GameObject* liveObject = uiRect("live", {640, 200}, {360, 30});
    liveObject->AddComponent<Image>()->color = Color(0.3f, 0.32f, 0.38f, 1);
    auto* live = liveObject->AddComponent<Slider>();
    live->minValue = 0.2f;
    live->maxValue = 1;
    auto px = [&](float x, float y) { return at(static_cast<int>(x), static_cast<int>(720 - y)); };
    auto knobWhite = [](Rgb p) { return p.r > 220 && p.g > 220 && p.b > 220; };
    step();
    draw();
    EXPECT_FALSE(knobWhite(px(1040, 600))) << "no knob at the bar's end";
    EXPECT_FALSE(knobWhite(px(1040, 616))) << "nor over it";
    EXPECT_GT(px(1030, 600).b, 150) << "the bar filled to its end";

    for (float v : {1.0f, 0.6f, 0.2f}) {
        live->setValue(v);
        step();
        draw();
        float from = 0, to = 0;
        live->knobSpan(&from, &to);
        const float x = from + (to - from) * (v - 0.2f) / 0.8f;
        EXPECT_TRUE(knobWhite(px(x, 200))) << v << ": the knob's centre";
        down({x, 200});
        up({x, 200});
        EXPECT_NEAR(live->value(), v, 0.005f) << "a press on the knob's centre keeps " << v;
    }
}

// Small labels keep whole strokes: down the stem of an "I" every row carries about the same
// ink, at every size a phone's canvas may scale a label to, so no glyph breaks up.
// A label is drawn from the font atlas nearest its size: shrunk to under half of it, as a
// 7 px label once was from an 18 px atlas, the texture filtering breaks its strokes up
// ("5000" read "3000"). The sizes a phone's canvas scales labels to, 7 to 80 px.
TEST_F(RendererTest, LabelsAreDrawnFromAFontAtlasNearTheirSize) {
    renderer_.resize(1280, 720);
    Text* label = uiRect("label", {640, 360}, {1200, 200})->AddComponent<Text>();
    label->text = "Shotgun 5000";
    for (int size : {7, 9, 11, 13, 16, 19, 23, 28, 33, 40, 52, 64, 80}) {
        label->fontSize = size;
        step();
        draw();
        EXPECT_GE(renderer_.stats().textScaleMin, 0.8f) << size << " px";
        EXPECT_LE(renderer_.stats().textScaleMax, 1.26f) << size << " px";
    }
}

TEST_F(RendererTest, SpriteArtIsFadedByTheImageColourAndNamesWithoutArtKeepTheirShape) {
    const Material* sky = rt().assets.addMaterial("testSky", {0.1f, 0.2f, 0.9f, 1});
    rt().scenes.setSky(sky);
    const Vector2 size{240, 240};
    Image* solid = uiRect("solid", {200, 360}, size)->AddComponent<Image>();
    Image* faded = uiRect("faded", {600, 360}, size)->AddComponent<Image>();
    Image* none = uiRect("none", {1000, 360}, size)->AddComponent<Image>();
    solid->sprite = faded->sprite = "jump";
    faded->color = Color(1, 1, 1, 0.3f);
    none->sprite = "nosuchart";
    step();
    draw();
    EXPECT_EQ(renderer_.stats().images, 3);
    EXPECT_EQ(renderer_.stats().sprites, 2);
    const Rgb skyPx = atCanvas(400, 600);
    auto change = [&](Vector2 c) {
        long sum = 0;
        for (float y = c.y - size.y / 2; y < c.y + size.y / 2; y += 4) {
            for (float x = c.x - size.x / 2; x < c.x + size.x / 2; x += 4) {
                const Rgb p = atCanvas(x, y);
                sum += std::abs(p.r - skyPx.r) + std::abs(p.g - skyPx.g) + std::abs(p.b - skyPx.b);
            }
        }
        return sum;
    };
    EXPECT_GT(change({200, 360}), 0);
    EXPECT_LT(change({600, 360}), change({200, 360}) / 2) << "alpha 0.3 changes the scene less";
    EXPECT_TRUE(near(atCanvas(1000, 360), Color::white(), 8)) << "no art: a white disc";

    const std::string dir = tempDir() + "/sprites";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/jump.png") << "not a png";
    front::RendererDef def;
    def.spriteDir = dir;
    front::Renderer broken(def);
    ASSERT_TRUE(broken.create(kWidth, kHeight));
    draw(broken);
    EXPECT_EQ(broken.stats().sprites, 0);
    bool warned = false;
    for (const auto& line : rt().log.lines()) warned |= line.text.find("jump.png") != std::string::npos;
    EXPECT_TRUE(warned) << "the broken file is named";
}

// In a level the crosshair's ticks start where the weapon in hand may put its shot: the
// spread cone's edge through the camera's field of view, so a wider spread opens them.
TEST_F(RendererTest, TheCrosshairOpensWithTheSpreadOfTheWeaponInHand) {
    renderer_.resize(1280, 720);
    load("lv-1");
    step(60);
    PlayerWeapons* pw = Camera::main()->gameObject()->GetComponentInChildren<PlayerWeapons>();
    ASSERT_TRUE(pw && pw->current());
    const float half = std::tan(Camera::main()->fieldOfView * Mathf::Deg2Rad / 2);
    auto bright = [&](float x) {
        const Rgb p = at(640 + static_cast<int>(x), 360);
        return p.r > 200 && p.g > 200 && p.b > 200;
    };
    auto gapFor = [&](float degrees) { return std::tan(degrees * Mathf::Deg2Rad) / half * 360; };
    for (float spread : {2.0f, 8.0f}) {
        SCOPED_TRACE(spread);
        pw->current()->spread = pw->current()->moveSpread = spread;
        draw();
        ASSERT_FLOAT_EQ(pw->currentSpread(), spread);
        const float gap = gapFor(spread);
        EXPECT_FALSE(bright(gap - 4)) << "inside the gap";
        EXPECT_TRUE(bright(gap + 6)) << "on the right tick";
    }
}

// The fight's feedback: rounds and the labelled enemy counter in the level's HUD, hit and
// kill markers round the centre, and the red edge and arrows when hurt, each fading.
class FightFeedbackTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped()) return;
        renderer_.resize(1280, 720);
        load("lv-1");
        step(60);  // the weapon in hand is ready
        weapons_ = Camera::main()->gameObject()->GetComponentInChildren<PlayerWeapons>();
        ASSERT_TRUE(weapons_ && weapons_->current());
    }
    Transform& eye() const { return Camera::main()->transform(); }
    // The view's forward along the ground, turned by `degrees` to the right.
    Vector3 flatAhead(float degrees) const {
        Vector3 f = eye().forward();
        f.y = 0;
        return Quaternion::Euler(0, degrees, 0) * f.normalized();
    }
    // Framebuffer pixels (1280 x 720 here).
    Rgb px(int x, int y) const { return at(x, y); }
    PlayerWeapons* weapons_ = nullptr;
};

TEST_F(FightFeedbackTest, RoundsAndTheEnemyCounterAreLabelledAndFollowTheWeapon) {
    draw();
    EXPECT_EQ(renderer_.stats().ammoCounters, 1);
    EXPECT_EQ(renderer_.stats().enemyLabels, 1);
    // The counter's own text and the label beside it, left of the text's centre.
    const long labelInk = [&] {
        long sum = 0;
        for (int y = 16; y < 40; ++y)
            for (int x = 540; x < 600; ++x) sum += px(x, y).r > 170 && px(x, y).g > 170;
        return sum;
    }();
    EXPECT_GT(labelInk, 20) << "no label left of the counter";
    // The rounds' box under the Fire button: a light count on a dark plate.
    auto ink = [&] {
        long sum = 0;
        for (int y = 720 - 110; y < 720 - 50; ++y)
            for (int x = 1080; x < 1250; ++x) sum += px(x, y).r > 200 && px(x, y).g > 200 && px(x, y).b > 200;
        return sum;
    };
    const long full = ink();
    EXPECT_GT(full, 30);
    // An empty magazine turns the count red.
    weapons_->current()->bulletsLeft = 0;
    weapons_->current()->ammo = 0;
    draw();
    long red = 0;
    for (int y = 720 - 80; y < 720 - 45; ++y)
        for (int x = 1080; x < 1250; ++x) red += px(x, y).r > 200 && px(x, y).g < 130;
    EXPECT_GT(red, 10);
    // Behind a panel (the HUD groups off) the rounds go with the crosshair.
    GameObject* g55 = GameObject::Find("Canvas/G55");
    ASSERT_NE(g55, nullptr);
    g55->SetActive(false);
    draw();
    EXPECT_EQ(renderer_.stats().ammoCounters, 0);
}

TEST_F(FightFeedbackTest, AHitShowsAMarkerAndAKillALongerRedOneBothFading) {
    GameObject* target = make("Target");
    target->setLayer(LayerMask::kEnemies);
    target->transform().setPosition(eye().position() + eye().forward() * 4);
    target->transform().setRotation(eye().rotation());
    target->AddComponent<BoxCollider>()->size = {2, 2, 0.5f};
    auto* receiver = target->AddComponent<DamageReceiver>();
    receiver->hitPoints = weapons_->current()->damage * 1.5f;  // two shots
    step();
    draw();
    EXPECT_EQ(renderer_.stats().hitMarkers + renderer_.stats().killMarkers, 0);
    // The marker's ticks sit on the diagonals round the centre.
    auto tick = [&] { return px(640 + 11, 360 + 11); };

    ASSERT_EQ(weapons_->PullTrigger(), PlayerWeapons::Fire::Fired);
    draw();
    EXPECT_EQ(renderer_.stats().hitMarkers, 1);
    EXPECT_EQ(renderer_.stats().killMarkers, 0);
    EXPECT_GT(tick().r + tick().g + tick().b, 600) << "a white tick";
    step(20);  // a third of a second
    draw();
    EXPECT_EQ(renderer_.stats().hitMarkers, 0) << "faded";

    ASSERT_EQ(weapons_->PullTrigger(), PlayerWeapons::Fire::Fired);
    ASSERT_TRUE(receiver->dead());
    draw();
    EXPECT_EQ(renderer_.stats().killMarkers, 1);
    EXPECT_EQ(renderer_.stats().hitMarkers, 0);
    const Rgb k = px(640 + 16, 360 + 16);
    EXPECT_TRUE(k.r > 200 && k.g < 120) << k.r << "," << k.g << "," << k.b;
    step(20);  // still there, the target's object already gone
    draw();
    EXPECT_EQ(renderer_.stats().killMarkers, 1);
    step(20);
    draw();
    EXPECT_EQ(renderer_.stats().killMarkers, 0);

    // A shot into the ground shows no marker.
    step(30);
    eye().setEulerAngles({70, eye().eulerAngles().y, 0});
    ASSERT_EQ(weapons_->PullTrigger(), PlayerWeapons::Fire::Fired);
    draw();
    EXPECT_EQ(renderer_.stats().hitMarkers + renderer_.stats().killMarkers, 0);
}

TEST_F(FightFeedbackTest, HurtShowsARedEdgeAndAnArrowTowardTheShooterThatFade) {
    const Vector3 body = GameObject::FindWithTag("Player")->transform().position();
    // Pixels the hurt frame made strongly red that were not before.
    std::vector<uint8_t> before;
    auto redNow = [&](int x, int y) {
        const Rgb p = px(x, y);
        const std::size_t i = (static_cast<std::size_t>(y) * 1280 + x) * 4;
        const bool was = before[i] > 200 && before[i + 1] < 90;
        return p.r > 200 && p.g < 90 && p.b < 80 && !was;
    };
    for (float bearing : {0.0f, 45.0f, 90.0f, -90.0f, 160.0f, -120.0f}) {
        SCOPED_TRACE(bearing);
        auto* gun = make("Shooter")->AddComponent<NPCAttack>();
        gun->transform().setPosition(body + flatAhead(bearing) * 3 + Vector3(0, 0.2f, 0));
        gun->burstShots = 1;
        gun->inaccuracy = 0;
        step();
        draw();
        before = pixels_;
        EXPECT_FALSE(renderer_.stats().hurtEdge);
        EXPECT_EQ(renderer_.stats().hurtArrows, 0);
        gun->SetAimPoint(body);
        ASSERT_EQ(gun->Fire(), NPCAttack::FireResult::Started);
        ASSERT_TRUE(gun->lastShot().hitPlayer);
        draw();
        EXPECT_TRUE(renderer_.stats().hurtEdge);
        EXPECT_EQ(renderer_.stats().hurtArrows, 1);
        // The arrow: red pixels in a ring round the centre; their mean direction.
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 160; y < 560; ++y) {
            for (int x = 440; x < 840; ++x) {
                const float r = std::hypot(x - 640.0f, y - 360.0f);
                if (r < 130 || r > 200 || !redNow(x, y)) continue;
                sx += x - 640.0;
                sy += y - 360.0;
                ++n;
            }
        }
        ASSERT_GT(n, 50) << "no arrow";
        // Screen up is ahead, right is right.
        const double drawn = std::atan2(sx, -sy) * 180 / M_PI;
        double off = std::fmod(drawn - bearing + 540.0, 360.0) - 180.0;
        EXPECT_LT(std::fabs(off), 30) << "drawn at " << drawn;
        // The edge: red on the side of the screen, not in the middle.
        EXPECT_TRUE(redNow(2, 360) || px(2, 360).r > px(2, 360).g + 60);
        step(45);  // the edge fades first...
        draw();
        EXPECT_FALSE(renderer_.stats().hurtEdge);
        EXPECT_EQ(renderer_.stats().hurtArrows, 1);
        step(35);  // ...then the arrow
        draw();
        EXPECT_EQ(renderer_.stats().hurtArrows, 0);
        gun->gameObject()->SetActive(false);
    }
}

// Low health pulses red at the screen's edges, stronger the lower; none from half health up
// or when dead. Redness is measured against the same view at full health.
TEST_F(FightFeedbackTest, LowHealthPulsesRedAtTheEdgesStrongerTheLower) {
    auto* health = GameObject::FindWithTag("Player")->GetComponent<PlayerHealth>();
    ASSERT_NE(health, nullptr);
    auto redness = [&] { return (px(2, 360).r - px(2, 360).g) + (px(640, 2).r - px(640, 2).g); };
    auto centreRed = [&] { return px(640, 300).r > px(640, 300).g + 60; };
    draw();
    const int calm = redness();
    EXPECT_EQ(renderer_.stats().lowHealthPulse, 0);
    // Draws frame after frame until the pulse is past (bright) or below (dim) `level`.
    auto until = [&](bool bright, float level) {
        for (int i = 0; i < 90; ++i) {
            step();
            draw();
            const float p = renderer_.stats().lowHealthPulse;
            if (bright ? p >= level : p <= level) return true;
        }
        return false;
    };
    struct Case {
        float hitPoints;
        bool pulses;
    };
    const Case cases[] = {{100, false}, {50, false}, {26, false}, {20, true}, {10, true}};
    int lastBright = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hitPoints);
        health->hitPoints = c.hitPoints;
        if (!c.pulses) {
            for (int i = 0; i < 60; ++i) {  // a whole period
                step();
                draw();
                ASSERT_EQ(renderer_.stats().lowHealthPulse, 0);
            }
            EXPECT_LT(std::abs(redness() - calm), 30);
            continue;
        }
        ASSERT_TRUE(until(true, 0.97f)) << "no bright phase";
        const int bright = redness();
        EXPECT_GT(bright, calm + 80) << "no red edge";
        EXPECT_FALSE(centreRed());
        EXPECT_GT(bright, lastBright) << "not stronger than at more health";
        lastBright = bright;
        ASSERT_TRUE(until(false, 0.35f)) << "no dim phase";
        EXPECT_LT(redness(), bright - 40) << "does not pulse";
    }
    health->ApplyDamage(1000);
    for (int i = 0; i < 60; ++i) {
        step();
        draw();
        ASSERT_EQ(renderer_.stats().lowHealthPulse, 0) << "dead";
    }
}

// On death the drawn view sinks and rolls over 0.8 s and holds, never nearer the feet than
// a floor gap; the game's camera stays where the game put it.
TEST_F(FightFeedbackTest, DeathSinksAndRollsTheDrawnViewOnly) {
    struct Case {
        float eyeAboveFeet;  // 0: where the level puts it
        const char* what;
    };
    for (const Case c : {Case{0, "standing"}, Case{0.8f, "low eye: held at the floor gap"}}) {
        SCOPED_TRACE(c.what);
        GameObject* player = GameObject::FindWithTag("Player");
        auto* health = player->GetComponent<PlayerHealth>();
        auto* body = player->GetComponent<CharacterController>();
        ASSERT_TRUE(health && body);
        auto feet = [&] { return player->transform().position().y + body->center.y - body->height / 2; };
        // Draws, checking the drawing left the camera alone; the eye height and roll drawn.
        auto view = [&] {
            if (c.eyeAboveFeet > 0) {
                Vector3 p = eye().position();
                p.y = feet() + c.eyeAboveFeet;
                eye().setPosition(p);
            }
            const Vector3 before = eye().position();
            draw();
            EXPECT_EQ(eye().position().y, before.y);
            return std::pair{renderer_.stats().viewEyeHeight, renderer_.stats().viewRollDegrees};
        };
        const auto [alive, aliveRoll] = view();
        EXPECT_NEAR(alive, eye().position().y, 1e-4f);
        EXPECT_NEAR(aliveRoll, 0, 0.01f);
        const float held = std::max(alive - 1.2f, feet() + 0.25f);

        health->ApplyDamage(1000);
        ASSERT_TRUE(health->dead());
        view();
        step(24);  // 0.4 s: on its way
        const auto [mid, midRoll] = view();
        EXPECT_NEAR(mid, std::max(alive - 0.6f, held), 0.15f);
        EXPECT_NEAR(std::fabs(midRoll), 20, 8);
        step(36);  // 1 s: there, and held
        for (int i = 0; i < 2; ++i) {
            const auto [end, endRoll] = view();
            EXPECT_NEAR(end, held, 0.03f);
            EXPECT_NEAR(std::fabs(endRoll), 40, 0.5f);
            step(30);
        }
        EXPECT_EQ(renderer_.stats().viewModelParts, 0) << "the gun shows on a dead player";
        load("lv-1");
        step(60);
    }
}

// Scene data (no GL needed): primitives and mesh assets load, unknown names are refused
// with one line naming file, object, component and field.
using MeshRendererScene = EngineTest;

TEST_F(MeshRendererScene, UnknownMeshOrMaterialIsRefusedNamingFileObjectAndField) {
    rt().assets.addMesh("ramp", {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}, {0, 1, 2});
    auto scene = [](const std::string& fields) {
        return R"({"objects": [{"name": "Level", "children": [{"name": "Wall", "position": [0, 0, 5],
            "components": [{"type": "MeshRenderer", "fields": )" + fields + "}]}]}]}";
    };
    struct Case {
        std::string fields;
        const char* field;  // refused in this field, or null when it loads
    };
    const Case cases[] = {
        {R"({"mesh": "capsule", "material": "rock", "static": true})", nullptr},
        {R"({"mesh": "ramp"})", nullptr},
        {R"({"mesh": "cone"})", "mesh"},
        {R"({"mesh": "box", "material": "plaid"})", "material"},
        {R"({"mesh": "box", "static": 1})", "static"},
    };
    for (const Case& c : cases) {
        engine::SceneDesc desc;
        std::string error;
        const bool ok = engine::SceneLoader::parseText("scenes/Test.json", scene(c.fields), rt().assets, desc, &error) &&
                        engine::checkFieldLimits(desc, &error);
        EXPECT_EQ(ok, c.field == nullptr) << c.fields << ": " << error;
        if (!c.field) continue;
        EXPECT_THAT(error, HasSubstr("scenes/Test.json"));
        EXPECT_THAT(error, HasSubstr("\"Level/Wall\""));
        EXPECT_THAT(error, HasSubstr("\"MeshRenderer\""));
        EXPECT_THAT(error, HasSubstr("field \"" + std::string(c.field) + "\""));
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace fronttest
