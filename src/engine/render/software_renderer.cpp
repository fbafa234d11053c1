/*
 * Renders frames into memory through three layers: an SDL surface, a software renderer that draws
 * into it, and a painter that draws through that renderer. Create builds them in this order and
 * the destructor releases them in reverse. The frame calls pass straight to the painter, with
 * EndFrame closing what BeginFrame began.
 */
#include "engine/render/software_renderer.h"

#include "engine/render/sdl_painter.h"

namespace engine {

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::Create(int width, int height, std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error) *error = "offscreen renderer needs a positive size, got " + std::to_string(width) + "x" +
                        std::to_string(height);
    return nullptr;
  }
  std::unique_ptr<SoftwareRenderer> r(new SoftwareRenderer());
  r->width_ = width;
  r->height_ = height;
  r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (r->surface_) r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
  // One check covers both failures, since without a surface `renderer_` stays null. On the early
  // return the destructor of `r` frees whatever was made.
  if (!r->renderer_) {
    if (error) *error = std::string("cannot create the offscreen renderer: ") + SDL_GetError();
    return nullptr;
  }
  r->painter_ = std::make_unique<SdlPainter>(r->renderer_);
  return r;
}

SoftwareRenderer::~SoftwareRenderer() {
  // The painter works on `renderer_`, and the renderer draws into `surface_`, so each goes before
  // what it depends on.
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareRenderer::BeginFrame(Color clear) { painter_->Clear(clear); }

void SoftwareRenderer::DrawTriangles(const Bitmap* bitmap, std::span<const Vertex> vertices,
                                     std::span<const int> indices) {
  painter_->DrawTriangles(bitmap, vertices, indices);
}

void SoftwareRenderer::SetClip(const Rect* clip) { painter_->SetClip(clip); }

void SoftwareRenderer::EndFrame() {
  // Present on a surface renderer only flushes the queued commands into the surface.
  SDL_RenderPresent(renderer_);
  // Comes after the flush, when no queued command still needs a texture.
  painter_->DropDeadTextures();
}

std::shared_ptr<Bitmap> SoftwareRenderer::ReadPixels() { return painter_->ReadPixels(width_, height_); }

void SoftwareRenderer::Forget(const Bitmap* bitmap) { painter_->Forget(bitmap); }

size_t SoftwareRenderer::CachedTextureCount() const { return painter_->TextureCount(); }

}  // namespace engine
