/*
 * Builds the addresses that lead out of the game and opens the mail one. FromBuildSettings loads
 * the configurable parts, FeedbackMailUrl and StorePageUrl join strings without side effects, and
 * both use MyEscapeURL for text that goes into a query.
 */
#include "services/rating/feedback_mail.h"

#include <optional>

#include "engine/app/application.h"
#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "engine/platform/build_settings.h"
#include "engine/platform/open_url.h"

namespace plumora {
namespace {

constexpr std::string_view kMailBody = "邮件预设内容";

// Bytes from 0x80 up, the pieces of a multi-byte UTF-8 character, match no range here and so get
// escaped one by one.
bool KeptAsIs(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '*';
}

}  // namespace

FeedbackLinks FeedbackLinks::FromBuildSettings() {
  FeedbackLinks links;
  std::string error;
  std::optional<engine::BuildSettings> settings =
      engine::BuildSettings::Load(engine::Resources::Root(), engine::Application::persistentDataPath(), error);
  if (!settings) {
    engine::Log::Error("no store page, mail address or download link: {}", error);
    // Only the three addresses are empty here; the game name and package keep their defaults.
    return links;
  }
  links.emailaddres = settings->Get("feedbackMail");
  links.storeUrl = settings->Get("storeUrl");
  links.downloadUrl = settings->Get("downloadUrl");
  return links;
}

std::string MyEscapeURL(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  // Three characters per byte is the worst case, "%XX", so the string never has to grow.
  escaped.reserve(text.size() * 3);
  // The unsigned type keeps both kHex indexes within 0 to 15; a negative char would index outside
  // the table.
  for (unsigned char c : text) {
    if (KeptAsIs(c)) {
      escaped += static_cast<char>(c);
    } else if (c == ' ') {
      // The form encoding's "+" for a space reads as a plus in a mail subject.
      escaped += "%20";
    } else {
      escaped += '%';
      // High half first: "?" is 0x3F and becomes "%3F".
      escaped += kHex[c >> 4];
      escaped += kHex[c & 0xF];
    }
  }
  return escaped;
}

std::string FeedbackMailUrl(std::string_view emailaddres, std::string_view gameName) {
  std::string url = "mailto:";
  url += emailaddres;
  url += "?subject=" + MyEscapeURL(gameName);
  url += "&body=" + MyEscapeURL(kMailBody);
  url += gameName;
  return url;
}

bool SendEmail_OP(std::string_view emailaddres, std::string_view gameName) {
  return engine::OpenUrl(FeedbackMailUrl(emailaddres, gameName));
}

std::string StorePageUrl(std::string_view storeUrl, std::string_view packageId) {
  std::string url(storeUrl);
  // An address that already has a query is extended: "page?x=1" becomes "page?x=1&id=...", while
  // plain "page" becomes "page?id=...".
  url += url.find('?') == std::string::npos ? "?id=" : "&id=";
  url += MyEscapeURL(packageId);
  return url;
}

}  // namespace plumora
