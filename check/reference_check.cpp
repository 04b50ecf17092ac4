#include "check/reference_check.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/program.h"
#include "check/first_difference.h"
#include "host/text/keylist.h"
#include "pc/keys.h"
#include "pc/vga.h"
#include "raster/zbuffer.h"

namespace reference_check {

Difference FirstDifference(const std::uint8_t* Frame, const std::uint16_t* Depth,
                           const std::uint8_t* PlainFrame, const std::uint16_t* PlainDepth) {
  const int InFrame = check::FirstDifference(Frame, PlainFrame, kScreenPixels);
  const int InDepth = check::FirstDifference(Depth, PlainDepth, kScreenPixels);
  const int c = InFrame < 0         ? InDepth
                : InDepth < 0       ? InFrame
                : InFrame < InDepth ? InFrame
                                    : InDepth;
  if (c < 0) return {};
  return {c, {Frame[c], PlainFrame[c]}, {Depth[c], PlainDepth[c]}};
}

std::string DescribeDifference(const Difference& D, RenderPath Path) {
  const char* Name = RenderPathName(Path);
  const std::string Pixel =
      check::DescribeDifference("frame byte", D.Pixel[0], D.Pixel[1], Name, "Plain");
  const std::string Depth =
      check::DescribeDifference("depth", D.Depth[0], D.Depth[1], Name, "Plain");
  return "differs from the plain path at (" + std::to_string(D.Cell % kScreenWidth) + ", " +
         std::to_string(D.Cell / kScreenWidth) + "), " + Pixel +
         (Pixel.empty() || Depth.empty() ? "" : ", ") + Depth;
}

bool PlainRedraw::Matches() {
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

bool PlainRedraw::SameAsKept() const {
  return std::memcmp(Frame_, FrameBuffer, sizeof Frame_) == 0 &&
         std::memcmp(Depth_, ZBuffer, sizeof Depth_) == 0;
}

std::string ExecutableFolder() {
  char Path[4096];
  const ssize_t n = readlink("/proc/self/exe", Path, sizeof Path - 1);
  if (n <= 0) return "";
  const std::string Exe(Path, static_cast<std::size_t>(n));
  const std::size_t Slash = Exe.rfind('/');
  return Slash == std::string::npos ? "" : Exe.substr(0, Slash + 1);
}

std::string KeysForMessage(const std::uint8_t* Codes, std::size_t Count, const std::string& Stem) {
  const std::string List = FormatKeyList(Codes, Count);
  if (List.size() <= kLongestInlineKeys) return "'" + List + "'";
  const std::string File = ExecutableFolder() + Stem + ".keys";
  std::FILE* f = std::fopen(File.c_str(), "w");
  bool Written = f && std::fputs(List.c_str(), f) >= 0 && std::fputc('\n', f) != EOF;
  if (f && std::fclose(f) != 0) Written = false;
  if (!Written) return "'" + List + "' (" + File + " could not be written)";
  return "in " + File + " (--keys \"$(cat " + File + ")\")";
}

std::string ShortKeyList(const std::uint8_t* Codes, std::size_t Count, const ViewParams& Start,
                         const ViewParams& Target) {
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

std::string MismatchMessage(const std::string& Run, long View, const PlainRedraw& R,
                            const std::uint8_t* Codes, std::size_t Count, const ViewParams& Start,
                            const std::string& Stem) {
  std::string Line =
      Run + ", view " + std::to_string(View) + ": " + DescribeDifference(R.Found(), R.Path());
  const ViewParams& P = R.Params();
  Line += "; Ro " + check::ValueText(P.Ro) + ", Tetta " + check::ValueText(P.Tetta) + ", Phi " +
          check::ValueText(P.Phi) + ", Fokus " + check::ValueText(P.Fokus) + "; ";
  const std::string Short = ShortKeyList(Codes, Count, Start, P);
  const std::string Read = "the " + std::to_string(Count) + " codes read before it: ";
  if (Short.empty() || Short.size() >= FormatKeyList(Codes, Count).size())
    return Line + Read + KeysForMessage(Codes, Count, Stem);
  return Line + "keys '" + Short + "' lead to the same parameters; " + Read +
         KeysForMessage(Codes, Count, Stem);
}

}  // namespace reference_check
