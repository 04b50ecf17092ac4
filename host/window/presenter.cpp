#include "host/window/presenter.h"

#include "host/window/display_connection.h"
#include "host/window/layout.h"

Presenter::~Presenter() {
  if (!Sdl_ || DisplayConnectionLost()) return;
  if (Enlarged_) Sdl_->DestroyTexture(Enlarged_);
  if (Source_) Sdl_->DestroyTexture(Source_);
}

bool Presenter::Open(const SdlLibrary& Sdl, SDL_Renderer* Renderer) {
  Sdl_ = &Sdl;
  Renderer_ = Renderer;
  SDL_RendererInfo Info{};
  Sdl_->GetRendererInfo(Renderer_, &Info);
  MaxTextureW_ = Info.max_texture_width > 0 ? Info.max_texture_width : 16384;
  MaxTextureH_ = Info.max_texture_height > 0 ? Info.max_texture_height : 16384;
  HaveTargets_ = Sdl_->RenderTargetSupported(Renderer_) == SDL_TRUE;
  return MakeTextures();
}

bool Presenter::MakeTextures() {
  if (Enlarged_) Sdl_->DestroyTexture(Enlarged_);
  if (Source_) Sdl_->DestroyTexture(Source_);
  Enlarged_ = nullptr;
  EnlargedW_ = EnlargedH_ = 0;
  Source_ = Sdl_->CreateTexture(Renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                kScreenWidth, kScreenHeight);
  if (!Source_) return false;
  Sdl_->SetTextureScaleMode(Source_, SDL_ScaleModeNearest);
  if (HavePicture_) Sdl_->UpdateTexture(Source_, nullptr, Pixels_, kScreenWidth * 4);
  return true;
}

void Presenter::Update() {
  HavePicture_ = true;
  Sdl_->UpdateTexture(Source_, nullptr, Pixels_, kScreenWidth * 4);
}

void Presenter::Remake() { MakeTextures(); }

void Presenter::Present(PixelAspect Aspect) {
  int OutW = 0, OutH = 0;
  Sdl_->GetRendererOutputSize(Renderer_, &OutW, &OutH);
  SDL_Texture* Picture = Source_;
  PictureRect Dest{0, 0, 0, 0};
  if (HavePicture_ && OutW > 0 && OutH > 0) {
    Dest = FitPicture(OutW, OutH, Aspect);
    int Kx = 1, Ky = 1;
    PrescaleFactors(Dest, MaxTextureW_, MaxTextureH_, Kx, Ky);
    if (HaveTargets_ && (Kx > 1 || Ky > 1)) {
      if (EnlargedW_ != kScreenWidth * Kx || EnlargedH_ != kScreenHeight * Ky) {
        if (Enlarged_) Sdl_->DestroyTexture(Enlarged_);
        Enlarged_ =
            Sdl_->CreateTexture(Renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                kScreenWidth * Kx, kScreenHeight * Ky);
        EnlargedW_ = Enlarged_ ? kScreenWidth * Kx : 0;
        EnlargedH_ = Enlarged_ ? kScreenHeight * Ky : 0;
      }
      Sdl_->SetTextureScaleMode(Source_, SDL_ScaleModeNearest);
      if (Enlarged_ && Sdl_->SetRenderTarget(Renderer_, Enlarged_) == 0) {
        Sdl_->RenderCopy(Renderer_, Source_, nullptr, nullptr);
        Sdl_->SetRenderTarget(Renderer_, nullptr);
        Picture = Enlarged_;
      }
    }
    int PictureW = 0, PictureH = 0;
    Sdl_->QueryTexture(Picture, nullptr, nullptr, &PictureW, &PictureH);
    const bool Exact = PictureW == Dest.W && PictureH == Dest.H;
    Sdl_->SetTextureScaleMode(Picture, Exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  Sdl_->SetRenderDrawColor(Renderer_, 0, 0, 0, 255);
  Sdl_->RenderClear(Renderer_);
  if (Dest.W > 0 && Dest.H > 0) {
    const SDL_Rect To{Dest.X, Dest.Y, Dest.W, Dest.H};
    Sdl_->RenderCopy(Renderer_, Picture, nullptr, &To);
  }
  Sdl_->RenderPresent(Renderer_);
}
