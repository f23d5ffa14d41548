#pragma once
// Hands the scene's ad identifiers to the ads manager and starts the networks, when the
// component is created. Every scene that carries one copies its ids again; the networks
// start only once per run. Before the privacy consent is stored it does nothing and waits
// for it, wherever the scene puts it.

#include <string>

#include "platform/component.h"
#include "platform/reflect.h"

class InitializeAdsManager : public Component {
public:
    std::string AdmobAppID;
    std::string TopBannerLeftID;
    std::string TopBannerRightID;
    std::string BottomBannerLeftID;
    std::string BottomBannerRightID;
    std::string AdmobIntersID;
    std::string AdmobRewardedID;
    std::string PlexaID;

    void Awake() override;
    void Update() override;

    static void reflect(TypeBuilder<InitializeAdsManager>& t);

private:
    void start();
    bool waitingForConsent_ = false;
};
