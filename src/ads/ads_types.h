#pragma once

class TypeRegistry;

// The ads manager, its scene initialiser and the class-wide "AdsManager.isInitialized".
void registerAdsTypes(TypeRegistry& registry);
