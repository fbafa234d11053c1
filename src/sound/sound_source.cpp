/*
 * Moves each channel between three holders: the idle list, the in-use list and a lent SoundPlayer.
 * Take hands out the front idle channel and returned ones join the back, so channels rotate. Each
 * way back goes through Reset, so an idle channel holds no clip and its node is inactive. StopAll,
 * Stop, IsPlaying and RecycleFinished walk the in-use list alone, which leaves lent channels out
 * of their reach.
 */
#include "sound/sound_source.h"

#include <fmt/format.h>

#include "engine/assets/audio_clip.h"
#include "sound/sound_player.h"

namespace plumora {

std::string_view SoundNameOf(const engine::AudioClip& clip) {
  std::string_view path = clip.Path();
  size_t slash = path.rfind('/');
  // For "Sounds/merge" the slash is at 6 and the text from 7 on, "merge", is returned; a path
  // without a slash is the name itself.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

SoundSource::SoundSource(engine::SceneNode& root, int preload, int maxCount) : m_Root(&root), m_MaxCount(maxCount) {
  for (int i = 0; i < preload; ++i) Create();
}

SoundSource::~SoundSource() = default;

void SoundSource::Create() {
  engine::SceneNode* root = m_Root.Get();
  // Without a root m_Count stays as it is and the idle list stays empty, so Take returns null.
  if (!root) return;
  auto channel = std::make_unique<AudioChannelInfo>();
  engine::SceneNode& node = root->CreateChild(fmt::format("sound_{}", m_Count));
  engine::AudioSource& source = node.AddComponent<engine::AudioSource>();
  source.playOnAwake = false;
  source.loop = false;
  channel->source = &source;
  channel->node = &node;
  Reset(*channel);
  m_IdleList.push_back(std::move(channel));
  ++m_Count;
}

void SoundSource::Reset(AudioChannelInfo& channel) {
  channel.clip.reset();
  if (engine::AudioSource* source = channel.source.Get()) {
    source->SetClip(nullptr);
    source->playOnAwake = false;
    source->loop = false;
  }
  if (engine::SceneNode* node = channel.node.Get()) {
    node->SetActive(false);
    node->SetLocalPosition({0, 0, 0});
  }
}

AudioChannelInfo* SoundSource::Take() {
  // m_Count includes lent channels, so they use up the limit too: at a maximum of 8, with 6 in use
  // and 2 lent, nothing is created.
  if (m_IdleList.empty() && (m_MaxCount < 1 || m_Count < m_MaxCount)) Create();
  if (m_IdleList.empty()) return nullptr;
  m_UsedList.push_back(std::move(m_IdleList.front()));
  m_IdleList.erase(m_IdleList.begin());
  AudioChannelInfo* channel = m_UsedList.back().get();
  if (engine::SceneNode* node = channel->node.Get()) node->SetActive(true);
  return channel;
}

void SoundSource::RecycleFinished() {
  // Backwards, so erasing entry i shifts only entries already visited. A channel taken but not yet
  // started counts as finished here, so its sound must start before this runs.
  for (size_t i = m_UsedList.size(); i-- > 0;) {
    engine::AudioSource* source = m_UsedList[i]->source.Get();
    if (source && source->isPlaying()) continue;
    Reset(*m_UsedList[i]);
    m_IdleList.push_back(std::move(m_UsedList[i]));
    m_UsedList.erase(m_UsedList.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void SoundSource::StopAll() {
  for (auto& channel : m_UsedList) {
    if (engine::AudioSource* source = channel->source.Get()) source->Stop();
    Reset(*channel);
    m_IdleList.push_back(std::move(channel));
  }
  m_UsedList.clear();
}

template <class Matches>
void SoundSource::StopWhere(Matches matches) {
  for (size_t i = m_UsedList.size(); i-- > 0;) {
    AudioChannelInfo& channel = *m_UsedList[i];
    // Matching goes by the clip recorded in the channel, not the source's, so whoever takes a
    // channel must record it there.
    if (!channel.clip || !matches(*channel.clip)) continue;
    if (engine::AudioSource* source = channel.source.Get()) source->Stop();
    Reset(channel);
    m_IdleList.push_back(std::move(m_UsedList[i]));
    m_UsedList.erase(m_UsedList.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void SoundSource::Stop(const engine::AudioClip& clip) {
  // Compared by address: another clip object with the same name plays on, while the name overload
  // stops both.
  StopWhere([&](const engine::AudioClip& held) { return &held == &clip; });
}

void SoundSource::Stop(std::string_view soundName) {
  StopWhere([&](const engine::AudioClip& held) { return SoundNameOf(held) == soundName; });
}

bool SoundSource::IsPlaying(std::string_view soundName) const {
  for (const auto& channel : m_UsedList)
    if (channel->clip && SoundNameOf(*channel->clip) == soundName) return true;
  return false;
}

SoundPlayer* SoundSource::CreateSoundPlayer(const std::string& name) {
  if (auto it = m_Players.find(name); it != m_Players.end()) return it->second.get();
  // Take leaves the new channel at the back of m_UsedList, where the move below picks it up.
  if (!Take()) return nullptr;
  // The lent channel leaves the in-use list, so the per-frame walk cannot take it back while it
  // is quiet between two sounds of its owner.
  auto player = std::make_unique<SoundPlayer>(std::move(m_UsedList.back()));
  m_UsedList.pop_back();
  return m_Players.emplace(name, std::move(player)).first->second.get();
}

void SoundSource::StopAndReleaseSoundPlayer(std::string_view name) {
  auto it = m_Players.find(name);
  if (it == m_Players.end()) return;
  it->second->Stop();
  // Taken out before the erase, which destroys the player and leaves pointers from
  // CreateSoundPlayer dangling.
  std::unique_ptr<AudioChannelInfo> channel = it->second->Release();
  m_Players.erase(it);
  if (!channel) return;
  Reset(*channel);
  m_IdleList.push_back(std::move(channel));
}

}  // namespace plumora
