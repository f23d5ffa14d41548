// A level of each environment in the real window with its enemies in view: the player turns
// towards an enemy a ray from its eye reaches, and the screenshot shows the enemy's faction
// colour where the camera projects it, the sky where rays from the eye meet nothing and the
// ground where they meet it. Then an enemy that attacks the player, drawn in its shooting pose.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "front/renderer.h"
#include "front/view_model.h"
#include "front/world_textures.h"
#include "levels/level_selection.h"
#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/render.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using nlohmann::json;

std::string str(Vector3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

struct Environment {
    const char* statics;  // the level selection's class-wide field of the mode
    int32_t* mode;        // the same field in this process, for the level's data
    int level;
    const char* root;     // the mode's environment root, whose sun lights it
};

const front::RendererDef kLight{};  // the window's fog is the renderer's default
front::SunLight gSun;                // the sun of the environment entered

float toLinear(float c) { return c * c; }  // the renderer's gamma 2
float toDisplay(float c) { return std::sqrt(std::clamp(c, 0.0f, 1.0f)); }
// A surface in that material as the renderer lights it with the mode's sun (the game runs at
// low quality here: no shadow), its ambient from the sky and the ground as `normal` looks up
// or down, fogged towards the sky's horizon by `fog` (0..1); in linear light, the table's
// colours being display values. A textured material is its tint on average.
Color shade(Color m, Vector3 normal, float fog, Color sky) {
    const float facing = std::max(0.0f, Vector3::Dot(normal, -gSun.direction.normalized()));
    const float up = 0.5f + 0.5f * normal.y;
    auto one = [&](float c, float ground, float skyAmbient, float sun, float s) {
        const float lit = toLinear(c) * (toLinear(ground + (skyAmbient - ground) * up) + facing * toLinear(sun));
        return toDisplay(lit + (toLinear(s) - lit) * fog);
    };
    return Color(one(m.r, gSun.groundAmbient.r, gSun.skyAmbient.r, gSun.color.r, sky.r),
                 one(m.g, gSun.groundAmbient.g, gSun.skyAmbient.g, gSun.color.g, sky.g),
                 one(m.b, gSun.groundAmbient.b, gSun.skyAmbient.b, gSun.color.b, sky.b), 1);
}
float fogAt(float distance) {
    return std::clamp((distance - kLight.fogStart) / (kLight.fogEnd - kLight.fogStart), 0.0f, 1.0f);
}
bool near(const uint8_t* px, Color c, int tolerance) {
    return std::abs(px[0] - c.r * 255) <= tolerance && std::abs(px[1] - c.g * 255) <= tolerance &&
           std::abs(px[2] - c.b * 255) <= tolerance;
}
bool nearTextured(const uint8_t* px, Color c) {
    const float want[3] = {c.r * 255, c.g * 255, c.b * 255};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(px[i] - want[i]) > 8 + want[i] / 3) return false;
    }
    return true;
}
// Some face of a box in that material, unfogged (the enemies stand well inside the fog's start):
// the faces of a turned box look up or down by any share, and meet the sun by any.
bool litIn(const uint8_t* px, Color material) {
    const Vector3 towardsSun = -gSun.direction.normalized();
    for (int h = 0; h <= 8; ++h) {
        // A normal `h` eighths of the way from straight down to straight up, then turned
        // about the vertical to meet the sun at every angle it can.
        const float y = -1 + h / 4.0f;
        const float side = std::sqrt(std::max(0.0f, 1 - y * y));
        const Vector3 flat = Vector3(towardsSun.x, 0, towardsSun.z).normalized();
        for (int i = 0; i <= 20; ++i) {
            const float a = 3.14159265f * i / 20;
            const Vector3 across = Vector3(-flat.z, 0, flat.x);
            const Vector3 n = Vector3(0, y, 0) + (flat * std::cos(a) + across * std::sin(a)) * side;
            if (near(px, shade(material, n, 0, Color()), 5)) return true;
        }
    }
    return false;
}
// Pixels lit in that material within `radius` of a point.
int countLit(const Picture& p, Vector2 at, int radius, Color material) {
    int n = 0;
    for (int y = static_cast<int>(at.y) - radius; y <= static_cast<int>(at.y) + radius; ++y) {
        for (int x = static_cast<int>(at.x) - radius; x <= static_cast<int>(at.x) + radius; ++x) {
            if (x >= 0 && y >= 0 && x < p.width && y < p.height && litIn(p.at(x, y), material)) ++n;
        }
    }
    return n;
}

class LevelWindowTest : public WindowTest {
protected:
    // Starts the game and plays that level, chosen as the level selection chooses it; loads
    // the same level here for its data (materials, the HUD's rectangles, the camera's view).
    void enter(const Environment& env) {
        window_.clear();
        // Low quality: no shadow falls on what the probes predict, and no edge is blended.
        startGame({"--quality", "low", "--prefs", file("game-" + std::to_string(env.level) + ".sqlite3")});
        gSun = sunOf(env.root);
        json set = {{"LevelSelection.Gareen", 0}, {"LevelSelection.snow", 0}, {"LevelSelection.desert", 0}};
        set[env.statics] = env.level;
        ASSERT_EQ(ask(json{{"op", "statics"}, {"set", set}}.dump())["ok"], true);
        const std::string scene = "lv-" + std::to_string(env.level);
        ASSERT_EQ(ask(json{{"op", "load"}, {"scene", scene}}.dump())["scene"], scene);
        ASSERT_TRUE(waitForNoAd(8)) << ask(R"({"op":"ads"})");
        wait(0.3);

        *env.mode = env.level;
        load(scene);
        *env.mode = 0;
        step(2);
        const Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        fieldOfView_ = cam->fieldOfView;
        hud_.clear();
        for (Transform* root : rt().world.roots()) {
            for (Image* image : root->gameObject()->GetComponentsInChildren<Image>()) {
                if (image->enabled() && image->color.a > 0.02f) hud_.push_back(image->GetComponent<RectTransform>()->screenRect());
            }
            for (Text* text : root->gameObject()->GetComponentsInChildren<Text>()) {
                if (text->enabled() && !text->text.empty()) hud_.push_back(text->GetComponent<RectTransform>()->screenRect());
            }
            for (Radar* radar : root->gameObject()->GetComponentsInChildren<Radar>()) {
                if (const auto* rect = radar->GetComponent<RectTransform>()) hud_.push_back(rect->screenRect());
            }
        }
        // The gun in the player's hands is drawn in camera space with a field of view of its
        // own: wherever the camera looks it covers the same pixels, give or take the head bob.
        front::ViewModelInput hands;
        hands.shape = front::viewModelShapeOf(ask(R"({"op":"player"})").value("weapon", 0));
        front::ViewModel gun;
        front::buildViewModel(hands, gun);
        const View camera{{}, Vector3::forward(), Vector3::right(), Vector3::up(), std::tan(front::kViewModelFov * Mathf::Deg2Rad / 2),
                          static_cast<float>(kWidth) / kHeight};
        for (const front::ViewModelPart& part : gun.parts) {
            const bool tall = part.mesh == PrimitiveMesh::Capsule || part.mesh == PrimitiveMesh::Cylinder;
            const Vector3 half(part.scale.x * 0.5f, part.scale.y * (tall ? 1.0f : 0.5f), part.scale.z * 0.5f);
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (int corner = 0; corner < 8; ++corner) {
                const Vector3 local((corner & 1 ? 1 : -1) * half.x, (corner & 2 ? 1 : -1) * half.y, (corner & 4 ? 1 : -1) * half.z);
                const Vector3 p = part.position + part.rotation * local;
                const float nx = p.x / p.z / (camera.tanHalfFov * camera.aspect), ny = p.y / p.z / camera.tanHalfFov;
                x0 = std::min(x0, (nx + 1) / 2 * kWidth), x1 = std::max(x1, (nx + 1) / 2 * kWidth);
                y0 = std::min(y0, (1 - ny) / 2 * kHeight), y1 = std::max(y1, (1 - ny) / 2 * kHeight);
            }
            hud_.push_back(Rect{x0 - 12, kHeight - y1 - 12, x1 - x0 + 24, y1 - y0 + 24});
        }
    }

    // Window pixels the HUD or the player's gun draws over.
    bool underHud(Vector2 px, float margin = 4) const {
        const float cx = px.x, cy = kHeight - px.y;
        for (const Rect& r : hud_) {
            if (cx >= r.x - margin && cx <= r.x + r.width + margin && cy >= r.y - margin && cy <= r.y + r.height + margin) return true;
        }
        return false;
    }

    View view() { return cameraView(fieldOfView_); }

    struct Sighted {
        std::string path;
        Vector3 chest;
        float distance = 0;
    };
    // Whether a ray from the eye reaches the enemy's chest before anything else.
    bool inSight(const View& v, const std::string& enemy, Vector3 chest) {
        const Vector3 d = chest - v.eye;
        const json hits = ask(json{{"op", "raycast"}, {"from", {v.eye.x, v.eye.y, v.eye.z}}, {"direction", {d.x, d.y, d.z}},
                                   {"distance", d.magnitude() + 1}}.dump())["hits"];
        return !hits.empty() && hits[0]["path"].get<std::string>().rfind(enemy, 0) == 0;
    }
    static Vector3 chestOf(const json& object) { return vec3(object["position"]) + Vector3(0, 1.15f, 0); }

    // The nearest living enemy in sight within `maxDistance`.
    std::optional<Sighted> nearestInSight(const View& v, float maxDistance = 60) {
        std::optional<Sighted> best;
        const json enemies = ask(R"({"op":"find","tag":"Enemy"})");
        for (const json& path : enemies["paths"]) {
            if (ask(json{{"op", "ai"}, {"path", path}}.dump()).value("state", "dead") == "dead") continue;
            const Vector3 chest = chestOf(ask(json{{"op", "object"}, {"path", path}}.dump()));
            const float distance = (chest - v.eye).magnitude();
            if (distance > maxDistance || (best && distance >= best->distance) || !inSight(v, path, chest)) continue;
            best = Sighted{path.get<std::string>(), chest, distance};
        }
        return best;
    }

    // Turns the player's view so the point lies `yaw` degrees left of the view's centre and
    // `pitch` degrees below it (clear of the crosshair), and lets the window draw it.
    void turnTowards(const View& v, Vector3 point, float yaw, float pitch) {
        const Vector3 d = (point - v.eye).normalized();
        const float wantYaw = Mathf::Rad2Deg * std::atan2(d.x, d.z) + yaw;
        const float wantDown = -Mathf::Rad2Deg * std::asin(d.y) - pitch;  // the camera's x angle: down is positive
        const float haveYaw = Mathf::Rad2Deg * std::atan2(v.forward.x, v.forward.z);
        const float haveDown = -Mathf::Rad2Deg * std::asin(v.forward.y);
        ASSERT_EQ(ask(json{{"op", "look"}, {"dx", Mathf::DeltaAngle(haveYaw, wantYaw)}, {"dy", -(wantDown - haveDown)}, {"frames", 2}}.dump())["ok"],
                  true);
        wait(0.25);
    }

    // The sky where rays through the upper part of the view meet nothing, and the top of the
    // ground where they meet it, lit from above and fogged by its distance: most probes
    // clear of the HUD and the gun agree (tree crowns have no collider, so a few may stand in
    // front).
    void expectSkyAndGround(const Picture& shot, const View& v) {
        const json scene = ask(R"({"op":"scene"})");
        const Color sky = skyColour(scene["sky"]);
        const front::SkyLook* dome = skyTable().sky(scene["sky"].get<std::string>());
        ASSERT_NE(dome, nullptr) << scene["sky"];
        int skyProbes = 0, skyHits = 0, groundProbes = 0, groundHits = 0;
        std::string misses;
        for (int row = 0; row < 10; ++row) {
            const float y = row < 5 ? kHeight * (0.08f + 0.06f * row) : kHeight * (0.72f + 0.06f * (row - 5));
            for (int col = 0; col < 16; ++col) {
                const Vector2 px{40.0f + 80.0f * col, y};
                if (underHud(px)) continue;
                const Vector3 ray = v.rayThrough(px.x, px.y);
                const json hits = ask(json{{"op", "raycast"}, {"from", {v.eye.x, v.eye.y, v.eye.z}},
                                           {"direction", {ray.x, ray.y, ray.z}}, {"distance", 900}}.dump())["hits"];
                const uint8_t* got = shot.at(static_cast<int>(px.x), static_cast<int>(px.y));
                std::optional<Color> want;
                bool groundTextured = false;
                if (hits.empty()) {
                    ++skyProbes;
                    want = front::skyColourAt(sky, *dome, gSun.direction, ray.normalized());
                } else if (const GameObject* go = rt().world.findByPath(hits[0]["path"].get<std::string>())) {
                    // A box's top face, lying level: the ground, a mound's top.
                    const MeshRenderer* r = go->GetComponent<MeshRenderer>();
                    const Transform& t = go->transform();
                    const float top = t.position().y + t.lossyScale().y / 2;
                    if (r && r->mesh == "box" && r->material && std::abs(Vector3::Dot(t.up(), Vector3::up()) - 1) < 1e-4f &&
                        std::abs(vec3(hits[0]["point"]).y - top) < 0.02f) {
                        ++groundProbes;
                        want = shade(r->material->color, Vector3::up(), fogAt(hits[0]["distance"].get<float>()), sky);
                        groundTextured = r->material->textureIndex >= 0;
                    }
                }
                if (!want) continue;
                // A texture's pixel lies round its tint's shade, by up to a third of it.
                const bool textured = !hits.empty() && want && groundTextured;
                if (textured ? nearTextured(got, *want) : near(got, *want, 8)) {
                    (hits.empty() ? skyHits : groundHits)++;
                } else if (misses.size() < 600) {
                    misses += " (" + std::to_string(int(px.x)) + "," + std::to_string(int(px.y)) + ") " + std::to_string(got[0]) + " " +
                              std::to_string(got[1]) + " " + std::to_string(got[2]) + (hits.empty() ? " sky" : " ground") + ";";
                }
            }
        }
        EXPECT_GE(skyProbes, 8) << "rays to the sky above the horizon";
        EXPECT_GE(groundProbes, 8) << "rays onto the ground below it";
        EXPECT_GE(skyHits * 10, skyProbes * 9) << scene["sky"] << " of " << skyProbes << " probes:" << misses;
        EXPECT_GE(groundHits * 10, groundProbes * 9) << "ground, of " << groundProbes << " probes:" << misses;
    }

    // The colour of the enemy's jacket: its faction's material, which its figure wears here too.
    Color factionColour(const std::string& enemy) {
        const int faction = ask(json{{"op", "ai"}, {"path", enemy}}.dump()).value("factionNum", -1);
        const Material* m = rt().assets.material("faction" + std::to_string(faction));
        EXPECT_NE(m, nullptr) << "faction " << faction;
        const GameObject* go = rt().world.findByPath(enemy);
        bool worn = false;
        if (go) {
            for (const MeshRenderer* r : go->GetComponentsInChildren<MeshRenderer>()) worn = worn || r->material == m;
        }
        EXPECT_TRUE(worn) << enemy << " wears its faction's colour";
        return m ? m->color : Color();
    }

    void keep(const std::string& name) {
        if (std::getenv("WINDOW_TEST_KEEP")) {
            std::filesystem::copy_file(file(name), "/tmp/wt-" + name, std::filesystem::copy_options::overwrite_existing);
        }
    }

    float fieldOfView_ = 60;
    std::vector<Rect> hud_;  // canvas rectangles of the HUD's visible images, texts and radar, and the gun's
};

TEST_F(LevelWindowTest, EachEnvironmentShowsItsEnemiesSkyAndGround) {
    const Environment envs[] = {{"LevelSelection.Gareen", &LevelSelection::Gareen, 3, "GreenScene"},
                                {"LevelSelection.snow", &LevelSelection::snow, 5, "snowScene"},
                                {"LevelSelection.desert", &LevelSelection::desert, 7, "DesertScene"}};
    for (const Environment& env : envs) {
        SCOPED_TRACE(std::string(env.statics) + " " + std::to_string(env.level));
        enter(env);
        if (HasFatalFailure()) return;
        const View before = view();
        const auto enemy = nearestInSight(before);
        ASSERT_TRUE(enemy) << "no enemy in sight from " << str(before.eye);
        turnTowards(before, enemy->chest, 7, 4);
        const View v = view();
        const std::string name = "env-" + std::to_string(env.level) + ".png";
        const Picture shot = screenshot(name);
        keep(name);
        // Between where it stood before and after the screenshot, in case it walked meanwhile.
        const Vector3 chest = vec3(ask(json{{"op", "object"}, {"path", enemy->path}}.dump())["position"]) + Vector3(0, 1.15f, 0);
        const auto from = v.project(enemy->chest), to = v.project(chest);
        ASSERT_TRUE(from && to) << enemy->path << " behind the camera";
        const Vector2 at = (*from + *to) * 0.5f;
        EXPECT_FALSE(underHud(at, 12)) << "the enemy lies clear of the HUD at " << at.x << ", " << at.y;
        const int radius = std::max(6, static_cast<int>(0.5f / v.metresPerPixel(chest))) +
                           static_cast<int>(std::max(std::abs(to->x - from->x), std::abs(to->y - from->y)) / 2);
        EXPECT_GE(countLit(shot, at, radius, factionColour(enemy->path)), 6)
            << enemy->path << " at " << enemy->distance << " m, expected around (" << at.x << ", " << at.y << ")";
        expectSkyAndGround(shot, v);
        EXPECT_EQ(ask(R"({"op":"quit"})")["ok"], true);
        EXPECT_EQ(game_->finish(), 0) << game_->err();
    }
}

// The face of a box that looks most towards the eye: its centre and outward normal, and the
// box's own axis (0 x, 1 y, 2 z) and side that it faces along.
struct Face {
    Vector3 centre, normal;
    int axis = 1;
    float side = 1;
};
Face faceTowards(Vector3 centre, Quaternion rotation, Vector3 size, Vector3 eye) {
    Face best{centre, Vector3::up()};
    float most = -1e9f;
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    const float half[3] = {size.x / 2, size.y / 2, size.z / 2};
    for (int i = 0; i < 3; ++i) {
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 n = rotation * (axes[i] * sign);
            const float towards = Vector3::Dot(n, (eye - centre).normalized());
            if (towards > most) {
                most = towards;
                best = {centre + n * half[i], n, i, sign};
            }
        }
    }
    return best;
}
// The mean colour of the 3 x 3 pixels around a point.
Color meanAround(const Picture& p, Vector2 at) {
    float c[3] = {0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const uint8_t* px = p.at(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
            for (int i = 0; i < 3; ++i) c[i] += px[i] / 255.0f / 9;
        }
    }
    return Color(c[0], c[1], c[2], 1);
}
float farthestChannel(Color a, Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) * 255;
}

// A part's textured cloth as the renderer draws it: the layer's mip chain in display values,
// boxed as glGenerateMipmap boxes it, read bilinearly with wrap at the nearest level to a
// pixel's footprint (GL_LINEAR_MIPMAP_NEAREST), decoded and divided by the layer's mean.
class Cloth {
public:
    explicit Cloth(int layer) {
        static const front::WorldTexturePixels textures = front::makeWorldTextures(front::kWorldTextureSeed);
        const int n = textures.size;
        const auto l = static_cast<std::size_t>(layer);
        texelsPerMetre_ = static_cast<float>(n) / front::worldTextureMetres(layer);
        mean_ = textures.meanLinear[l];
        const uint8_t* p = textures.rgba.data() + l * static_cast<std::size_t>(n * n * 4);
        std::vector<float> level(static_cast<std::size_t>(n * n * 3));
        for (std::size_t i = 0; i < level.size(); ++i) level[i] = p[i / 3 * 4 + i % 3] / 255.0f;
        mips_.push_back(std::move(level));
        sizes_.push_back(n);
        for (int size = n / 2; size >= 1; size /= 2) {
            const std::vector<float>& above = mips_.back();
            std::vector<float> next(static_cast<std::size_t>(size * size * 3));
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    for (int k = 0; k < 3; ++k) {
                        auto at = [&](int ax, int ay) { return above[static_cast<std::size_t>((ay * size * 2 + ax) * 3 + k)]; };
                        next[static_cast<std::size_t>((y * size + x) * 3 + k)] =
                            (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) / 4;
                    }
                }
            }
            mips_.push_back(std::move(next));
            sizes_.push_back(size);
        }
    }
    float texelsPerMetre() const { return texelsPerMetre_; }
    // The factor on each channel of the tint, in linear light, at a point of a face along z
    // (the shader's coordinates there: the part's scaled x and y).
    std::array<float, 3> factor(Vector2 at, int level) const {
        level = std::clamp(level, 0, static_cast<int>(mips_.size()) - 1);
        const float scale = texelsPerMetre_ / static_cast<float>(1 << level);
        const float u = at.x * scale - 0.5f, v = at.y * scale - 0.5f;
        const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
        const float fu = u - static_cast<float>(u0), fv = v - static_cast<float>(v0);
        const int size = sizes_[static_cast<std::size_t>(level)];
        auto texel = [&](int x, int y, int k) {
            x = (x % size + size) % size, y = (y % size + size) % size;
            return mips_[static_cast<std::size_t>(level)][static_cast<std::size_t>((y * size + x) * 3 + k)];
        };
        std::array<float, 3> out{};
        for (int k = 0; k < 3; ++k) {
            const float top = texel(u0, v0, k) + (texel(u0 + 1, v0, k) - texel(u0, v0, k)) * fu;
            const float bottom = texel(u0, v0 + 1, k) + (texel(u0 + 1, v0 + 1, k) - texel(u0, v0 + 1, k)) * fu;
            const float d = top + (bottom - top) * fv;
            out[static_cast<std::size_t>(k)] = d * d / mean_[static_cast<std::size_t>(k)];
        }
        return out;
    }

private:
    float texelsPerMetre_ = 1;
    std::array<float, 3> mean_{1, 1, 1};
    std::vector<std::vector<float>> mips_;  // RGB a texel, top row first
    std::vector<int> sizes_;
};

// How many levels the farthest channel of `seen` lies outside the range of `a` and `b`.
float levelsOutside(Color seen, Color a, Color b) {
    auto out = [](float s, float p, float q) { return std::max({0.0f, std::min(p, q) - s, s - std::max(p, q)}) * 255; };
    return std::max({out(seen.r, a.r, b.r), out(seen.g, a.g, b.g), out(seen.b, a.b, b.b)});
}

Color clothColour(Color tint, const std::array<float, 3>& factor) {
    return Color(toDisplay(toLinear(tint.r) * factor[0]), toDisplay(toLinear(tint.g) * factor[1]), toDisplay(toLinear(tint.b) * factor[2]), 1);
}

// A box-shaped part where a pose put it.
struct PartPose {
    Vector3 position;
    Quaternion turn;
    Vector3 size;
};
// Where the ray through a window point meets a part's front face (+z), in the part's scaled x
// and y; none where it meets the face's plane edge-on or from behind.
std::optional<Vector2> onFront(const View& v, const PartPose& part, float x, float y) {
    const Vector3 n = part.turn * Vector3::forward();
    const Vector3 ray = v.rayThrough(x, y);
    const float along = Vector3::Dot(ray, n);
    if (along > -1e-3f) return std::nullopt;
    const float t = Vector3::Dot(part.position + n * (part.size.z / 2) - v.eye, n) / along;
    const Vector3 local = Quaternion::Inverse(part.turn) * (v.eye + ray * t - part.position);
    return Vector2{local.x, local.y};
}
// The colour meanAround reads around `at` on a part's front face in that cloth, lit facing
// `normal`: each pixel's centre sampled at the mip level its footprint picks, moved by
// `levelShift`, and its centre moved by `nudge` pixels.
std::optional<Color> clothAround(const View& v, const Cloth& cloth, const PartPose& part, Color tint, Vector3 normal, Vector2 at,
                                 int levelShift = 0, Vector2 nudge = {}) {
    float sum[3] = {0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const float x = std::floor(at.x) + static_cast<float>(dx) + 0.5f + nudge.x, y = std::floor(at.y) + static_cast<float>(dy) + 0.5f + nudge.y;
            const auto p = onFront(v, part, x, y), right = onFront(v, part, x + 1, y), down = onFront(v, part, x, y + 1);
            if (!p || !right || !down) return std::nullopt;
            auto length = [](Vector2 d) { return std::sqrt(d.x * d.x + d.y * d.y); };
            const float rho = std::max(length(*right - *p), length(*down - *p)) * cloth.texelsPerMetre();
            const int level = rho <= 1 ? 0 : static_cast<int>(std::lround(std::log2(rho)));
            const Color c = shade(clothColour(tint, cloth.factor(*p, level + levelShift)), normal, 0, Color());
            sum[0] += c.r / 9, sum[1] += c.g / 9, sum[2] += c.b / 9;
        }
    }
    return Color(sum[0], sum[1], sum[2], 1);
}
// A spot of a part's front face, within those x and y, whose drawn colour depends little on
// what a renderer may pick otherwise (the next mip level, a pixel's centre a third of a pixel
// off): the lightest of those that move by under a level, where a change of light shows most,
// or else the steadiest. With that sensitivity in levels.
std::pair<Vector2, float> steadyCloth(const View& v, const Cloth& cloth, const PartPose& part, Color tint, Vector3 normal,
                                      float halfWidth, float bottom, float top) {
    std::pair<Vector2, float> best{{0, 0}, 1e9f};
    float lightest = -1;
    for (float y = bottom; y <= top + 1e-4f; y += 0.01f) {
        for (float x = -halfWidth; x <= halfWidth + 1e-4f; x += 0.01f) {
            const auto at = v.project(part.position + part.turn * Vector3(x, y, part.size.z / 2));
            if (!at) continue;
            const auto drawn = clothAround(v, cloth, part, tint, normal, *at);
            if (!drawn) continue;
            float worst = 0;
            for (const auto& [shift, nudge] : {std::pair{-1, Vector2{}}, std::pair{1, Vector2{}}, std::pair{0, Vector2{0.33f, 0.33f}},
                                               std::pair{0, Vector2{-0.33f, -0.33f}}, std::pair{0, Vector2{0.33f, -0.33f}}}) {
                const auto other = clothAround(v, cloth, part, tint, normal, *at, shift, nudge);
                worst = other ? std::max(worst, farthestChannel(*drawn, *other)) : 1e9f;
            }
            const float light = drawn->r + drawn->g + drawn->b;
            if (worst < 1 ? light > lightest : lightest < 0 && worst < best.second) best = {{x, y}, worst};
            if (worst < 1) lightest = std::max(lightest, light);
        }
    }
    return best;
}

// An enemy shooting at the player, in view: its figure is drawn in its parts' colours where the
// camera projects them, in the shooting pose while its shoot clip plays and in the idle pose
// after it. That clip leans the figure back, which turns the jacket's front towards the light:
// the face is lit as each pose turns it. The other enemies are killed first: with one shooter
// the player lives long enough.
TEST_F(LevelWindowTest, AnAttackingEnemyIsDrawnInItsShootingPose) {
    const Environment env{"LevelSelection.Gareen", &LevelSelection::Gareen, 3, "GreenScene"};
    enter(env);
    if (HasFatalFailure()) return;
    auto clip = [](const json& object, const std::string& name) -> std::optional<json> {
        for (const json& c : object["animation"]["playing"]) {
            if (c["clip"] == name) return c;
        }
        return std::nullopt;
    };
    // The nearest hostile enemy in sight, preferring one whose front, once it turns to the
    // player, catches the light: a lean then changes its shade. The others are killed.
    const Vector3 towardsLight = -gSun.direction.normalized();
    const View start = view();
    std::optional<Sighted> enemy;
    bool lit = false;
    const json all = ask(R"({"op":"find","tag":"Enemy"})");
    for (const json& path : all["paths"]) {
        const json ai = ask(json{{"op", "ai"}, {"path", path}}.dump());
        if (ai.value("state", "dead") == "dead" || ai.value("factionNum", 1) == 1) continue;  // faction 1 attacks only once hit
        const Vector3 chest = chestOf(ask(json{{"op", "object"}, {"path", path}}.dump()));
        const Vector3 toPlayer = Vector3(start.eye.x - chest.x, 0, start.eye.z - chest.z).normalized();
        const bool catchesLight = Vector3::Dot(toPlayer, towardsLight) > 0.15f;
        const float distance = (chest - start.eye).magnitude();
        const bool better = !enemy || (catchesLight && !lit) || (catchesLight == lit && distance < enemy->distance);
        if (distance > 60 || !better || !inSight(start, path, chest)) continue;
        enemy = Sighted{path, chest, distance};
        lit = catchesLight;
    }
    ASSERT_TRUE(enemy) << "no hostile enemy in sight from " << str(start.eye);
    for (const json& other : all["paths"]) {
        if (other != enemy->path) ask(json{{"op", "kill"}, {"path", other}}.dump());
    }
    turnTowards(start, enemy->chest, 7, 4);
    View v = view();

    // Its parts as the level dresses them, each in its material; the jacket's biggest part is
    // the torso, whose front is flat as a box's.
    const GameObject* figure = rt().world.findByPath(enemy->path);
    ASSERT_NE(figure, nullptr);
    const Color jacket = factionColour(enemy->path);
    struct Part {
        std::string path;
        Color colour;
        Vector3 size;
    };
    std::vector<Part> parts;
    std::size_t torso = 0;
    float torsoVolume = 0;
    const Material* cloth = nullptr;
    for (const MeshRenderer* r : figure->GetComponentsInChildren<MeshRenderer>()) {
        if (!r->material) continue;
        const Vector3 size = r->transform().lossyScale();
        parts.push_back({r->gameObject()->path(), r->material->color, size});
        if (r->material->color == jacket && size.x * size.y * size.z > torsoVolume) {
            torsoVolume = size.x * size.y * size.z;
            torso = parts.size() - 1;
            cloth = r->material;
        }
    }
    ASSERT_GE(parts.size(), 4u);
    ASSERT_GT(torsoVolume, 0) << "a part in the jacket's colour";
    std::swap(parts[0], parts[torso]);  // read first, right after each screenshot
    torso = 0;

    auto state = [&] { return ask(json{{"op", "object"}, {"path", enemy->path}}.dump()); };
    // The figure as the last frame posed it: each part's world position and rotation.
    using Pose = std::vector<json>;
    auto posed = [&] {
        Pose pose;
        for (const Part& part : parts) pose.push_back(ask(json{{"op", "object"}, {"path", part.path}}.dump()));
        return pose;
    };
    auto partsDrawn = [&](const Picture& shot, const Pose& pose, std::string* why) {
        int drawn = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Vector3 at = vec3(pose[i]["position"]);
            const auto px = v.project(at);
            const int n = px ? countLit(shot, *px, std::max(3, static_cast<int>(0.15f / v.metresPerPixel(at))), parts[i].colour) : 0;
            drawn += n >= 3;
            *why += " " + parts[i].path + ": " + std::to_string(n);
        }
        return drawn;
    };
    // The torso's face towards the eye as a pose turns it, and the colour it is lit in: on
    // plain cloth at its centre; on camouflage at `spot` of its chest (scaled x and y), as
    // the renderer samples the texture there.
    std::optional<Cloth> camouflage;
    Vector2 spot{0, 0};
    float unsure = 0;  // levels the cloth's prediction at `spot` may be off by
    struct Read {
        Face face;
        Vector3 at;
        Color lit;
    };
    // `pixel`: the cloth read there rather than where this pose puts the spot.
    auto torsoFace = [&](const json& t, std::optional<Vector2> pixel = std::nullopt) {
        const PartPose pose{vec3(t["position"]), Quaternion::Euler(vec3(t["rotation"])), parts[torso].size};
        const Face f = faceTowards(pose.position, pose.turn, pose.size, v.eye);
        const Vector3 at = pose.position + pose.turn * Vector3(spot.x, spot.y, pose.size.z / 2);
        Read read{f, at, shade(jacket, f.normal, 0, Color())};
        if (camouflage) {
            EXPECT_TRUE(f.axis == 2 && f.side > 0) << "the shooter turns its chest to the eye";
            const auto px = pixel ? pixel : v.project(at);
            const auto drawn = px ? clothAround(v, *camouflage, pose, jacket, f.normal, *px) : std::nullopt;
            EXPECT_TRUE(drawn) << "the chest in view";
            if (drawn) read.lit = *drawn;
        }
        return read;
    };
    auto torsoNow = [&] { return ask(json{{"op", "object"}, {"path", parts[torso].path}}.dump()); };

    // Its next shot with the clip well in and the figure leaning back, before the shot itself
    // leaves its tracer and mark; then the same figure at the same place in its idle pose once
    // the clip is over. Between shots it may close in: the view follows it where it stops.
    std::optional<Picture> shot, after;
    Pose shotPose, afterPose;
    json torsoBeforeShot;
    Vector3 standing = vec3(state()["position"]);
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90); !after && std::chrono::steady_clock::now() < until;) {
        const json now = state();
        const Vector3 at = vec3(now["position"]);
        const auto c = clip(now, "shoot");
        if (!shot) {
            if (ask(R"({"op":"player"})").value("hitPoints", 0.0) < 20) break;
            if (!c && Vector3::Distance(at, standing) > 0.5f && vec3(now["velocity"]).magnitude() < 0.05f) {
                standing = at;
                turnTowards(view(), standing + Vector3(0, 1.15f, 0), 7, 4);
                v = view();
            }
            if (!c || (*c)["weight"].get<float>() < 0.6f || (*c)["time"].get<float>() < 0.15f || (*c)["time"].get<float>() > 0.32f) {
                wait(0.02);
                continue;
            }
            torsoBeforeShot = torsoNow();
            const Picture p = screenshot("pose-shoot.png");
            shotPose = posed();
            if (Vector3::Distance(vec3(state()["position"]), at) < 0.02f) shot = p;
            standing = at;
            continue;
        }
        if (c) {
            wait(0.05);
            continue;
        }
        if (Vector3::Distance(at, standing) > 0.02f) {
            shot.reset();  // it walked on before standing still again: another shot
            continue;
        }
        const Picture p = screenshot("pose-after.png");
        afterPose = posed();
        const json then = state();
        if (Vector3::Distance(vec3(then["position"]), standing) > 0.02f || clip(then, "walk") || clip(then, "run")) {
            shot.reset();  // it set off while the picture was taken
            continue;
        }
        after = p;
    }
    ASSERT_TRUE(after) << enemy->path << " never shot at the player from one place in view: "
                       << ask(json{{"op", "ai"}, {"path", enemy->path}}.dump()) << ask(R"({"op":"player"})");
    keep("pose-shoot.png");
    keep("pose-after.png");
    std::string why;
    EXPECT_GE(partsDrawn(*shot, shotPose, &why), static_cast<int>(parts.size()) - 2) << "shooting:" << why;
    why.clear();
    EXPECT_GE(partsDrawn(*after, afterPose, &why), static_cast<int>(parts.size()) - 2) << "idle:" << why;

    // On camouflage, a steady spot of the chest (clear of the pouches below and the shoulders
    // above), found in the idle pose: the same cloth in both.
    if (cloth->textureIndex >= 0) {
        camouflage.emplace(cloth->textureIndex);
        const json& t = afterPose[torso];
        const PartPose pose{vec3(t["position"]), Quaternion::Euler(vec3(t["rotation"])), parts[torso].size};
        const auto [where, sensitivity] =
            steadyCloth(v, *camouflage, pose, jacket, faceTowards(pose.position, pose.turn, pose.size, v.eye).normal, 0.15f, -0.06f, 0.08f);
        spot = where;
        unsure = sensitivity;
        EXPECT_LT(sensitivity, 4.0f) << "a steady spot of the chest's camouflage at " << where.x << ", " << where.y;
    }
    // The torso as read just before the shot's screenshot: writing the picture takes frames,
    // and the lean eases off meanwhile.
    const Read shotRead = torsoFace(torsoBeforeShot), afterRead = torsoFace(afterPose[torso]);
    const Color shotLit = shotRead.lit, afterLit = afterRead.lit;
    const float lean = Mathf::Rad2Deg * std::acos(std::clamp(Vector3::Dot(shotRead.face.normal, afterRead.face.normal), -1.0f, 1.0f));
    EXPECT_GT(lean, 1.5f) << "the shoot clip leans the torso back";
    const auto shotAt = v.project(shotRead.at), afterAt = v.project(afterRead.at);
    ASSERT_TRUE(shotAt && afterAt);
    const Color shotSeen = meanAround(*shot, *shotAt), afterSeen = meanAround(*after, *afterAt);
    // The lean eases while the screenshot is taken: the frame drawn lies between the torso as
    // read before it and as read after, lit (and on camouflage, the cloth under those pixels)
    // between the two.
    // On camouflage the prediction is as sure as the spot is steady (the plain tint would be
    // 15 levels or more off).
    const Read shotLate = torsoFace(shotPose[torso], *shotAt);
    const float tolerance = 2.5f + unsure;
    EXPECT_LT(levelsOutside(shotSeen, shotLit, shotLate.lit), tolerance) << "the torso's face lit as the shooting pose turns it";
    EXPECT_LT(farthestChannel(afterSeen, afterLit), tolerance) << "and as the idle pose does";
    // Facing away from the light, the face is lit by the ambient share alone and a lean
    // changes nothing; a lit one is drawn apart in the two poses.
    // How far the lean gets depends on the clip time the real-time window was caught at, so
    // the drawn difference is held to the predicted one, not to a fixed step at its edge.
    if (lit) {
        const float plainChange = farthestChannel(shade(jacket, shotRead.face.normal, 0, Color()), shade(jacket, afterRead.face.normal, 0, Color()));
        EXPECT_GE(plainChange, 3.0f) << "a lit front of the jacket's tint changes its shade as it leans";
        EXPECT_GE(farthestChannel(shotSeen, afterSeen), 0.6f * farthestChannel(shotLit, afterLit)) << "the poses drawn apart";
    }
    EXPECT_EQ(ask(R"({"op":"quit"})")["ok"], true);
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

}  // namespace
