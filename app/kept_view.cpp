#include "app/kept_view.h"

#include <cstdint>
#include <cstring>

#include "pc/vga.h"
#include "scene/state.h"

namespace {

bool Kept = false;
ViewParams KeptParams;
std::uint8_t KeptFrame[kScreenPixels];

// (The web build's standard library has no std::bit_cast.)
bool SameBits(double a, double b) {
  std::uint64_t A, B;
  std::memcpy(&A, &a, sizeof A);
  std::memcpy(&B, &b, sizeof B);
  return A == B;
}

}  // namespace

ViewParams ViewParams::Now() { return {::Ro, ::Tetta, ::Phi, ::Fokus, ::Light}; }

// Bit for bit: a view drawn at -0 need not be the view at +0, and a NaN
// view is the view at the same NaN.
bool ViewParams::operator==(const ViewParams& Other) const {
  return SameBits(Ro, Other.Ro) && SameBits(Tetta, Other.Tetta) && SameBits(Phi, Other.Phi) &&
         SameBits(Fokus, Other.Fokus) && Light == Other.Light;
}

void KeepView(const ViewParams& P) {
  std::memcpy(KeptFrame, FrameBuffer, sizeof KeptFrame);
  KeptParams = P;
  Kept = true;
}

bool PutBackView(const ViewParams& P) {
  const bool Same = Kept && KeptParams == P;
  if (Same) std::memcpy(FrameBuffer, KeptFrame, sizeof KeptFrame);
  Kept = false;
  return Same;
}

void ForgetKeptView() { Kept = false; }
