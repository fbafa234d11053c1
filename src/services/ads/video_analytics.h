#pragma once
// The analytics events of the rewarded-video funnel and of the shop, one call per event. Until
// the analytics sender joins the game they are written to the log under their event names, so a
// run still shows the funnel.
#include <string_view>

namespace plumora::video_analytics {

void VideoTrigger();
void ClickVideoFail(std::string_view prop);
void ImpVideo(std::string_view prop);
void ClickVideo(std::string_view prop);
void ClickCartButton();

}  // namespace plumora::video_analytics
