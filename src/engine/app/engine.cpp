#include "engine/app/engine.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <utility>

#include "engine/app/application.h"
#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/time.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/gui_components.h"
#include "engine/gui/gui_widgets.h"
#include "engine/gui/input.h"
#include "engine/gui/scene_drawer.h"
#include "engine/gui/text_input.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_components.h"
#include "engine/platform/data_directory.h"
#include "engine/platform/text_entry.h"
#include "engine/render/renderer_factory.h"
#include "engine/render/window_renderer.h"
#include "engine/store/player_prefs.h"
#include "engine/task/scheduler.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {
Engine*& CurrentEngine() {
  static Engine* engine = nullptr;
  return engine;
}
}  // namespace

Engine::Engine(EngineSetup setup)
    : setup_(std::move(setup)) {
  CurrentEngine() = this;
  Scene::SetCurrent(&scene_);
  Time::Reset();
  // Nothing half-done (a finger still down, a pointer over a button) crosses from one run to the next.
  Input::Reset();
  EventSystem::Current().Reset();
  Physics2D::Reset();
  Application::state() = {};
  Application::state().headless = setup_.options.headless;
  Input::SetObserver([this](const RawInputEvent& event) { recorder_.Observe(event); });
  OverrideSystemLanguage(setup_.options.language);
}

Engine::~Engine() {
  Shutdown();
  Input::SetObserver({});
  // The run's language goes with it; code that runs later reads the desktop's again.
  OverrideSystemLanguage(std::nullopt);
  if (CurrentEngine() == this) CurrentEngine() = nullptr;
}

Engine* Engine::Current() { return CurrentEngine(); }

bool Engine::Start(std::string& error) {
  // A file-size limit (ulimit -f) would otherwise kill the game in the middle of a write; ignored,
  // the write fails with EFBIG instead and the store keeps the change to write later.
  std::signal(SIGXFSZ, SIG_IGN);
  RegisterGuiComponents();
  RegisterGuiWidgets();
  RegisterPhysicsComponents();
  const LaunchOptions& o = setup_.options;

  Application::state().dataFolderGiven = false;
  if (setup_.memoryStore) {
    PlayerPrefs::Install(nullptr);
  } else {
    std::optional<std::filesystem::path> dir;
    if (o.dataDir) dir = std::filesystem::path(*o.dataDir);
    auto data = DataDirectory(dir, error);
    if (!data) return false;
    Application::state().dataPath = *data;
    Application::state().dataFolderGiven = o.dataDir.has_value();
    PlayerPrefs::OpenFile(*data / PlayerPrefs::kFileName);
  }

  RendererKind kind = o.headless ? RendererKind::Null : RendererKind::Window;
  renderer_ = CreateRenderer(kind, o.windowWidth, o.windowHeight, "Plumora", &error);
  if (!renderer_) return false;
  if (!o.headless) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
      error = std::string("SDL could not start its event loop: ") + SDL_GetError();
      return false;
    }
    sdlStarted_ = true;
    ConnectTextInput();
  }
  Screen::SetSize(renderer_->Width(), renderer_->Height());
  Audio::Open(o.headless ? AudioOutput::Silent : AudioOutput::Device);
  audioOpen_ = true;
  lastFrameTicks_ = SDL_GetPerformanceCounter();
  running_ = true;
  return true;
}

void Engine::BroadcastQuit() {
  // A phone app is sent to the background before it is killed; a desktop game that closes gets the
  // same chance to save.
  SendApplicationPause(true);
  scene_.BroadcastApplicationQuit();
  running_ = false;
}

void Engine::RunFrame() {
  float delta = setup_.fixedDelta;
  if (!setup_.frameLengths.empty())
    delta = setup_.frameLengths[static_cast<size_t>(framesRun_) % setup_.frameLengths.size()];
  if (!setup_.options.headless) {
    uint64_t now = SDL_GetPerformanceCounter();
    delta = static_cast<float>(static_cast<double>(now - lastFrameTicks_) / SDL_GetPerformanceFrequency());
    lastFrameTicks_ = now;
    // A frame that stalled (a dragged window, a breakpoint) must not fling the game forward; the
    // time the loop slept itself on a still screen is time the game lived through.
    float longest = 0.1f + static_cast<float>(std::exchange(sleptSeconds_, 0.0));
    if (delta > longest) delta = longest;
    sawEvents_ = false;
  }
  RunFrameOf(delta);
}

void Engine::RunFrameOf(float seconds) { Step(SecondsToTicks(seconds), nullptr); }

void Engine::RunRecordedFrame(const RecordedFrame& frame) { Step(frame.ticks, &frame); }

void Engine::AfterPhaseOfNextFrame(FramePhase phase, std::function<void()> action) {
  hookPhase_ = phase;
  hookArmed_ = false;
  hook_ = std::move(action);
}

void Engine::EndPhase(FramePhase phase) {
  if (!hookArmed_ || hookPhase_ != phase) return;
  hookPhase_.reset();
  hookArmed_ = false;
  std::function<void()> action = std::move(hook_);
  hook_ = {};
  action();
}

void Engine::Step(uint32_t ticks, const RecordedFrame* replayed) {
  // The game sees the length rounded to the recorder's tick, so a replay of it is exact.
  Time::BeginFrame(TicksToSeconds(ticks));
  recorder_.FrameBegan(ticks);
  hookArmed_ = hookPhase_.has_value();
  // Before Update, so the sound manager's recycling sees the clips that ended this frame.
  Audio::Update(Time::unscaledDeltaTime());
  Input::BeginFrame();
  if (replayed) {
    for (const RecordedInput& input : replayed->inputs) Input::Feed(FrameRecorder::ToRaw(input));
  } else if (!setup_.options.headless) {
    PollEvents();
  }
  recorder_.InputsTaken();
  EventSystem::Current().Process();
  EndPhase(FramePhase::Input);

  recorder_.EnterPhase(FramePhase::Update);
  Physics2D::Step(Time::deltaTime());
  scene_.RunUpdate();
  EndPhase(FramePhase::Update);
  recorder_.EnterPhase(FramePhase::Tasks);
  tasks_.ResumeFrame();
  EndPhase(FramePhase::Tasks);
  recorder_.EnterPhase(FramePhase::Tweens);
  tweens_.Update(Time::deltaTime(), Time::unscaledDeltaTime());
  EndPhase(FramePhase::Tweens);
  recorder_.EnterPhase(FramePhase::LateUpdate);
  scene_.RunLateUpdate();
  Resources::PollAsync();
  http_.Poll();
  // Changes a locked store could not take go out as soon as the other program lets go.
  PlayerPrefs::Save();
  // A headless frame shows nothing, so only the layout a screen would get is kept up; screenshots
  // draw the scene themselves. Walking the draw list would cost more than the rest of the frame.
  if (setup_.options.headless)
    Canvas::ApplyScreenLayoutToAll();
  else
    frameShown_ = DrawScene(scene_, *renderer_, &lastShown_);
  EndPhase(FramePhase::LateUpdate);
  recorder_.EnterPhase(FramePhase::EndOfFrame);
  tasks_.ResumeEndOfFrame();
  scene_.FreeDestroyed();
  EndPhase(FramePhase::EndOfFrame);
  ++framesRun_;
}

void Engine::Render(Renderer& target) {
  DrawScene(scene_, target);
}

bool Engine::Screenshot(const std::string& path, std::string& error) {
  int w = renderer_->Width() > 0 ? renderer_->Width() : setup_.options.windowWidth;
  int h = renderer_->Height() > 0 ? renderer_->Height() : setup_.options.windowHeight;
  auto offscreen = CreateRenderer(RendererKind::Offscreen, w, h, "", &error);
  if (!offscreen) return false;
  Render(*offscreen);
  auto pixels = offscreen->ReadPixels();
  if (!pixels) {
    error = "the offscreen renderer kept no pixels";
    return false;
  }
  return WritePng(*pixels, path, &error);
}

void Engine::SendApplicationPause(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  scene_.BroadcastApplicationPause(paused);
}

void Engine::PollEvents() {
  auto* window = dynamic_cast<WindowRenderer*>(renderer_.get());
  Vector2 scale = window ? window->PixelsPerPoint() : Vector2{1, 1};
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    sawEvents_ = true;
    switch (e.type) {
      case SDL_QUIT:
        BroadcastQuit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            SendApplicationPause(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            SendApplicationPause(false);
            break;
          default:
            WindowChanged(e.window);
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          Input::PointerDown(0, ScreenPoint(e.button.x * scale.x, e.button.y * scale.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          Input::PointerUp(0, ScreenPoint(e.button.x * scale.x, e.button.y * scale.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          Input::PointerMove(0, ScreenPoint(e.motion.x * scale.x, e.motion.y * scale.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // Fingers after the mouse: touch ids start at 1 so the mouse keeps finger 0.
        int finger = 1 + static_cast<int>(e.tfinger.fingerId % 16);
        Vector2 p = ScreenPoint(e.tfinger.x * renderer_->Width(), e.tfinger.y * renderer_->Height());
        if (e.type == SDL_FINGERDOWN) Input::PointerDown(finger, p);
        if (e.type == SDL_FINGERUP) Input::PointerUp(finger, p);
        if (e.type == SDL_FINGERMOTION) Input::PointerMove(finger, p);
        break;
      }
      case SDL_TEXTINPUT:
        TextInput::Commit(e.text.text);
        break;
      case SDL_TEXTEDITING:
        TextInput::Compose(e.edit.text, e.edit.start);
        break;
      case SDL_TEXTEDITING_EXT:
        TextInput::Compose(e.editExt.text, e.editExt.start);
        SDL_free(e.editExt.text);
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat && e.key.keysym.sym == SDLK_ESCAPE) Input::KeyDown(KeyCode::Escape);
        if (TextInput::Active()) {
          switch (e.key.keysym.sym) {
            case SDLK_BACKSPACE: TextInput::Key(TextKey::Backspace); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: TextInput::Key(TextKey::Enter); break;
            case SDLK_LEFT: TextInput::Key(TextKey::Left); break;
            case SDLK_RIGHT: TextInput::Key(TextKey::Right); break;
            default: break;
          }
        }
        break;
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE) Input::KeyUp(KeyCode::Escape);
        break;
      default:
        break;
    }
  }
}

void Engine::WindowChanged(const SDL_WindowEvent& event) {
  if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    Screen::SetSize(renderer_->Width(), renderer_->Height());
    lastShown_.reset();
  }
  // The window system may have lost what was shown.
  if (event.event == SDL_WINDOWEVENT_EXPOSED) lastShown_.reset();
}

void Engine::PollEventsWhileWatching(const std::function<void(WatchKey)>& onKey) {
  if (setup_.options.headless) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) BroadcastQuit();
    if (e.type == SDL_WINDOWEVENT) WindowChanged(e.window);
    if (e.type != SDL_KEYDOWN || e.key.repeat) continue;
    switch (e.key.keysym.sym) {
      case SDLK_SPACE: onKey(WatchKey::PauseResume); break;
      case SDLK_RIGHT: onKey(WatchKey::Faster); break;
      case SDLK_LEFT: onKey(WatchKey::Slower); break;
      case SDLK_ESCAPE: onKey(WatchKey::Leave); break;
      default: break;
    }
  }
}

void Engine::ShowWindow(bool shown) {
  auto* window = dynamic_cast<WindowRenderer*>(renderer_.get());
  if (!window || !window->Window()) return;
  if (shown) {
    SDL_ShowWindow(window->Window());
    SDL_RaiseWindow(window->Window());
    lastShown_.reset();
  } else {
    SDL_HideWindow(window->Window());
  }
}

void Engine::ShowScene() {
  if (!setup_.options.headless) frameShown_ = DrawScene(scene_, *renderer_, &lastShown_);
}

void Engine::ConnectTextInput() {
  // Desktop SDL starts text input on its own; the game asks for it when a text field has focus,
  // so an input method window (or a phone's keyboard) only appears then.
  StopTextEntry();
  TextInputHooks hooks;
  hooks.start = [] { StartTextEntry(); };
  hooks.stop = [] { StopTextEntry(); };
  auto inWindow = [this](Rect r) {
    auto* window = dynamic_cast<WindowRenderer*>(renderer_.get());
    Vector2 scale = window ? window->PixelsPerPoint() : Vector2{1, 1};
    return TextEntryArea{static_cast<int>(r.x / scale.x), static_cast<int>((renderer_->Height() - r.yMax()) / scale.y),
                         static_cast<int>(r.width / scale.x), static_cast<int>(r.height / scale.y)};
  };
  hooks.setRect = [inWindow](Rect r) {
    TextEntryArea a = inWindow(r);
    PlaceTextEntry(a.x, a.y, a.width, a.height);
  };
  hooks.setTappable = [inWindow](std::span<const Rect> rects) {
    std::vector<TextEntryArea> areas;
    for (Rect r : rects) areas.push_back(inWindow(r));
    ShowTextEntryAreas(areas);
  };
  TextInput::SetHooks(std::move(hooks));
}

Vector2 Engine::ScreenPoint(float x, float yFromTop) const {
  // Screen points, as the game sees them, start at the bottom-left corner.
  return {x, static_cast<float>(renderer_->Height()) - yFromTop};
}

bool Engine::SleepWhileStill() {
  bool still = !frameShown_ && !sawEvents_ && Input::touchCount() == 0 && tweens_.Count() == 0 &&
               http_.InFlight() == 0 && !Physics2D::AnyBodyAwake();
  if (!still) return false;
  // A game's own Update may still count time towards a change it makes later, so a still screen is
  // looked at again a few times a second even with no task waiting.
  constexpr double kLongestSleep = 0.25;
  double seconds = std::min(tasks_.SecondsUntilNextResume(), kLongestSleep);
  if (seconds <= 0) return false;
  uint64_t before = SDL_GetPerformanceCounter();
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000)));
  sleptSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - before) / SDL_GetPerformanceFrequency();
  return true;
}

void Engine::Shutdown() {
  // The scene goes first: its components may still talk to the scheduler, tweens and store.
  while (!scene_.Roots().empty()) scene_.Destroy(*scene_.Roots().back());
  scene_.FreeDestroyed();
  if (audioOpen_) Audio::Close();
  audioOpen_ = false;
  renderer_.reset();
  if (sdlStarted_) {
    TextInput::SetHooks({});
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
  }
  sdlStarted_ = false;
}

}  // namespace engine
