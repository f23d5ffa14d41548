// content/config/ads.json from outside: a broken file is refused with one message naming
// the file, and a file that loads drives both simulated networks through a few seconds of
// a game (the boot scene starts them) and through every kind of ad directly.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "adsdk/ad_networks.h"
#include "app/register_all.h"
#include "engine/runtime/runtime.h"
#include "fuzz_support.h"

namespace {

constexpr int kFrames = 120;  // two seconds: several loads and shows come due

fuzz::StaticsSnapshot gStatics;
fuzz::SharedRuntime gRuntime(gStatics);

void writeFile(const std::string& path, const uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) fuzz::die("cannot write " + path);
}

// Every kind of ad, asked for once, then shown when it has come in.
void driveNetworks(engine::Runtime& rt) {
    auto& ads = rt.service<adsdk::AdNetworks>();
    ads.initializeMobileAds("fuzz-app");
    const uint64_t banner = ads.createBanner("fuzz-banner", MobileAds::AdSize::Banner, MobileAds::AdPosition::TopLeft);
    ads.loadBanner(banner);
    const uint64_t inter = ads.createInterstitial("fuzz-interstitial");
    ads.loadInterstitial(inter);
    ads.loadRewarded(ads.rewardedId(), "fuzz-rewarded");
    ads.initializeVideoAds("fuzz-game", true);
    rt.runFrames(kFrames);

    if (ads.interstitialLoaded(inter)) ads.showInterstitial(inter);
    rt.runFrames(kFrames / 2);
    if (ads.rewardedLoaded(ads.rewardedId())) ads.showRewarded(ads.rewardedId());
    rt.runFrames(kFrames / 2);
    for (const auto& [id, rule] : ads.config().placements) {
        if (ads.placementReady(id)) ads.showPlacement(ads.serial(), id, [](VideoAds::ShowResult) {});
        rt.runFrames(kFrames / 4);
    }
    ads.setBannerShown(banner, false);
    ads.destroyBanner(banner);
    rt.runFrames(2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerAllTypes();
    gStatics.take();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    gStatics.restore();
    fuzz::resetMemoryPrefs();
    fuzz::TempDir dir;
    const std::string path = dir.path() + "/ads.json";
    writeFile(path, data, size);

    engine::Runtime& rt = gRuntime.next();
    std::string error;
    // Loading starts both networks afresh: no ad object or event of an earlier input is left.
    if (!rt.service<adsdk::AdNetworks>().load(path, rt.config().seed, &error)) {
        if (error.find(path) == std::string::npos || error.find('\n') != std::string::npos) {
            fuzz::die("refusal without one line naming the file: \"" + error + "\"");
        }
        return 0;
    }
    // The boot scene starts the networks through the game's own ads manager.
    if (!rt.scenes.loadNow("Boot", &error)) fuzz::die("Boot: " + error);
    rt.runFrames(kFrames);
    driveNetworks(rt);
    rt.world.destroyAll();
    rt.runFrame();
    return 0;
}
