#include "gif_reader.h"

#include <gif_lib.h>

#include <cstring>

#include "host/files/png_writer.h"
#include "pc/vga.h"

namespace {

std::vector<std::uint8_t> Table(const ColorMapObject* Map) {
  std::vector<std::uint8_t> Colours;
  // A file or image without a colour table gives an empty vector.
  if (!Map) return Colours;
  for (int i = 0; i < Map->ColorCount; ++i) {
    Colours.push_back(Map->Colors[i].Red);
    Colours.push_back(Map->Colors[i].Green);
    Colours.push_back(Map->Colors[i].Blue);
  }
  return Colours;
}

bool IsLoopForEver(const ExtensionBlock* Blocks, int Count) {
  // The loop count lies in the block after the application name, so blocks are examined in pairs;
  // fewer than two give false. The data is a 1 followed by the count in two bytes, both 0 for
  // endless looping.
  for (int i = 0; i + 1 < Count; ++i) {
    const ExtensionBlock& App = Blocks[i];
    const ExtensionBlock& Data = Blocks[i + 1];
    if (App.Function == APPLICATION_EXT_FUNC_CODE && App.ByteCount == 11 &&
        std::memcmp(App.Bytes, "NETSCAPE2.0", 11) == 0 && Data.Function == CONTINUE_EXT_FUNC_CODE &&
        Data.ByteCount == 3 && Data.Bytes[0] == 1 && Data.Bytes[1] == 0 && Data.Bytes[2] == 0)
      return true;
  }
  return false;
}

}  // namespace

bool ReadGif(const std::string& Path, DecodedGif& Out, std::string& Error) {
  // Clears what an earlier read left, so a failed read leaves an empty result.
  Out = DecodedGif{};
  int Code = 0;
  GifFileType* Gif = DGifOpenFileName(Path.c_str(), &Code);
  if (!Gif) {
    Error = Path + ": " + GifErrorString(Code);
    return false;
  }
  if (DGifSlurp(Gif) == GIF_ERROR) {
    // The message is taken before the close, which frees Gif.
    Error = Path + ": " + GifErrorString(Gif->Error);
    DGifCloseFile(Gif, &Code);
    return false;
  }
  Out.Width = Gif->SWidth;
  Out.Height = Gif->SHeight;
  Out.ScreenColours = Table(Gif->SColorMap);
  for (int n = 0; n < Gif->ImageCount; ++n) {
    const SavedImage& Saved = Gif->SavedImages[n];
    // giflib keeps extensions with the image that follows them, so every image is searched and a
    // loop once found stays found.
    Out.LoopsForEver =
        Out.LoopsForEver || IsLoopForEver(Saved.ExtensionBlocks, Saved.ExtensionBlockCount);
    GifImage Image;
    Image.Left = Saved.ImageDesc.Left;
    Image.Top = Saved.ImageDesc.Top;
    Image.Width = Saved.ImageDesc.Width;
    Image.Height = Saved.ImageDesc.Height;
    Image.Pixels.assign(Saved.RasterBits, Saved.RasterBits + Image.Width * Image.Height);
    Image.OwnTable = Saved.ImageDesc.ColorMap != nullptr;
    Image.Colours = Image.OwnTable ? Table(Saved.ImageDesc.ColorMap) : Out.ScreenColours;
    GraphicsControlBlock Control{};
    if (DGifSavedExtensionToGCB(Gif, n, &Control) == GIF_OK) Image.Hundredths = Control.DelayTime;
    Out.Images.push_back(std::move(Image));
  }
  DGifCloseFile(Gif, &Code);
  return true;
}

std::string GifDiffersFromFrames(const DecodedGif& G, const std::vector<std::string>& FramePaths,
                                 int DelayMs) {
  if (!G.LoopsForEver) return "the GIF does not loop for ever";
  if (G.Width != kScreenWidth || G.Height != kScreenHeight) return "the GIF is not 320x200";
  std::size_t Image = 0;
  int Views = 0, RunStart = 0;
  std::vector<std::uint8_t> Last;
  // Closes the run from RunStart up to but not including Views and moves on to the next image. The
  // delay is the difference of two rounded times: at 33 ms, view 1 alone runs from 3 to 7
  // hundredths and must last 4.
  const auto EndRun = [&]() -> std::string {
    const std::string Which = "image " + std::to_string(Image);
    if (Image >= G.Images.size()) return Which + " is missing";
    const GifImage& I = G.Images[Image++];
    if (I.Pixels != Last) return Which + " differs from frame " + std::to_string(RunStart);
    const int Hundredths = (Views * DelayMs + 5) / 10 - (RunStart * DelayMs + 5) / 10;
    if (I.Hundredths != Hundredths)
      return Which + " lasts " + std::to_string(I.Hundredths) + " hundredths, not " +
             std::to_string(Hundredths);
    return {};
  };
  for (const std::string& Path : FramePaths) {
    unsigned char Pixels[kScreenPixels], Palette[256][3];
    std::string Error;
    if (!ReadFramePng(Path, Pixels, Palette, Error)) return Error;
    std::vector<std::uint8_t> Colours;
    for (const auto& Entry : Palette)
      for (const std::uint8_t c : Entry) Colours.push_back(Expand6(c));
    if (Views == 0 && G.ScreenColours != Colours) return "the colour table is not the palette's";
    if (Views > 0 && std::memcmp(Pixels, Last.data(), kScreenPixels) != 0) {
      // The old run is closed before Last and RunStart change, because EndRun compares against
      // both.
      if (std::string Why = EndRun(); !Why.empty()) return Why;
      RunStart = Views;
    }
    Last.assign(Pixels, Pixels + kScreenPixels);
    // Image now points at the current run's picture. If there is none, EndRun reports it when the
    // run closes.
    if (Image < G.Images.size() && G.Images[Image].Colours != Colours)
      return "image " + std::to_string(Image) + " is not shown through frame " +
             std::to_string(Views) + "'s palette";
    ++Views;
  }
  // No later frame closes the last run. With no frames at all there is no run to close.
  if (Views > 0)
    if (std::string Why = EndRun(); !Why.empty()) return Why;
  if (Image != G.Images.size())
    return std::to_string(G.Images.size() - Image) + " images more than the frames show";
  return {};
}
