/*
 * Plays the looping music and the short effects, and holds their switches. Music runs on one
 * source, m_BGM: new tracks go through StartTrack, and m_Fade holds the one fade that may move its
 * volume. Effects are listed in m_SoundPlayList by _PlaySound and started by StartSound, at once,
 * in Update or in LateUpdate, as m_PlayMode says. OnInit has to run first, since it creates both
 * outputs, preloads the clips and reads the stored switches.
 */
#include "sound/sound_manager.h"

#include <algorithm>

#include "core/resource_manager.h"
#include "engine/app/log.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/resources.h"
#include "engine/audio/haptics.h"
#include "engine/core/time.h"
#include "engine/store/player_prefs.h"

namespace plumora {

using engine::AudioClip;
using engine::AudioSource;
using engine::PlayerPrefs;
namespace Wait = engine::Wait;

namespace {

// Under both keys 1 means off and 0 on, so a player without stored values starts with music and
// effects on.
constexpr const char* kSoundOffKey = "UI_SoundOff";
constexpr const char* kBGMKey = "UI_BGM";
// The effect pool starts with enough channels for the usual overlap of drop, merge and the
// biggest-piece chime, and grows past that on demand.
constexpr int kPreloadedChannels = 3;
constexpr int kUnlimitedChannels = 0;
// The start-up volume of the background track: it sits under the effects.
constexpr float kStartupMusicVolume = 0.7f;

// The node of that name anywhere in the scene, or a new root node.
engine::SceneNode& FindOrCreate(engine::Scene& scene, std::string_view name) {
  if (engine::SceneNode* found = scene.Find(name)) return *found;
  return scene.CreateNode(std::string(name));
}

bool HasAudioExtension(std::string_view file) {
  std::string_view extension = engine::FileExtension(file);
  auto kinds = AudioClip::Extensions();
  return std::find(kinds.begin(), kinds.end(), extension) != kinds.end();
}

}  // namespace

void SoundManager::OnInit() {
  engine::Scene& scene = Node().GetScene();

  engine::SceneNode& music = FindOrCreate(scene, "[_BGM]");
  // A source already on the node is reused, so the scene does not end up with a second one for
  // music.
  AudioSource* bgm = music.GetComponent<AudioSource>();
  if (!bgm) bgm = &music.AddComponent<AudioSource>();
  music.SetParent(&Node());
  bgm->playOnAwake = false;
  bgm->spatialBlend = 0;
  m_BGM = bgm;

  engine::SceneNode& effects = FindOrCreate(scene, "[_SOUND]");
  effects.SetParent(&Node());
  m_SoundRoot = &effects;
  m_SoundSource = std::make_unique<SoundSource>(effects, kPreloadedChannels, kUnlimitedChannels);

  LoadSounds();
  // The music and effect nodes were made children above, so they survive a scene change together
  // with this node.
  Node().SetDontDestroyOnLoad();

  m_SoundOff = PlayerPrefs::GetInt(kSoundOffKey, 0) == 1;
  m_IsBGMOn = PlayerPrefs::GetInt(kBGMKey, 0) == 0;
}

void SoundManager::LoadSounds() {
  ResourceManager& resources = ResourceManager::Instance();
  for (std::string_view folder : soundsPaths) {
    // Cuts trailing slashes: in "Sounds/" the last other character is at index 5, so the first 6
    // characters, "Sounds", remain. For a text of slashes alone, npos + 1 wraps to 0 and gives an
    // empty name.
    std::string_view trimmed = folder.substr(0, folder.find_last_not_of('/') + 1);
    for (const std::string& file : engine::Resources::Source().FilesInFolder(trimmed)) {
      if (!HasAudioExtension(file)) continue;
      // Clips are loaded by path without extension, so "Sounds/merge.ogg" is asked for as
      // "Sounds/merge".
      std::string path = file.substr(0, file.rfind('.'));
      std::shared_ptr<AudioClip> clip = resources.Load<AudioClip>(path);
      if (!clip) continue;
      std::string name(SoundNameOf(*clip));
      // The first clip of a name wins; a second file that differs only in its extension is logged
      // and skipped.
      if (m_AudioClipsDic.contains(name)) {
        engine::Log::Warning("SoundManager.LoadSounds() : clip is Exist in m_AudioClipsDic, clip.name = {}", name);
        continue;
      }
      m_AudioClipsDic.emplace(std::move(name), std::move(clip));
    }
  }
}

std::shared_ptr<AudioClip> SoundManager::GetAudioClip(std::string_view soundName) {
  if (soundName.empty()) return nullptr;
  if (auto it = m_AudioClipsDic.find(soundName); it != m_AudioClipsDic.end()) {
    // A clip may have been unloaded while the map still held it; such an entry is dropped and the
    // clip loaded again below.
    if (it->second->IsAlive()) return it->second;
    m_AudioClipsDic.erase(it);
  }
  for (std::string_view folder : soundsPaths) {
    // Folder and name are simply joined, "Sounds/" and "merge", so a clip that was not preloaded
    // is still found and then kept. A failure is not remembered: an unknown name costs a load
    // attempt on each call.
    std::shared_ptr<AudioClip> clip = ResourceManager::Instance().Load<AudioClip>(std::string(folder) + std::string(soundName));
    if (!clip) continue;
    m_AudioClipsDic[std::string(soundName)] = clip;
    return clip;
  }
  return nullptr;
}

// --- the frame

void SoundManager::Update() {
  // Finished channels are given back first, so that the sounds started next can use them.
  if (m_SoundSource) m_SoundSource->RecycleFinished();
  if (m_PlayMode == PlayMode::PerFrame) PlayRequested();
}

void SoundManager::LateUpdate() {
  // Immediate sounds were started when requested; their entries stay until here only to filter out
  // repeats within the frame.
  if (m_PlayMode == PlayMode::Immediate)
    m_SoundPlayList.clear();
  else if (m_PlayMode == PlayMode::LatePerFrame)
    PlayRequested();
}

void SoundManager::PlayRequested() {
  // An Immediate entry can be in the list if m_PlayMode changed after the request. It has been
  // through StartSound already and must not sound twice.
  for (const SoundPlayInfo& info : m_SoundPlayList)
    if (info.playMode != PlayMode::Immediate) StartSound(info);
  m_SoundPlayList.clear();
}

// --- music

bool SoundManager::PlayBGM(std::string_view soundName, float volume) { return PlayBGM(GetAudioClip(soundName), volume); }

// True means that the track was accepted, not that it is heard: with music switched off it is set
// up but not played.
bool SoundManager::PlayBGM(std::shared_ptr<AudioClip> clip, float volume) {
  AudioSource* bgm = m_BGM.Get();
  if (!clip || !bgm) return false;
  StartTrack(*bgm, std::move(clip), volume);
  return true;
}

void SoundManager::StartTrack(AudioSource& bgm, std::shared_ptr<AudioClip> clip, float volume) {
  // A fade still under way belongs to the track before; left running it would fade this one too
  // (a fade-out would even stop it).
  m_Fade.Stop();
  bgm.Stop();
  bgm.SetClip(std::move(clip));
  bgm.SetVolume(volume);
  bgm.loop = true;
  bgm.spatialBlend = 0;
  // Clip, volume and loop are set even with music off, so that EnableBGM can start this track
  // later.
  if (m_IsBGMOn) bgm.Play();
}

void SoundManager::StopBGM(ClearClip clearCurrentClip) {
  AudioSource* bgm = m_BGM.Get();
  if (!bgm) return;
  if (bgm->isPlaying()) bgm->Stop();
  // Once the clip is cleared, EnableBGM has nothing to resume, and music returns only with a new
  // track.
  if (clearCurrentClip == ClearClip::Yes) bgm->SetClip(nullptr);
}

void SoundManager::SetBGMVolume(float volume) {
  if (AudioSource* bgm = m_BGM.Get()) bgm->SetVolume(volume);
}

bool SoundManager::IsBGMPlaying() const {
  AudioSource* bgm = m_BGM.Get();
  return bgm && bgm->isPlaying();
}

bool SoundManager::IsBGMPlayingWith(std::string_view soundName) const {
  // IsBGMPlaying has to be tested first: it proves that m_BGM is set before it is dereferenced.
  return IsBGMPlaying() && m_BGM->clip() && SoundNameOf(*m_BGM->clip()) == soundName;
}

bool SoundManager::IsBGMPlayingWith(const AudioClip& clip) const {
  // Compares the clip object itself, so another clip of the same name does not match.
  return IsBGMPlaying() && m_BGM->clip().get() == &clip;
}

void SoundManager::StartFade(engine::Task<> fade) {
  // Two fades would both write the volume in every frame, so the earlier one is stopped, and its
  // onFinish is then not reached.
  m_Fade.Stop();
  m_Fade = engine::TaskScheduler::Current().Start(std::move(fade), this);
}

void SoundManager::PlayBGMFadeIn(std::string_view soundName, float fadeInTime, float volume,
                                 std::function<void()> onFinish) {
  PlayBGMFadeIn(GetAudioClip(soundName), fadeInTime, volume, std::move(onFinish));
}

void SoundManager::PlayBGMFadeIn(std::shared_ptr<AudioClip> clip, float fadeInTime, float volume,
                                 std::function<void()> onFinish) {
  AudioSource* bgm = m_BGM.Get();
  if (!clip || !bgm) return;
  // The track starts at volume 0, so nothing is heard at full volume before the first step of the
  // fade.
  StartTrack(*bgm, std::move(clip), 0);
  StartFade(FadeIn(fadeInTime, volume, std::move(onFinish)));
}

engine::Task<> SoundManager::FadeIn(float fadeInTime, float volume, std::function<void()> onFinish) {
  double progress = 0;
  while (true) {
    // Unscaled time keeps the fade going while game time is slowed or paused. Frames of 0.02 s
    // with a fadeInTime of 1 add 0.02 each, about 50 frames in all. The floor of 0.0001 prevents a
    // division by zero: a time of 0 gives 0.02 / 0.0001 = 200, and the fade is complete in one
    // step.
    progress += engine::Time::unscaledDeltaTime() / std::max(fadeInTime, 0.0001f);
    // The source is fetched again after each wait, as it may be gone by then. Progress is clamped
    // because the last step can pass 1; at 0.5 with a volume of 0.7 the result is 0.35.
    if (AudioSource* bgm = m_BGM.Get()) bgm->SetVolume(static_cast<float>(std::clamp(progress, 0.0, 1.0)) * volume);
    co_await Wait::Frames(1);
    // Tested after the wait, so the final volume has stood for one frame before onFinish runs.
    if (progress >= 1) break;
  }
  if (onFinish) onFinish();
}

void SoundManager::StopBGMFadeOut(float fadeOutTime, std::function<void()> onFinish) {
  AudioSource* bgm = m_BGM.Get();
  if (!bgm) return;
  // With nothing to fade, onFinish runs inside this call. CrossFadeBGM relies on that to begin its
  // new track at once when no music is playing.
  if (!bgm->isPlaying()) {
    if (onFinish) onFinish();
    return;
  }
  StartFade(FadeOut(fadeOutTime, std::move(onFinish)));
}

engine::Task<> SoundManager::FadeOut(float fadeOutTime, std::function<void()> onFinish) {
  // Starts from the volume set at this moment, so a fade-out that interrupts a fade-in does not
  // jump: from 0.35, half progress gives 0.175.
  float from = m_BGM ? m_BGM->volume() : 0;
  double progress = 0;
  while (progress < 1) {
    progress += engine::Time::unscaledDeltaTime() / std::max(fadeOutTime, 0.0001f);
    if (AudioSource* bgm = m_BGM.Get()) bgm->SetVolume(from * static_cast<float>(1 - std::clamp(progress, 0.0, 1.0)));
    co_await Wait::Frames(1);
  }
  if (AudioSource* bgm = m_BGM.Get()) bgm->Stop();
  if (onFinish) onFinish();
}

void SoundManager::CrossFadeBGM(std::string_view soundName, float fadeOutTime, float fadeInTime, float volume) {
  CrossFadeBGM(GetAudioClip(soundName), fadeOutTime, fadeInTime, volume);
}

void SoundManager::CrossFadeBGM(std::shared_ptr<AudioClip> clip, float fadeOutTime, float fadeInTime, float volume) {
  // A clip that is already playing goes on undisturbed instead of starting over.
  if (!clip || IsBGMPlayingWith(*clip)) return;
  // There is only one music source, so the fades follow each other rather than overlap: an
  // outgoing 1 s and an incoming 2 s take about 3 s. The lambda holds its own pointer to the clip,
  // which keeps it alive until the first fade ends.
  StopBGMFadeOut(fadeOutTime, [this, clip, fadeInTime, volume] { PlayBGMFadeIn(clip, fadeInTime, volume); });
}

// --- effects

bool SoundManager::PlaySound2D(std::string_view soundName, float volume) {
  // Two switches affect a 2D sound: m_SoundOff, kept in the preferences, refuses it here, while
  // m_IsSoundOn is tested later, in StartSound.
  if (m_SoundOff) return false;
  return _PlaySound(GetAudioClip(soundName), false, {}, volume, m_PlayMode);
}

bool SoundManager::PlaySound2D(std::shared_ptr<AudioClip> clip, float volume) {
  if (m_SoundOff) return false;
  return _PlaySound(std::move(clip), false, {}, volume, m_PlayMode);
}

bool SoundManager::PlaySound3D(std::string_view soundName, engine::Vector3 position, float volume) {
  return _PlaySound(GetAudioClip(soundName), true, position, volume, m_PlayMode);
}

bool SoundManager::PlaySound3D(std::shared_ptr<AudioClip> clip, engine::Vector3 position, float volume) {
  return _PlaySound(std::move(clip), true, position, volume, m_PlayMode);
}

// Returns true once the request is taken. StartSound can still drop it silently, when sounds are
// disabled or no channel is available.
bool SoundManager::_PlaySound(std::shared_ptr<AudioClip> clip, bool is3D, engine::Vector3 position, float volume,
                              PlayMode playMode) {
  if (!clip) return false;
  std::string_view name = SoundNameOf(*clip);
  bool requested = std::any_of(m_SoundPlayList.begin(), m_SoundPlayList.end(), [&](const SoundPlayInfo& info) {
    return info.clip == clip || info.soundName == name;
  });
  // Three merges in the same frame thus give one sound, with the volume and position of the first
  // request; the later ones still report success.
  if (requested) return true;
  m_SoundPlayList.push_back(SoundPlayInfo{.soundName = std::string(name),
                                          .clip = std::move(clip),
                                          .is3D = is3D,
                                          .position = position,
                                          .volume = volume,
                                          .playMode = playMode});
  if (playMode == PlayMode::Immediate) StartSound(m_SoundPlayList.back());
  return true;
}

void SoundManager::StartSound(const SoundPlayInfo& info) {
  if (!m_IsSoundOn || !m_SoundSource) return;
  AudioChannelInfo* channel = m_SoundSource->Take();
  // Both the channel and its source can be missing; either case ends in a null source and no
  // sound.
  AudioSource* source = channel ? channel->source.Get() : nullptr;
  if (!source) return;
  channel->clip = info.clip;
  source->SetClip(info.clip);
  source->SetVolume(info.volume);
  source->loop = false;
  if (info.is3D) {
    channel->node->SetPosition(info.position);
    // Set on both paths, since channels are reused and would otherwise keep the blend of the sound
    // before: 1 is fully positional, 0 ignores the position.
    source->spatialBlend = 1;
    source->Play();
  } else {
    source->spatialBlend = 0;
    source->PlayOneShot(info.clip, info.volume);
  }
}

bool SoundManager::IsSoundPlaying(std::string_view soundName) const {
  return m_SoundSource && m_SoundSource->IsPlaying(soundName);
}

void SoundManager::StopSound(std::string_view soundName) {
  if (m_SoundSource) m_SoundSource->Stop(soundName);
}

void SoundManager::StopSound(const AudioClip& clip) {
  if (m_SoundSource) m_SoundSource->Stop(clip);
}

void SoundManager::StopAllSound() {
  if (m_SoundSource) m_SoundSource->StopAll();
}

SoundPlayer* SoundManager::CreateSoundPlayer(const std::string& name) {
  return m_SoundSource ? m_SoundSource->CreateSoundPlayer(name) : nullptr;
}

void SoundManager::StopAndReleaseSoundPlayer(std::string_view name) {
  if (m_SoundSource) m_SoundSource->StopAndReleaseSoundPlayer(name);
}

// --- switches

void SoundManager::EnableSound() {
  // Returning early means that listeners hear of real changes only.
  if (m_IsSoundOn) return;
  m_IsSoundOn = true;
  onSoundEnableChanged.Invoke(true);
}

void SoundManager::DisableSound() {
  if (!m_IsSoundOn) return;
  // Cuts off the sounds under way; requests still waiting in the list are dropped by StartSound
  // once the flag is false.
  StopAllSound();
  m_IsSoundOn = false;
  onSoundEnableChanged.Invoke(false);
}

void SoundManager::EnableBGM() {
  // Unlike EnableSound there is no early return: each call stores the value and invokes the event,
  // even if music was already on.
  PlayerPrefs::SetInt(kBGMKey, 0);
  m_IsBGMOn = true;
  AudioSource* bgm = m_BGM.Get();
  // Starts a track that was set while music was off; one that is already playing is not restarted.
  if (bgm && bgm->clip() && !bgm->isPlaying()) bgm->Play();
  onBGMEnableChanged.Invoke(true);
}

void SoundManager::DisableBGM() {
  PlayerPrefs::SetInt(kBGMKey, 1);
  m_IsBGMOn = false;
  StopBGM();
  onBGMEnableChanged.Invoke(false);
}

void SoundManager::EnableShake() {
  if (m_IsShake) return;
  m_IsShake = true;
  onShakedEnableChanged.Invoke(true);
}

void SoundManager::DisableShake() {
  if (!m_IsShake) return;
  m_IsShake = false;
  onShakedEnableChanged.Invoke(false);
}

void SoundManager::OpenSound() {
  PlayerPrefs::SetInt(kSoundOffKey, 0);
  m_SoundOff = false;
}

// Refuses new 2D sounds and remembers that for the next run. Unlike DisableSound, it lets sounds
// under way finish and raises no event.
void SoundManager::CloseSound() {
  PlayerPrefs::SetInt(kSoundOffKey, 1);
  m_SoundOff = true;
}

void SoundManager::PlayVibrate() { engine::Haptics::Impact(engine::HapticImpact::Medium); }

// Neither argument is written to the preferences. The stored music switch still has its say: with
// m_IsBGMOn false, the track is only prepared.
void SoundManager::ApplySettings(bool music, bool effects) {
  if (music) {
    PlayBGM(SoundDefine::bgm_Game, 1);
    // Has to follow PlayBGM, which sets the volume to 1 as it starts the track.
    SetBGMVolume(kStartupMusicVolume);
  } else {
    StopBGM(ClearClip::Yes);
  }
  if (effects)
    EnableSound();
  else
    DisableSound();
}

}  // namespace plumora
