// The picture in the window: its 320x200 pixels of 32-bit colour in a
// streaming texture, enlarged by whole numbers with nearest-neighbour
// sampling into a target texture where the renderer has them, then smoothly
// scaled to the picture's place in the window (layout.h) between black
// bars. The smooth pass only ever shrinks, and where the two sizes agree
// the second copy is exact.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/show/pixel_aspect.h"
#include "host/window/sdl_library.h"
#include "pc/screen_size.h"

class Presenter {
 public:
  Presenter() = default;
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Reads the renderer's limits and makes the textures; false when they
  // cannot be made (SDL's error says why).
  bool Open(const SdlLibrary& Sdl, SDL_Renderer* Renderer);

  // The pixels to show, 0xAARRGGBB, row-major: filled in, then handed to
  // the texture by Update.
  std::uint32_t* Pixels() { return Pixels_; }
  void Update();
  // The textures made again, with the picture, after the device was reset.
  void Remake();
  // Draws the whole window: black, and the picture (once there is one) in
  // its place for pixels of Aspect.
  void Present(PixelAspect Aspect);

 private:
  bool MakeTextures();

  const SdlLibrary* Sdl_ = nullptr;
  SDL_Renderer* Renderer_ = nullptr;
  SDL_Texture* Source_ = nullptr;    // the picture, 320x200
  SDL_Texture* Enlarged_ = nullptr;  // the picture enlarged by whole numbers
  int EnlargedW_ = 0, EnlargedH_ = 0;
  int MaxTextureW_ = 0, MaxTextureH_ = 0;
  bool HaveTargets_ = false;
  bool HavePicture_ = false;
  std::uint32_t Pixels_[kScreenPixels] = {};
};
