/*
 * Writes each video or shop event as one info line in the log; where an event takes a prop, its
 * text goes out unchanged as the line's type.
 */
#include "services/ads/video_analytics.h"

#include "engine/app/log.h"

namespace plumora::video_analytics {

void VideoTrigger() { engine::Log::Info("analytics: s_video_trigger"); }
void ClickVideoFail(std::string_view prop) { engine::Log::Info("analytics: s_user_clickvideo_fail type={}", prop); }
void ImpVideo(std::string_view prop) { engine::Log::Info("analytics: s_video_imp type={}", prop); }
void ClickVideo(std::string_view prop) { engine::Log::Info("analytics: s_user_clickvideo type={}", prop); }
void ClickCartButton() { engine::Log::Info("analytics: s_CartButton"); }

}  // namespace plumora::video_analytics
