/*
 * Registers both ad components with their reflect functions; the initialised flag belongs to the
 * class, so it goes through addStatic.
 */
#include "ads/ads_types.h"

#include "ads/ads_manager.h"
#include "ads/initialize_ads_manager.h"
#include "platform/reflect.h"

void registerAdsTypes(TypeRegistry& registry) {
    registry.add<AdsManager>("AdsManager", &AdsManager::reflect);
    registry.add<InitializeAdsManager>("InitializeAdsManager", &InitializeAdsManager::reflect);
    registry.addStatic("AdsManager.isInitialized", &AdsManager::isInitialized);
}
