#pragma once
// The two ways out of the rating popup for a player: the store page for a happy one and a
// prefilled feedback mail for the others. Both leave through the platform's URL opener.
//
//   SendEmail_OP(links.emailaddres, links.gameName);
#include <string>
#include <string_view>

namespace plumora {

// Where the rating popup, the feedback buttons and the share text send the player, read from the
// build settings (storeUrl, feedbackMail, downloadUrl) with our own name and package identifier.
struct FeedbackLinks {
  std::string emailaddres;
  std::string storeUrl;
  std::string downloadUrl;
  std::string gameName = "Plumora";
  std::string packageId = "com.plumora.game";

  // The build settings (shipped defaults, PLUMORA_* variables, settings.json in the data folder);
  // empty addresses when they cannot be read (logged), so the opener refuses them and the popup
  // still closes.
  static FeedbackLinks FromBuildSettings();
};

// Form-style URL encoding of the UTF-8 text with every space as "%20": letters, digits and
// "-_.*" stay, every other byte is "%XX".
std::string MyEscapeURL(std::string_view text);

// "mailto:<address>?subject=<escaped name>&body=<escaped preset body><name as it is>".
std::string FeedbackMailUrl(std::string_view emailaddres, std::string_view gameName);
// Opens the feedback mail; false when the opener refused it or could not start.
bool SendEmail_OP(std::string_view emailaddres, std::string_view gameName);

// The store's details page of the app: the page address with the package as its "id" query key.
std::string StorePageUrl(std::string_view storeUrl, std::string_view packageId);

}  // namespace plumora
