#include "host/files/buffer_files.h"

#include "host/files/png_writer.h"
#include "host/show/shown.h"

bool CheckBufferFolder(const std::string& Dir, bool Images, std::string& Error) {
  const char* What = Images ? "buffer images directory" : "buffers directory";
  return FolderHoldsNoneOf(Dir, Images ? kDepthImageFiles : kDepthFiles, What, Error) &&
         FolderHoldsNoneOf(Dir, Images ? kLightImageFiles : kLightFiles, What, Error);
}

bool WriteBufferFiles(const std::string& Dir, std::uint64_t View, int Digits, const Frame& F,
                      std::string& Error) {
  GreyImage Depth{kScreenWidth, kScreenHeight, F.Depth, nullptr,
                  "shadowcube depth buffer: the depth code of every pixel, larger nearer, "
                  "0 where nothing was drawn"};
  if (!WriteGreyPng(SeriesName(Dir, kDepthFiles, View, Digits), Depth, Error)) return false;
  if (View != 0) return true;
  GreyImage Light{F.LightSize, F.LightSize, F.Light, nullptr,
                  "shadowcube light buffer: the depth code of every cell as the light sees the "
                  "figure, larger nearer the light, 0 where nothing was drawn"};
  return WriteGreyPng(Dir + "/light.png", Light, Error);
}

namespace {

// A static: the picture is 64000 bytes, more than the stack should carry.
BufferView Image;

bool WriteImage(const std::string& Path, Shown What, const Frame& F, PixelAspect Aspect,
                std::string& Error) {
  MakeBufferView(What, F, Aspect, Image);
  const std::string Caption = ShownCaption(What, Image.Range);
  const GreyImage G{kScreenWidth, kScreenHeight, nullptr, Image.Grey, Caption.c_str()};
  return WriteGreyPng(Path, G, Error);
}

}  // namespace

bool WriteBufferImageFiles(const std::string& Dir, std::uint64_t View, int Digits, const Frame& F,
                           PixelAspect Aspect, std::string& Error) {
  if (!WriteImage(SeriesName(Dir, kDepthImageFiles, View, Digits), Shown::Depth, F, Aspect, Error))
    return false;
  return View != 0 || WriteImage(Dir + "/light-image.png", Shown::Light, F, Aspect, Error);
}
