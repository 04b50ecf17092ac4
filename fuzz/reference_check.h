// The view on screen drawn again on the plain path, the reference, and
// compared byte for byte with what the render path in use drew: the frame
// and the screen depth buffer. The soak and the frame_loop fuzz target call
// it from getch's frame observer, where the view is complete, and stop at
// the first difference with one line that names the view, the first byte
// that differs and the keys that lead there. Nothing here allocates until
// there is a difference to describe.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/program.h"
#include "fastpath/render_path.h"
#include "host/text/keylist.h"
#include "pc/keys.h"
#include "pc/screen_size.h"
#include "pc/vga.h"
#include "raster/zbuffer.h"
#include "scene/state.h"

namespace reference_check {

// The first cell, in row-major order, where two pictures differ in the frame
// or in the depth buffer; Cell is -1 where they are the same.
struct Difference {
  int Cell = -1;
  std::uint8_t Pixel[2] = {};  // the path's, the plain path's
  std::uint16_t Depth[2] = {};
};

inline Difference FirstDifference(const std::uint8_t* Frame, const std::uint16_t* Depth,
                                  const std::uint8_t* PlainFrame, const std::uint16_t* PlainDepth) {
  Difference D;
  if (std::memcmp(Frame, PlainFrame, kScreenPixels) == 0 &&
      std::memcmp(Depth, PlainDepth, kScreenPixels * sizeof *Depth) == 0)
    return D;
  for (int c = 0; c < kScreenPixels; ++c) {
    if (Frame[c] != PlainFrame[c] || Depth[c] != PlainDepth[c]) {
      D = {c, {Frame[c], PlainFrame[c]}, {Depth[c], PlainDepth[c]}};
      break;
    }
  }
  return D;
}

// All that a turn's keys change; everything else a view is drawn from is
// set at start-up and stays.
struct ViewParams {
  double Ro, Tetta, Phi, Fokus;
  std::int16_t Light;

  static ViewParams Now() { return {::Ro, ::Tetta, ::Phi, ::Fokus, ::Light}; }
  bool operator==(const ViewParams&) const = default;
};

// Big (a frame and a depth buffer): keep it static.
class PlainRedraw {
 public:
  // True when the view on screen is, byte for byte, what the plain path
  // draws for it. Leaves the frame, the depth buffer and the render path as
  // it found them, so the turn goes on as if nothing had happened (the rest
  // that DrawView writes, the transforms and the view's polygon lists, it
  // writes again with the same values on any path).
  bool Matches() {
    const ViewParams Params = ViewParams::Now();
    // The plain path's view follows from the parameters: where they are
    // those of the last view that matched and the path drew the same bytes
    // again, the plain path would too.
    if (LastMatched_ && Params == Params_ && SameAsKept()) {
      ++Repeated_;
      return true;
    }
    Params_ = Params;
    std::memcpy(Frame_, FrameBuffer, sizeof Frame_);
    std::memcpy(Depth_, ZBuffer, sizeof Depth_);
    Path_ = CurrentRenderPath();
    SetRenderPath(RenderPath::Plain);
    BlankWindow();
    DrawView();
    SetRenderPath(Path_);
    Found_ = FirstDifference(Frame_, Depth_, FrameBuffer, ZBuffer);
    std::memcpy(FrameBuffer, Frame_, sizeof Frame_);
    std::memcpy(ZBuffer, Depth_, sizeof Depth_);
    ++Redrawn_;
    LastMatched_ = Found_.Cell < 0;
    return LastMatched_;
  }

  // Of the last view that did not match.
  const Difference& Found() const { return Found_; }
  RenderPath Path() const { return Path_; }
  const ViewParams& Params() const { return Params_; }

  // Views drawn again on the plain path, and views known to match without
  // it (the same parameters and bytes as the view compared before).
  long Redrawn() const { return Redrawn_; }
  long Repeated() const { return Repeated_; }

 private:
  bool SameAsKept() const {
    return std::memcmp(Frame_, FrameBuffer, sizeof Frame_) == 0 &&
           std::memcmp(Depth_, ZBuffer, sizeof Depth_) == 0;
  }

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
inline std::string ExecutableFolder() {
  char Path[4096];
  const ssize_t n = readlink("/proc/self/exe", Path, sizeof Path - 1);
  if (n <= 0) return "";
  const std::string Exe(Path, static_cast<std::size_t>(n));
  const std::size_t Slash = Exe.rfind('/');
  return Slash == std::string::npos ? "" : Exe.substr(0, Slash + 1);
}

// The keys Codes[0..Count) for a message: the --keys list in quotes when
// it is short, else the name of the file Stem.keys next to the executable,
// which holds the list on one line.
inline std::string KeysForMessage(const std::uint8_t* Codes, std::size_t Count,
                                  const std::string& Stem) {
  const std::string List = FormatKeyList(Codes, Count);
  if (List.size() <= kLongestInlineKeys) return "'" + List + "'";
  const std::string File = ExecutableFolder() + Stem + ".keys";
  std::FILE* f = std::fopen(File.c_str(), "w");
  bool Written = f && std::fputs(List.c_str(), f) >= 0 && std::fputc('\n', f) != EOF;
  if (f && std::fclose(f) != 0) Written = false;
  if (!Written) return "'" + List + "' (" + File + " could not be written)";
  return "in " + File + " (--keys \"$(cat " + File + ")\")";
}

// A short list of keys that leads from the view parameters Start to those
// of Target, found by replaying Codes[0..Count) through the key table from
// Start: codes that change nothing are dropped, those that change the focal
// length alone are summed (they touch nothing the others do), and of the
// rest only those after the orbit last came back to Start's are kept, in
// their order (with the 0 before one where the two came as one key).
// Empty when the short list, replayed, does not land on Target
// bit for bit. The program's globals are put back afterwards.
inline std::string ShortKeyList(const std::uint8_t* Codes, std::size_t Count,
                                const ViewParams& Start, const ViewParams& Target) {
  const auto Set = [](const ViewParams& P) {
    Ro = P.Ro, Tetta = P.Tetta, Phi = P.Phi, Fokus = P.Fokus;
  };
  const auto SameOrbit = [](const ViewParams& a, const ViewParams& b) {
    return a.Ro == b.Ro && a.Tetta == b.Tetta && a.Phi == b.Phi;
  };
  const ViewParams Saved = ViewParams::Now();
  Set(Start);
  int Longer = -1, Shorter = -1;  // codes seen to raise and to lower the focal length
  std::vector<std::uint8_t> Turns;
  for (std::size_t i = 0; i < Count; ++i) {
    const ViewParams Before = ViewParams::Now();
    ApplyKey(Codes[i]);
    const ViewParams After = ViewParams::Now();
    if (After == Before) continue;
    if (SameOrbit(After, Before))
      (After.Fokus > Before.Fokus ? Longer : Shorter) = Codes[i];
    else if (SameOrbit(After, Start))
      Turns.clear();
    else if (i > 0 && Codes[i - 1] == kExtendedKey)
      Turns.insert(Turns.end(), {kExtendedKey, Codes[i]});  // one key's two codes, as Left
    else
      Turns.push_back(Codes[i]);
  }
  Set(Start);
  std::vector<std::uint8_t> Keys;
  while (Fokus != Target.Fokus && Keys.size() < Count) {
    const int Code = Fokus < Target.Fokus ? Longer : Shorter;
    if (Code < 0) break;
    ApplyKey(Code);
    Keys.push_back(static_cast<std::uint8_t>(Code));
  }
  for (const std::uint8_t Code : Turns) ApplyKey(Code);
  Keys.insert(Keys.end(), Turns.begin(), Turns.end());
  const bool Lands = ViewParams::Now() == Target;
  Set(Saved);
  return Lands ? FormatKeyList(Keys.data(), Keys.size()) : "";
}

inline std::string Number(double x) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.17g", x);
  return Text;
}

// One line for a view that did not match: Run names the run (its seed),
// View the view's number from 1, Codes[0..Count) are the keys read before
// it from the first view, whose parameters were Start, and Stem names the
// file for a long key list.
inline std::string MismatchMessage(const std::string& Run, long View, const PlainRedraw& R,
                                   const std::uint8_t* Codes, std::size_t Count,
                                   const ViewParams& Start, const std::string& Stem) {
  const Difference& D = R.Found();
  const std::string Path = RenderPathName(R.Path());
  const auto Both = [&](const char* What, unsigned Value, unsigned Plain) {
    return std::string(What) + " " + std::to_string(Value) + " on " + Path + ", " +
           std::to_string(Plain) + " on Plain";
  };
  std::string Line = Run + ", view " + std::to_string(View) + ": differs from the plain path at (" +
                     std::to_string(D.Cell % kScreenWidth) + ", " +
                     std::to_string(D.Cell / kScreenWidth) + "), ";
  if (D.Pixel[0] != D.Pixel[1]) Line += Both("frame byte", D.Pixel[0], D.Pixel[1]);
  if (D.Pixel[0] != D.Pixel[1] && D.Depth[0] != D.Depth[1]) Line += ", ";
  if (D.Depth[0] != D.Depth[1]) Line += Both("depth", D.Depth[0], D.Depth[1]);
  const ViewParams& P = R.Params();
  Line += "; Ro " + Number(P.Ro) + ", Tetta " + Number(P.Tetta) + ", Phi " + Number(P.Phi) +
          ", Fokus " + Number(P.Fokus) + "; ";
  const std::string Short = ShortKeyList(Codes, Count, Start, P);
  const std::string Read = "the " + std::to_string(Count) + " codes read before it: ";
  if (Short.empty() || Short.size() >= FormatKeyList(Codes, Count).size())
    return Line + Read + KeysForMessage(Codes, Count, Stem);
  return Line + "keys '" + Short + "' lead to the same parameters; " + Read +
         KeysForMessage(Codes, Count, Stem);
}

}  // namespace reference_check
