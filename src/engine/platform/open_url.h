#pragma once
// Hands a URL to the platform (xdg-open on a desktop, a new tab in the browser), the way the phone
// would open the store page, the leaderboard site or a mail to us. Only http, https, mailto and
// market URLs are passed on; on a desktop the URL travels as one argument of an argument vector,
// never through a shell, so whatever it holds reaches the program verbatim.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Starts the opener with `url` and returns at once (a browser may take its time). False when the
// URL is refused or the opener cannot be started; both are logged. A failure of the opener after
// it started is logged when it exits.
bool OpenUrl(std::string_view url);

// The program that opens URLs, with any leading arguments; the URL is appended as the last
// argument. An empty command restores the default: the program named by PLUMORA_URL_OPENER if that
// is set (so runs of the whole game never open a browser), else xdg-open.
void SetUrlOpener(std::vector<std::string> command);

}  // namespace engine
