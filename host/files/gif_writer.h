// Views as an animated GIF that loops: one 320x200 image of the view's own
// palette indices per frame, the palette as the PNGs expand it, written
// with giflib as the views come (only the last view is held, never the
// whole run) into an OutputFile that appears at its path when finished.
//
// Each view lasts DelayMs. A run of identical consecutive views becomes one
// frame lasting the whole run, so a key that gives two codes (two views)
// does not stutter. GIF times are whole hundredths of a second: a frame
// starts at the hundredth nearest to its view's start (halves up), so
// roundings never add up however long the run: the frame from view A up to
// view B lasts round(B * DelayMs / 10) - round(A * DelayMs / 10)
// hundredths.
//
// In real time (a DelayMs of 0: F9's recordings) each view starts when it
// is added, at a time the caller gives from the first view, and lasts until
// the next different one, rounded the same way; a frame lasts at least the
// shortest delay GIF viewers keep (kGifDelayMinMs).
#pragma once

#include <cstdint>
#include <string>

#include "host/files/gif_delay.h"
#include "host/files/output_file.h"
#include "pc/frame.h"
#include "pc/screen_size.h"

struct GifFileType;

class GifWriter {
 public:
  GifWriter() = default;
  ~GifWriter() { Discard(); }
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // Starts a GIF for Path whose views last DelayMs each (0: in real
  // time), links at Path followed as Links says (output_file.h). On
  // failure returns false with a one-line message naming the path.
  bool Open(const std::string& Path, int DelayMs, std::string& Error,
            LinkRule Links = LinkRule::AsOpenFollows);
  bool IsOpen() const { return File_.IsOpen(); }
  const std::string& Path() const { return File_.Path(); }
  // The views added since Open.
  std::uint64_t Views() const { return Views_; }

  // The next view, in real time shown AtMs after the first. On a write
  // error the GIF is given up (nothing appears at the path) and false
  // comes back with the message.
  bool Add(const Frame& F, std::string& Error, std::uint64_t AtMs = 0);
  // Writes the last frame (in real time lasting until AtMs) and the end of
  // the file and puts it in place.
  bool Finish(std::string& Error, std::uint64_t AtMs = 0);
  // Gives the GIF up: the path stays as it was.
  void Discard();

 private:
  bool Start(std::string& Error);
  // Writes the pending frame, lasting until the hundredth End.
  bool PutPending(std::uint64_t End, std::string& Error);
  bool PutFrame(std::uint16_t Hundredths, std::string& Error);
  bool GiveUp(int GifError, std::string& Error);
  static int Output(GifFileType* Gif, const std::uint8_t* Bytes, int Length);
  // The hundredth of a second, from the start, at which the next view
  // begins: view Views_ of a fixed delay, or one shown at AtMs.
  std::uint64_t NextStart(std::uint64_t AtMs) const;

  int DelayMs_ = kGifDelayDefaultMs;
  OutputFile File_;
  GifFileType* Gif_ = nullptr;
  int WriteErrno_ = 0;  // why the last write failed
  std::uint64_t Views_ = 0;
  std::uint64_t PendingStart_ = 0;  // the hundredth the pending frame begins at
  // The screen's colour table (the first view's palette), and the last
  // view, not yet written because its run may go on.
  std::uint8_t Table_[256][3] = {};
  std::uint8_t Pixels_[kScreenPixels] = {};
  std::uint8_t Palette_[256][3] = {};
};
