#pragma once
// The pool of effect channels. Each channel is a node "sound_{n}" under the pool's root carrying
// an AudioSource. Taking a channel moves it from the idle list to the in-use list (creating one
// when none is idle and the pool may still grow); every frame the channels whose sound has ended
// go back, reset. The pool only grows: channels are reused, never destroyed one by one.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/scene/scene_node.h"

namespace engine {
class AudioClip;
}

namespace plumora {

class SoundPlayer;

// The name a sound is asked for by: the clip's file name, "merge" for "Sounds/merge".
std::string_view SoundNameOf(const engine::AudioClip& clip);

// One channel: the clip it plays, its source and the node that carries it.
struct AudioChannelInfo {
  std::shared_ptr<engine::AudioClip> clip;
  engine::Ref<engine::AudioSource> source;
  engine::Ref<engine::SceneNode> node;
};

class SoundSource {
 public:
  // `preload` channels are made at once; a `maxCount` below 1 lets the pool grow without limit.
  SoundSource(engine::SceneNode& root, int preload, int maxCount);
  ~SoundSource();
  SoundSource(const SoundSource&) = delete;
  SoundSource& operator=(const SoundSource&) = delete;

  // The first idle channel, now in use and active; null when none is idle and the pool is full.
  AudioChannelInfo* Take();
  // The per-frame walk: channels that no longer play are reset and go back to the idle list.
  void RecycleFinished();
  void StopAll();
  // Stops every channel in use that holds the clip, or a clip of that name.
  void Stop(const engine::AudioClip& clip);
  void Stop(std::string_view soundName);
  // A channel in use holds a clip of that name.
  bool IsPlaying(std::string_view soundName) const;

  // A channel lent out under a name until it is released; the same player for a name already
  // lent. Null when the pool has no channel to give.
  SoundPlayer* CreateSoundPlayer(const std::string& name);
  // Stops the named player and gives its channel back.
  void StopAndReleaseSoundPlayer(std::string_view name);

  // Channels the pool owns, idle, in use or lent.
  int Count() const { return m_Count; }
  int IdleCount() const { return static_cast<int>(m_IdleList.size()); }
  int InUseCount() const { return static_cast<int>(m_UsedList.size()); }

 private:
  template <class Matches>
  void StopWhere(Matches matches);
  void Create();
  static void Reset(AudioChannelInfo& channel);

  std::vector<std::unique_ptr<AudioChannelInfo>> m_IdleList;
  std::vector<std::unique_ptr<AudioChannelInfo>> m_UsedList;
  std::map<std::string, std::unique_ptr<SoundPlayer>, std::less<>> m_Players;
  engine::Ref<engine::SceneNode> m_Root;
  int m_MaxCount = 0;
  int m_Count = 0;
};

}  // namespace plumora
