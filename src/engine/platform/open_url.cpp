/*
 * Checks a URL against a short list of schemes and a few rules of form, and passes it to LaunchUrl
 * only when none objects. Refusal words the objection for the log; its empty answer means go
 * ahead.
 */
#include "engine/platform/open_url.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "engine/app/log.h"
#include "engine/platform/url_launcher.h"

namespace engine {
namespace {

// The scheme of `url`, lower-cased, or nothing when it does not start with one.
std::optional<std::string> Scheme(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = url[i];
    // A letter must come first; digits, +, - and . may follow. So "a1+b:" has a scheme and "1a:"
    // has none.
    bool allowed = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!allowed) return std::nullopt;
    // Schemes ignore case, so "HTTPS:" has to match the lower-case list.
    scheme += static_cast<char>(std::tolower(c));
  }
  return scheme;
}

// Why `url` may not be opened, or empty when it may.
std::string Refusal(std::string_view url) {
  constexpr std::array<std::string_view, 4> kSchemes = {"http", "https", "mailto", "market"};
  std::optional<std::string> scheme = Scheme(url);
  if (!scheme) return "it has no scheme";
  if (std::find(kSchemes.begin(), kSchemes.end(), *scheme) == kSchemes.end()) {
    return "scheme '" + *scheme + "' is not one of http, https, mailto, market";
  }
  // The 1 stands for the colon: "mailto:" has 6 + 1 = 7 characters and is refused here.
  if (url.size() == scheme->size() + 1) return "nothing follows the scheme";
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
    return "it contains control characters";
  }
  return {};
}

}  // namespace

bool OpenUrl(std::string_view url) {
  if (std::string refusal = Refusal(url); !refusal.empty()) {
    Log::Warning("Not opening URL '{}': {}", url, refusal);
    return false;
  }
  return LaunchUrl(std::string(url));
}

}  // namespace engine
