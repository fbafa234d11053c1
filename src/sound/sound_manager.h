#pragma once
// The game's music and sound effects, and its haptic pulse. Music plays on one looping channel,
// "[_BGM]"; effects play on a pool of channels under "[_SOUND]" that grows when more sounds
// overlap than it holds and takes channels back as soon as their sound has ended.
//
// An effect asked for several times in one frame is started once: ten pieces merging in the same
// frame make one "merge", not a deafening stack of ten.
//
// Clips are looked up by name in the sound folder ("merge" is "Sounds/merge") and kept for the run.
// The settings screen and the pause menu switch music with PlayBGM/StopBGM and effects with
// EnableSound/DisableSound, and keep the player's choices themselves (BgMusic, EffectMusic);
// start-up reads those choices and hands them to ApplySettings. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene_singleton.h"
#include "engine/audio/audio_source.h"
#include "engine/core/action.h"
#include "engine/core/math.h"
#include "engine/task/scheduler.h"
#include "sound/sound_define.h"
#include "sound/sound_player.h"
#include "sound/sound_source.h"

namespace plumora {

// When requested effects start.
enum class PlayMode {
  Immediate = 0,     // inside the request
  PerFrame = 1,      // in the manager's per-frame update
  LatePerFrame = 2,  // in the manager's late per-frame update
};

// One effect requested in the current frame.
struct SoundPlayInfo {
  std::string soundName;
  std::shared_ptr<engine::AudioClip> clip;
  bool is3D = false;
  engine::Vector3 position;
  float volume = 1;
  PlayMode playMode = PlayMode::Immediate;
};

class SoundManager : public SceneSingleton<SoundManager> {
 public:
  static std::string_view TypeName() { return "SoundManager"; }

  // --- music
  // False when no clip has the name (the music goes on untouched). Otherwise the clip loops on the
  // music channel at `volume`, started at once while music is on; a fade in progress stops.
  bool PlayBGM(std::string_view soundName, float volume = 1);
  bool PlayBGM(std::shared_ptr<engine::AudioClip> clip, float volume = 1);
  // With ClearClip::Yes the music channel also lets go of its clip, so EnableBGM has nothing to
  // start afterwards.
  enum class ClearClip { No, Yes };
  void StopBGM(ClearClip clearCurrentClip = ClearClip::No);
  void SetBGMVolume(float volume);
  bool IsBGMPlaying() const;
  // Playing, and holding that clip.
  bool IsBGMPlayingWith(std::string_view soundName) const;
  bool IsBGMPlayingWith(const engine::AudioClip& clip) const;

  // Fades run on the frame loop in real time (a paused game still finishes them); a new fade
  // stops the one in progress.
  void PlayBGMFadeIn(std::string_view soundName, float fadeInTime, float volume = 1,
                     std::function<void()> onFinish = {});
  void PlayBGMFadeIn(std::shared_ptr<engine::AudioClip> clip, float fadeInTime, float volume = 1,
                     std::function<void()> onFinish = {});
  void StopBGMFadeOut(float fadeOutTime, std::function<void()> onFinish = {});
  // Nothing when the music already plays that clip.
  void CrossFadeBGM(std::string_view soundName, float fadeOutTime, float fadeInTime, float volume = 1);
  void CrossFadeBGM(std::shared_ptr<engine::AudioClip> clip, float fadeOutTime, float fadeInTime, float volume = 1);

  // --- effects
  // False while the stored mute choice (soundOff) holds, or when no clip has the name. True when
  // requested, even while effects are disabled: then nothing is heard.
  bool PlaySound2D(std::string_view soundName, float volume = 1);
  bool PlaySound2D(std::shared_ptr<engine::AudioClip> clip, float volume = 1);
  // A positional effect at a point; the mute choice does not silence it.
  bool PlaySound3D(std::string_view soundName, engine::Vector3 position, float volume = 1);
  bool PlaySound3D(std::shared_ptr<engine::AudioClip> clip, engine::Vector3 position, float volume = 1);
  bool IsSoundPlaying(std::string_view soundName) const;
  void StopSound(std::string_view soundName);
  void StopSound(const engine::AudioClip& clip);
  void StopAllSound();

  // A channel of the pool lent under a name until released.
  SoundPlayer* CreateSoundPlayer(const std::string& name);
  void StopAndReleaseSoundPlayer(std::string_view name);

  // --- switches
  // Effects on or off; switching off stops the effects that play. Raise onSoundEnableChanged
  // when the flag changes.
  void EnableSound();
  void DisableSound();
  // Music on or off, kept under "UI_BGM"; on starts the clip the music channel holds.
  void EnableBGM();
  void DisableBGM();
  // The haptics flag, only reported to listeners: callers check the player's vibration setting.
  void EnableShake();
  void DisableShake();
  // The mute choice kept under "UI_SoundOff".
  void OpenSound();
  void CloseSound();
  bool soundOff() const { return m_SoundOff; }
  void soundOff(bool value) { m_SoundOff = value; }
  bool ISBGMON() const { return m_IsBGMOn; }
  void ISBGMON(bool value) { m_IsBGMOn = value; }
  bool IsSoundOn() const { return m_IsSoundOn; }
  bool IsShake() const { return m_IsShake; }

  // One haptic pulse: a medium impact where the device has one, else its plain vibration.
  void PlayVibrate();

  // The player's music and effects choices, applied as the game starts: music on plays the
  // background track at 0.7, music off leaves the music channel empty.
  void ApplySettings(bool music, bool effects);

  // The clip of that name, from the cache or the sound folder; null for an empty or unknown name.
  std::shared_ptr<engine::AudioClip> GetAudioClip(std::string_view soundName);

  PlayMode playMode() const { return m_PlayMode; }
  void SetPlayMode(PlayMode mode) { m_PlayMode = mode; }
  // The music channel and the effect pool, for the settings screen's and tests' eyes.
  engine::AudioSource* BGMSource() const { return m_BGM.Get(); }
  const SoundSource* EffectPool() const { return m_SoundSource.get(); }

  engine::Action<bool> onBGMEnableChanged;
  engine::Action<bool> onSoundEnableChanged;
  engine::Action<bool> onShakedEnableChanged;

 private:
  void OnInit() override;
  void Update() override;
  void LateUpdate() override;

  void LoadSounds();
  bool _PlaySound(std::shared_ptr<engine::AudioClip> clip, bool is3D, engine::Vector3 position, float volume,
                  PlayMode playMode);
  void StartSound(const SoundPlayInfo& info);
  // Starts the frame's requests that wait for an update, then forgets the frame's requests.
  void PlayRequested();
  // Puts `clip` on the music channel, looping flat at `volume`, and starts it while music is on.
  void StartTrack(engine::AudioSource& bgm, std::shared_ptr<engine::AudioClip> clip, float volume);
  void StartFade(engine::Task<> fade);
  engine::Task<> FadeIn(float fadeInTime, float volume, std::function<void()> onFinish);
  engine::Task<> FadeOut(float fadeOutTime, std::function<void()> onFinish);

  std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> m_AudioClipsDic;
  engine::Ref<engine::AudioSource> m_BGM;
  engine::Ref<engine::SceneNode> m_SoundRoot;
  std::unique_ptr<SoundSource> m_SoundSource;
  std::vector<SoundPlayInfo> m_SoundPlayList;
  PlayMode m_PlayMode = PlayMode::Immediate;
  bool m_IsBGMOn = true;
  bool m_IsSoundOn = true;
  bool m_IsShake = true;
  bool m_SoundOff = false;
  engine::TaskHandle m_Fade;
};

}  // namespace plumora
