#include "host/files/gif_writer.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstring>

#include "host/text/quote.h"
#include "pc/vga.h"

namespace {

// The longest delay one frame can carry; a longer run is written as
// several frames of the same picture.
constexpr std::uint64_t kLongestFrame = 65535;

// A colour table of the palette's 256 registers, each 6-bit component shown
// as 8 bits the way the PNGs and the screen show it.
ColorMapObject* ColourTable(const std::uint8_t (&Palette)[256][3]) {
  GifColorType Colours[256];
  for (int i = 0; i < 256; ++i) {
    Colours[i].Red = Expand6(Palette[i][0]);
    Colours[i].Green = Expand6(Palette[i][1]);
    Colours[i].Blue = Expand6(Palette[i][2]);
  }
  return GifMakeMapObject(256, Colours);
}

}  // namespace

bool GifWriter::Open(const std::string& Path, int DelayMs, std::string& Error, LinkRule Links) {
  Discard();
  DelayMs_ = DelayMs;
  if (!File_.Open(Path, Error, Links)) return false;
  int GifError = 0;
  Gif_ = EGifOpen(this, Output, &GifError);
  if (!Gif_) return GiveUp(GifError, Error);
  EGifSetGifVersion(Gif_, true);
  Views_ = 0;
  PendingStart_ = 0;
  return true;
}

int GifWriter::Output(GifFileType* Gif, const std::uint8_t* Bytes, int Length) {
  auto& W = *static_cast<GifWriter*>(Gif->UserData);
  if (!W.File_.IsOpen()) return 0;
  const std::size_t Written =
      std::fwrite(Bytes, 1, static_cast<std::size_t>(Length), W.File_.Stream());
  if (Written != static_cast<std::size_t>(Length)) W.WriteErrno_ = errno ? errno : EIO;
  return static_cast<int>(Written);
}

std::uint64_t GifWriter::NextStart(std::uint64_t AtMs) const {
  if (DelayMs_ > 0) return (Views_ * static_cast<std::uint64_t>(DelayMs_) + 5) / 10;
  constexpr std::uint64_t kShortest = kGifDelayMinMs / 10;
  const std::uint64_t At = (AtMs + 5) / 10;
  return At > PendingStart_ + kShortest ? At : PendingStart_ + kShortest;
}

// The screen with its colour table, then the loop: the NETSCAPE2.0
// application extension with a count of 0, for ever.
bool GifWriter::Start(std::string& Error) {
  ColorMapObject* Table = ColourTable(Table_);
  if (!Table) return GiveUp(E_GIF_ERR_NOT_ENOUGH_MEM, Error);
  const int Put = EGifPutScreenDesc(Gif_, kScreenWidth, kScreenHeight, 8, 0, Table);
  GifFreeMapObject(Table);
  if (Put == GIF_ERROR) return GiveUp(Gif_->Error, Error);
  static const std::uint8_t kLoopForEver[3] = {1, 0, 0};
  if (EGifPutExtensionLeader(Gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(Gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
      EGifPutExtensionBlock(Gif_, 3, kLoopForEver) == GIF_ERROR ||
      EGifPutExtensionTrailer(Gif_) == GIF_ERROR)
    return GiveUp(Gif_->Error, Error);
  return true;
}

bool GifWriter::Add(const Frame& F, std::string& Error, std::uint64_t AtMs) {
  if (!Gif_) return GiveUp(E_GIF_ERR_NOT_WRITEABLE, Error);
  if (Views_ == 0) {
    std::memcpy(Table_, F.Palette, sizeof Table_);
    if (!Start(Error)) return false;
  } else if (std::memcmp(Pixels_, F.Pixels, sizeof Pixels_) == 0 &&
             std::memcmp(Palette_, F.Palette, sizeof Palette_) == 0) {
    ++Views_;  // the pending frame lasts one view longer
    return true;
  } else {
    const std::uint64_t Start = NextStart(AtMs);
    if (!PutPending(Start, Error)) return false;
    PendingStart_ = Start;
  }
  std::memcpy(Pixels_, F.Pixels, sizeof Pixels_);
  std::memcpy(Palette_, F.Palette, sizeof Palette_);
  ++Views_;
  return true;
}

bool GifWriter::PutPending(std::uint64_t End, std::string& Error) {
  for (std::uint64_t Left = End - PendingStart_; Left > 0;) {
    const std::uint64_t Now = Left < kLongestFrame ? Left : kLongestFrame;
    if (!PutFrame(static_cast<std::uint16_t>(Now), Error)) return false;
    Left -= Now;
  }
  return true;
}

bool GifWriter::PutFrame(std::uint16_t Hundredths, std::string& Error) {
  GraphicsControlBlock Control{};
  Control.DisposalMode = DISPOSE_DO_NOT;
  Control.UserInputFlag = false;
  Control.DelayTime = Hundredths;
  Control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType Extension[4];
  const std::size_t Length = EGifGCBToExtension(&Control, Extension);
  if (EGifPutExtension(Gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(Length), Extension) ==
      GIF_ERROR)
    return GiveUp(Gif_->Error, Error);
  // A view whose palette is not the screen's carries its own table.
  ColorMapObject* Own = nullptr;
  if (std::memcmp(Palette_, Table_, sizeof Table_) != 0 && !(Own = ColourTable(Palette_)))
    return GiveUp(E_GIF_ERR_NOT_ENOUGH_MEM, Error);
  const int Put = EGifPutImageDesc(Gif_, 0, 0, kScreenWidth, kScreenHeight, false, Own);
  if (Own) GifFreeMapObject(Own);
  if (Put == GIF_ERROR) return GiveUp(Gif_->Error, Error);
  for (int y = 0; y < kScreenHeight; ++y)
    if (EGifPutLine(Gif_, Pixels_ + y * kScreenWidth, kScreenWidth) == GIF_ERROR)
      return GiveUp(Gif_->Error, Error);
  // giflib keeps a copy of the image's own table and would drop it unfreed
  // at the next image without one.
  if (Gif_->Image.ColorMap) {
    GifFreeMapObject(Gif_->Image.ColorMap);
    Gif_->Image.ColorMap = nullptr;
  }
  return true;
}

bool GifWriter::Finish(std::string& Error, std::uint64_t AtMs) {
  if (!Gif_) return GiveUp(E_GIF_ERR_NOT_WRITEABLE, Error);
  if (Views_ == 0 && !Start(Error)) return false;
  if (Views_ > 0 && !PutPending(NextStart(AtMs), Error)) return false;
  // Writes the trailer and frees the handle, whatever it returns.
  int GifError = 0;
  const int Closed = EGifCloseFile(Gif_, &GifError);
  Gif_ = nullptr;
  if (Closed == GIF_ERROR) return GiveUp(GifError, Error);
  return File_.Commit(Error);
}

bool GifWriter::GiveUp(int GifError, std::string& Error) {
  int Errno = WriteErrno_;
  if (Errno == 0 && GifError == E_GIF_ERR_NOT_ENOUGH_MEM) Errno = ENOMEM;
  Discard();
  if (Errno != 0 || GifError == 0) return File_.Fail(Errno, Error);
  Error = "cannot write " + Quote(File_.Path()) + ": " + GifErrorString(GifError);
  return false;
}

void GifWriter::Discard() {
  if (Gif_) {
    // Frees the handle; what it still writes goes nowhere.
    File_.Discard();
    int Ignored = 0;
    EGifCloseFile(Gif_, &Ignored);
    Gif_ = nullptr;
  }
  File_.Discard();
  WriteErrno_ = 0;
}
