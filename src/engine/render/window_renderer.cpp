#include "engine/render/window_renderer.h"

#include "engine/render/sdl_painter.h"

namespace engine {
namespace {

// The software renderer draws into the window's surface. To show that surface SDL would first open
// an OpenGL context, only to see whether its driver is one it trusts to be faster than X's shared
// memory, and keep the driver's libraries loaded: some 60 MB with Mesa's software rasteriser,
// which it then does not use. A player's own SDL_FRAMEBUFFER_ACCELERATION still wins.
void KeepWindowSurfaceOffOpenGl() { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }

}  // namespace

std::unique_ptr<WindowRenderer> WindowRenderer::Create(const std::string& title, int width, int height,
                                                       std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<WindowRenderer> {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (width <= 0 || height <= 0) {
    if (error) *error = "window needs a positive size, got " + std::to_string(width) + "x" + std::to_string(height);
    return nullptr;
  }
  std::unique_ptr<WindowRenderer> r(new WindowRenderer());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video");
  r->videoStarted_ = true;
  r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!r->window_) return fail("cannot open a window");
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (driver && SDL_strcasecmp(driver, "software") == 0) KeepWindowSurfaceOffOpenGl();
  r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r->renderer_) {
    // No GPU driver (a remote desktop, a bare virtual machine): the game still runs, only slower.
    KeepWindowSurfaceOffOpenGl();
    r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    r->software_ = true;
  }
  if (!r->renderer_) return fail("cannot create a renderer for the window");
  r->painter_ = std::make_unique<SdlPainter>(r->renderer_);
  return r;
}

WindowRenderer::~WindowRenderer() {
  // Textures first, then the renderer, then the window it draws into.
  painter_.reset();
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int WindowRenderer::Width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int WindowRenderer::Height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

uint32_t WindowRenderer::WindowId() const { return SDL_GetWindowID(window_); }

Vector2 WindowRenderer::PixelsPerPoint() const {
  int points = 0, pointsH = 0;
  SDL_GetWindowSize(window_, &points, &pointsH);
  if (points <= 0 || pointsH <= 0) return {1, 1};
  return {static_cast<float>(Width()) / points, static_cast<float>(Height()) / pointsH};
}

bool WindowRenderer::PrepareFrameTexture() {
  int w = Width(), h = Height();
  if (frame_ && w == frameWidth_ && h == frameHeight_) return true;
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = w > 0 && h > 0 ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h)
                          : nullptr;
  frameWidth_ = w;
  frameHeight_ = h;
  if (!frame_) return false;
  // The frame replaces the window's contents; its alpha must not blend with what was there.
  SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  return true;
}

void WindowRenderer::BeginFrame(Color clear) {
  SDL_SetRenderTarget(renderer_, PrepareFrameTexture() ? frame_ : nullptr);
  painter_->Clear(clear);
}

void WindowRenderer::DrawTriangles(const Bitmap* bitmap, std::span<const Vertex> vertices,
                                   std::span<const int> indices) {
  painter_->DrawTriangles(bitmap, vertices, indices);
}

void WindowRenderer::SetClip(const Rect* clip) { painter_->SetClip(clip); }

void WindowRenderer::EndFrame() {
  if (frame_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  }
  SDL_RenderPresent(renderer_);
  painter_->DropDeadTextures();
}

std::shared_ptr<Bitmap> WindowRenderer::ReadPixels() {
  if (!frame_) return painter_->ReadPixels(Width(), Height());
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, frame_);
  auto pixels = painter_->ReadPixels(frameWidth_, frameHeight_);
  SDL_SetRenderTarget(renderer_, previous);
  return pixels;
}

void WindowRenderer::Forget(const Bitmap* bitmap) { painter_->Forget(bitmap); }

}  // namespace engine
