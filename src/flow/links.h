#pragma once
// Names of the build's addresses in content/config/app.json "links", read with
// Application::link(). The addresses themselves are build configuration, not code.

#include <string_view>

namespace links {

// Store address of an app's details page, completed by the app's identifier.
inline constexpr std::string_view kStoreBase = "storeBase";
inline constexpr std::string_view kDeveloperPage = "developerPage";
inline constexpr std::string_view kPrivacyPolicy = "privacyPolicy";
inline constexpr std::string_view kSiblingGameOne = "siblingGameOne";
inline constexpr std::string_view kSiblingGameTwo = "siblingGameTwo";

}  // namespace links
