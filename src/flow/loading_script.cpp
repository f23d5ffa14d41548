/*
 * Holds a timed loading sequence behind a stored consent flag. With the flag at 1, Awake starts
 * loading() directly; otherwise the sequence waits for acceptpermission, which reflect binds by
 * name. Update runs apart from both, copying the slider into the percentage text, while loading()
 * changes scene on its own timer, whatever the bar shows.
 */
#include "flow/loading_script.h"

#include <string>

#include "ads/ads_manager.h"
#include "flow/links.h"
#include "flow/pref_keys.h"
#include "flow/scene_names.h"
#include "platform/app.h"
#include "platform/math.h"
#include "platform/prefs.h"
#include "platform/scenes.h"

void loadingscript::Awake() {
    // Consent given in an earlier run: straight to loading.
    if (PlayerPrefs::GetInt(prefkeys::kPermission) == 1) {
        if (permissionpannel) permissionpannel->SetActive(false);
        startSequence(loading());
    }
}

void loadingscript::Update() {
    if (!val || !percent) return;
    // A slider value of 0.256 shows as "26%", so the slider has to run from 0 to 1.
    percent->text = std::to_string(Mathf::RoundToInt(val->value() * 100)) + "%";
}

void loadingscript::acceptpermission() {
    // Stored before loading starts, so a run that ends while loading does not ask again.
    PlayerPrefs::SetInt(prefkeys::kPermission, 1);
    if (permissionpannel) permissionpannel->SetActive(false);
    startSequence(loading());
}

void loadingscript::viewpermissions() { Application::OpenURL(Application::link(links::kPrivacyPolicy)); }

Sequence loadingscript::loading() {
    if (loadingPanel) loadingPanel->SetActive(true);
    co_await waitSeconds(2);
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowBanner_BottomLeft();
        ads->ShowBanner_BottomRight();
    }
    // Added to the 2 seconds before the banners, this puts the scene change about 8 seconds after
    // loading starts, with or without an ads manager.
    co_await waitSeconds(6);
    SceneManager::LoadScene(scenes::kStartmenu);
}

void loadingscript::reflect(TypeBuilder<loadingscript>& t) {
    t.field("permissionpannel", &loadingscript::permissionpannel);
    t.field("loadingPanel", &loadingscript::loadingPanel);
    t.field("val", &loadingscript::val);
    t.field("percent", &loadingscript::percent);
    t.op("acceptpermission", &loadingscript::acceptpermission);
    t.op("viewpermissions", &loadingscript::viewpermissions);
}
