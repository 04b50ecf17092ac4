// The view on screen drawn again on the plain path, the reference, and
// compared byte for byte with what the render path in use drew: the frame
// and the screen depth buffer. The soak and the frame_loop fuzz target call
// it from getch's frame observer, where the view is complete, and stop at
// the first difference with one line that names the view, the first byte
// that differs and the keys that lead there. Nothing here allocates until
// there is a difference to describe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/kept_view.h"
#include "fastpath/render_path.h"
#include "pc/screen_size.h"
#include "scene/state.h"

namespace reference_check {

// The first cell, in row-major order, where two pictures differ in the frame
// or in the depth buffer; Cell is -1 where they are the same.
struct Difference {
  int Cell = -1;
  std::uint8_t Pixel[2] = {};  // the path's, the plain path's
  std::uint16_t Depth[2] = {};
};

Difference FirstDifference(const std::uint8_t* Frame, const std::uint16_t* Depth,
                           const std::uint8_t* PlainFrame, const std::uint16_t* PlainDepth);

// "differs from the plain path at (x, y), frame byte A on Path, B on
// Plain, depth ...": the difference D of a picture drawn on Path.
std::string DescribeDifference(const Difference& D, RenderPath Path);

// All that a turn's keys change; everything else a view is drawn from is
// set at start-up and stays.
using ViewParams = ::ViewParams;

// Big (a frame and a depth buffer): keep it static.
class PlainRedraw {
 public:
  // True when the view on screen is, byte for byte, what the plain path
  // draws for it. Leaves the frame, the depth buffer and the render path as
  // it found them, so the turn goes on as if nothing had happened (the rest
  // that DrawView writes, the transforms and the view's polygon lists, it
  // writes again with the same values on any path).
  bool Matches();

  // Of the last view that did not match.
  const Difference& Found() const { return Found_; }
  RenderPath Path() const { return Path_; }
  const ViewParams& Params() const { return Params_; }

  // Views drawn again on the plain path, and views known to match without
  // it (the same parameters and bytes as the view compared before).
  long Redrawn() const { return Redrawn_; }
  long Repeated() const { return Repeated_; }

 private:
  bool SameAsKept() const;

  std::uint8_t Frame_[kScreenPixels] = {};
  std::uint16_t Depth_[kScreenPixels] = {};
  ViewParams Params_{};
  RenderPath Path_ = RenderPath::Plain;
  Difference Found_;
  bool LastMatched_ = false;
  long Redrawn_ = 0, Repeated_ = 0;
};

// A key list up to this long goes into the message itself; a longer one
// into a file.
inline constexpr std::size_t kLongestInlineKeys = 200;

// The folder of the running executable, with a trailing '/'; "" (the
// current folder) where it cannot be found.
std::string ExecutableFolder();

// The keys Codes[0..Count) for a message: the --keys list in quotes when
// it is short, else the name of the file Stem.keys next to the executable,
// which holds the list on one line.
std::string KeysForMessage(const std::uint8_t* Codes, std::size_t Count, const std::string& Stem);

// A short list of keys that leads from the view parameters Start to those
// of Target, found by replaying Codes[0..Count) through the key table from
// Start: codes that change nothing are dropped, those that change the focal
// length alone are summed (they touch nothing the others do), and of the
// rest only those after the orbit last came back to Start's are kept, in
// their order (with the 0 before one where the two came as one key).
// Empty when the short list, replayed, does not land on Target
// bit for bit. The program's globals are put back afterwards.
std::string ShortKeyList(const std::uint8_t* Codes, std::size_t Count, const ViewParams& Start,
                         const ViewParams& Target);

// One line for a view that did not match: Run names the run (its seed),
// View the view's number from 1, Codes[0..Count) are the keys read before
// it from the first view, whose parameters were Start, and Stem names the
// file for a long key list.
std::string MismatchMessage(const std::string& Run, long View, const PlainRedraw& R,
                            const std::uint8_t* Codes, std::size_t Count, const ViewParams& Start,
                            const std::string& Stem);

}  // namespace reference_check
