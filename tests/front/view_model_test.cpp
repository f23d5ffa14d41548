// The weapon in the player's hands and the debug drawing, drawn into a real GL context and
// read back: where the gun shows, that it follows the switch, the reload and the aim, when
// it hides, and the gizmos in their colours only while the switch is on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "front/renderer.h"
#include "gl_context.h"
#include "platform/camera.h"
#include "platform/debug_draw.h"
#include "platform/kit.h"
#include "platform/kit_weapons.h"
#include "support/engine_fixture.h"

namespace fronttest {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr Color kSky{0.2f, 0.4f, 0.8f, 1};

// Where the non-sky pixels of a frame lie: their count and bounding box (top row 0).
struct Footprint {
    int count = 0;
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    float centreX() const { return (minX + maxX) / 2.0f; }
};

class ViewModelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string why;
        if (!glAvailable(kWidth, kHeight, &why)) GTEST_SKIP() << "no GL display: " << why;
        std::string error;
        ASSERT_EQ(renderer_.create(kWidth, kHeight, &error).status, front::RenderStatus::Ok) << error;
        savedSource_ = PlayerWeapons::firstWeaponSource;
        PlayerWeapons::firstWeaponSource = nullptr;
        rt().scenes.setSky(rt().assets.addMaterial("testSky", kSky));

        // Nothing but the camera and the hands: every pixel that is not sky is the gun's.
        body_ = make("Player");
        GameObject* camera = make("Main Camera");
        camera->setTag("MainCamera");
        camera->AddComponent<Camera>();
        GameObject* holder = make("Weapons", camera);
        const char* kinds[] = {"unarmed", "melee", "gun", "gun", "gun", "gun", "gun", "grenade"};
        for (const char* kind : kinds) {
            Weapon* w = make(kind, holder)->AddComponent<Weapon>();
            w->kind = kind;
            w->haveWeapon = true;
            w->range = 1;  // shots into the empty sky
        }
        weapons_ = holder->AddComponent<PlayerWeapons>();
        weapons_->playerObj = body_;
        weapons_->controlSource = [] { return ControlState{}; };
        step();
    }
    void TearDown() override {
        PlayerWeapons::firstWeaponSource = savedSource_;
        EngineTest::TearDown();
    }

    // Takes weapon `index` in hand and waits out the switch.
    void hold(int index) {
        weapons_->SelectWeapon(index);
        step(40);
    }
    Footprint draw() {
        renderer_.drawFrame(rt());
        renderer_.readPixels(pixels_);
        Footprint f;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (near(x, y, kSky, 30)) continue;
                ++f.count;
                f.minX = std::min(f.minX, x), f.maxX = std::max(f.maxX, x);
                f.minY = std::min(f.minY, y), f.maxY = std::max(f.maxY, y);
            }
        }
        return f;
    }
    bool near(int x, int y, Color c, int tolerance = 3) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
        auto u = [](float v) { return static_cast<int>(std::lround(v * 255)); };
        return std::abs(pixels_[i] - u(c.r)) + std::abs(pixels_[i + 1] - u(c.g)) + std::abs(pixels_[i + 2] - u(c.b)) <=
               tolerance;
    }

    front::Renderer renderer_;
    std::vector<uint8_t> pixels_;
    GameObject* body_ = nullptr;
    PlayerWeapons* weapons_ = nullptr;
    const int32_t* savedSource_ = nullptr;
};

TEST_F(ViewModelTest, EachWeaponHasItsOwnShapeAtTheLowerRightAndBareHandsHaveNone) {
    std::set<int> sizes;
    Footprint pistol, rifle;
    for (int index = 1; index <= 7; ++index) {
        SCOPED_TRACE(index);
        hold(index);
        const Footprint f = draw();
        EXPECT_GT(renderer_.stats().viewModelParts, 0);
        EXPECT_GT(f.count, 100);
        EXPECT_GT(f.minX, kWidth / 2) << "right of the centre";
        EXPECT_GT(f.minY, kHeight / 2) << "below the centre";
        sizes.insert(f.count);
        if (index == 2) pistol = f;
        if (index == 5) rifle = f;
    }
    EXPECT_EQ(sizes.size(), 7u) << "two weapons look alike";
    EXPECT_LT(rifle.minX, pistol.minX) << "the rifle reaches further towards the centre";

    hold(0);
    EXPECT_EQ(draw().count, 0);
    EXPECT_EQ(renderer_.stats().viewModelParts, 0);
}

TEST_F(ViewModelTest, TheGunComesUpFromBelowDipsForTheReloadAndCentresWhenAiming) {
    hold(4);
    const Footprint inHand = draw();

    weapons_->SelectWeapon(5);
    weapons_->SelectWeapon(4);  // the same gun, just taken in hand
    step();
    const Footprint raising = draw();
    EXPECT_GT(raising.minY, inHand.minY + 10) << "lowered while the switch runs";
    step(40);
    EXPECT_EQ(draw().minY, inHand.minY) << "back in hand";

    weapons_->current()->bulletsLeft = 1;
    ASSERT_TRUE(weapons_->Reload());
    step(static_cast<int>(weapons_->current()->reloadTime * 30));  // half way
    EXPECT_GT(draw().minY, inHand.minY + 3) << "dipped for the reload";
    step(60);
    ASSERT_FALSE(weapons_->reloading());

    auto* health = body_->AddComponent<PlayerHealth>();
    health->zoomed = true;
    step();
    const Footprint aimed = draw();
    EXPECT_LT(std::fabs(aimed.centreX() - kWidth / 2.0f), std::fabs(inHand.centreX() - kWidth / 2.0f) - 20)
        << "towards the centre";
    EXPECT_LT(aimed.minY, inHand.minY) << "up to the eye";
}

TEST_F(ViewModelTest, TheFlashShowsAtTheGunsMuzzleAndTheHandsHideWhenTheGameSaysOrThePlayerDies) {
    hold(2);
    const Footprint gun = draw();  // before the shot: its smoke and tracer are not the gun's
    ASSERT_EQ(weapons_->PullTrigger(), PlayerWeapons::Fire::Fired);
    draw();
    EXPECT_EQ(renderer_.stats().muzzleFlashes, 1);
    int flash = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!near(x, y, {1.0f, 0.9f, 0.55f, 1}, 12)) continue;
            ++flash;
            // At the far end of the gun, not in the middle of the view where the kit puts it.
            EXPECT_GT(x, kWidth / 2);
            EXPECT_LT(x, gun.centreX());
        }
    }
    EXPECT_GT(flash, 0);
    step(10);  // the flash is over

    bool shown = false;
    renderer_.setViewModelShown([&] { return shown; });
    EXPECT_EQ(draw().count, 0) << "the game's panels are up";
    shown = true;
    EXPECT_GT(draw().count, 0);

    auto* health = body_->AddComponent<PlayerHealth>();
    step();
    health->ApplyDamage(1000);
    step();
    EXPECT_EQ(draw().count, 0) << "dead";
}

class LineAndBall : public Component {
public:
    void OnDrawGizmos() override {
        DebugDraw::line({-2, 0, 5}, {2, 0, 5}, {1, 0, 1, 1});
        DebugDraw::sphere({-1.5f, 0, 5}, 0.5f, DebugDraw::kGreen);
    }
};

TEST_F(ViewModelTest, GizmosShowInTheirColoursWhereTheyProjectOnlyWhileSwitchedOn) {
    hold(0);
    make("Gizmos")->AddComponent<LineAndBall>();
    // The line crosses the middle of the view; the sphere's circles pass 0.5 m above its
    // centre, which is 1.5 m left of the middle (60 degrees of view, 5 m away).
    const int x = kWidth / 2, y = kHeight / 2;
    const float unitsPerPixel = 2 * 5 * std::tan(30 * Mathf::Deg2Rad) / kHeight;
    const int ballX = x - static_cast<int>(std::lround(1.5f / unitsPerPixel));
    const int ballTop = y - static_cast<int>(std::lround(0.5f / unitsPerPixel));
    auto lineAt = [&](int px, int py, Color c) {
        for (int dy = -2; dy <= 2; ++dy) {
            if (near(px, py + dy, c)) return true;
        }
        return false;
    };
    step();
    draw();
    EXPECT_FALSE(lineAt(x, y, {1, 0, 1, 1})) << "drawn while off";
    EXPECT_EQ(renderer_.stats().gizmoLines, 0);

    DebugDraw::setEnabled(true);
    step();
    draw();
    EXPECT_TRUE(lineAt(x, y, {1, 0, 1, 1})) << "the line, unlit and unfogged";
    EXPECT_TRUE(lineAt(x + 40, y, {1, 0, 1, 1}));
    EXPECT_TRUE(lineAt(ballX, ballTop, DebugDraw::kGreen)) << "the top of the sphere's circles";
    EXPECT_TRUE(near(x, y - 30, kSky)) << "nothing between them";
    EXPECT_EQ(renderer_.stats().gizmoLines, 1 + 3 * 24);

    DebugDraw::setEnabled(false);
    step();
    draw();
    EXPECT_FALSE(lineAt(x, y, {1, 0, 1, 1})) << "still drawn once off";
    EXPECT_EQ(renderer_.stats().gizmoLines, 0);
}

}  // namespace
}  // namespace fronttest
