#include "check/kernel_check.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "app/program.h"
#include "check/first_difference.h"
#include "fastpath/batch_kernels.h"
#include "fastpath/checked_shading.h"
#include "fastpath/dim_table.h"
#include "fastpath/polygon_batch.h"
#include "pc/keys.h"
#include "pc/screen_size.h"
#include "raster/polygon_pass.h"
#include "raster/zbuffer.h"
#include "scene/numeric.h"
#include "scene/records.h"
#include "scene/state.h"
#include "scene/transform.h"
#include "shade/intensity.h"
#include "shade/light_buffer.h"

namespace kernel_check {

const char* KernelName(Kernel K) {
  switch (K) {
    case Kernel::DepthCodes: return "DepthCodes";
    case Kernel::OfferLightCodes: return "OfferLightCodes";
    case Kernel::ShadePixels: return "ShadePixels";
    case Kernel::DepthTestRun: return "DepthTestRun";
    case Kernel::IndexedToPixels: return "IndexedToPixels";
    case Kernel::ClosedFormRun: return "ClosedFormRun";
    case Kernel::CheckedPass: return "CheckedPass";
  }
  return "?";
}

Draws::Draws(const std::uint8_t* Data, std::size_t Size) : Data_(Data), Size_(Size), State_(Size) {
  for (std::size_t i = 0; i < Size; ++i) State_ = State_ * 0x100000001b3u ^ Data[i];
}

std::uint64_t Draws::Next() {
  if (Pos_ + 8 <= Size_) {
    std::uint64_t Word;
    std::memcpy(&Word, Data_ + Pos_, 8);
    Pos_ += 8;
    return Word;
  }
  // splitmix64
  std::uint64_t z = (State_ += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

int Draws::Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

double Draws::Between(double Lo, double Hi) {
  return Lo + (Hi - Lo) * static_cast<double>(Next() >> 11) * 0x1p-53;
}

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kLanes = kBatchLanes;
constexpr int kLongestRun = kScreenWidth;

template <class T, std::size_t N>
T Pick(Draws& D, const T (&Of)[N]) {
  return Of[D.Below(static_cast<int>(N))];
}

// A run's length: mostly short ones and those around a multiple of the
// lane widths, where the vector loops hand over to their tails.
int DrawLength(Draws& D, int Longest) {
  int n = 0;
  switch (D.Below(3)) {
    case 0: n = D.Below(20); break;
    case 1: n = 8 * D.Below(Longest / 8 + 1) + D.Below(3) - 1; break;
    default: n = D.Below(Longest + 1); break;
  }
  return n < 0 ? 0 : n > Longest ? Longest : n;
}

// A depth code H as a run may hold it: exactly on a half (where OkrSimU
// rounds down and round-to-nearest would go up), a hair beside one, a
// whole number, at and around the clamps of H and of H + 2000, beyond
// them, or anywhere in between.
double DrawDepthCode(Draws& D) {
  static constexpr double kLimits[] = {0,
                                       -0.0,
                                       -0.5,
                                       -1,
                                       -1999.5,
                                       -2000.5,
                                       -2001,
                                       63534.5,
                                       63535,
                                       63535.5,
                                       65534.5,
                                       65535,
                                       65535.5,
                                       65536,
                                       70000,
                                       70000.5,
                                       1e300,
                                       -1e300,
                                       kInf,
                                       -kInf,
                                       4e-324,
                                       -4e-324,
                                       0x1p31,
                                       -0x1p31,
                                       32767.5,
                                       0x1p40,
                                       -65536.5,
                                       -70000.5,
                                       std::numeric_limits<double>::quiet_NaN()};
  const double Half = D.Below(67537) - 2001 + 0.5;
  switch (D.Below(6)) {
    case 0: return Half;
    case 1: return std::nextafter(Half, D.OneIn(2) ? kInf : -kInf);
    case 2: return std::floor(Half);
    case 3: return Pick(D, kLimits);
    default: return D.Between(-3000, 70000);
  }
}

// A step along a run: none, one that meets halves, or any.
double DrawStep(Draws& D) {
  static constexpr double kSteps[] = {0, 0.0625, -0.0625, 0.5, -0.25, 1.0 / 3, 1, -1, 2000};
  return D.OneIn(2) ? Pick(D, kSteps) : D.Between(-300, 300);
}

// n depth codes and kLanes more: a run's sums (from a drawn start and
// step), or each drawn on its own.
void DrawCodes(Draws& D, double* H, int n) {
  if (D.OneIn(2)) {
    double h = DrawDepthCode(D);
    const double Step = DrawStep(D);
    for (int i = 0; i < n + kLanes; ++i, h += Step) H[i] = h;
  } else {
    for (int i = 0; i < n + kLanes; ++i) H[i] = DrawDepthCode(D);
  }
}

// Whether every one of H[0 .. n) lies in [0, High]: the promise of the
// kernels' Unclamped.
bool Within(const double* H, int n, double High) {
  for (int i = 0; i < n; ++i)
    if (!(H[i] >= 0 && H[i] <= High)) return false;
  return true;
}

std::uint16_t Clamp16(long v) {
  return static_cast<std::uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v);
}

// A cell for a pixel with codes Code and HiddenAt: nearer by one, level,
// farther by one, exactly the depth tolerance away and beside it, at the
// ends of the range, or anything.
std::uint16_t DrawCell(Draws& D, std::uint16_t Code, std::uint16_t HiddenAt) {
  switch (D.Below(12)) {
    case 0: return Clamp16(Code - 1L);
    case 1: return Code;
    case 2: return Clamp16(Code + 1L);
    case 3: return Clamp16(HiddenAt - 1L);
    case 4: return HiddenAt;
    case 5: return Clamp16(HiddenAt + 1L);
    case 6: return Clamp16(Code + 1999L);
    case 7: return Clamp16(Code + 2000L);
    case 8: return Clamp16(Code - 2000L);
    case 9: return D.OneIn(2) ? 0 : 65535;
    default: return static_cast<std::uint16_t>(D.Below(65536));
  }
}

// The first of several descriptions that is not empty.
std::string FirstOf(std::initializer_list<std::string> Found) {
  for (const std::string& s : Found)
    if (!s.empty()) return s;
  return "";
}

constexpr const char* kPortableName = "the portable form";

}  // namespace

// What each kernel's trial has in common: its input, drawn once, and the
// call and the comparison of its outputs.
struct Trial::Case {
  virtual ~Case() = default;
  virtual Kernel Of() const = 0;
  virtual void Run(const BatchKernels& K) = 0;
  virtual std::string Compare(const BatchKernels& K, const char* Name) = 0;
};

namespace {

// C names the kernel's buffers, Buffers, and supplies Call(K, Buffers&) and
// Differ(Got, Want, Name). The buffers live on the heap: a batch is big.
template <class C>
struct CaseOf : Trial::Case {
  using Buffers = typename C::Buffers;
  std::unique_ptr<Buffers> Input = std::make_unique<Buffers>();
  std::unique_ptr<Buffers> Work, Want;

  explicit CaseOf(Draws& D) {
    C::Draw(D, *Input);
    Work = std::make_unique<Buffers>(*Input);
  }
  Kernel Of() const override { return C::kKernel; }
  // On the buffers as the last call left them, as a benchmark calls.
  void Run(const BatchKernels& K) override { C::Call(K, *Work); }
  std::string Compare(const BatchKernels& K, const char* Name) override {
    if (!Want) Want = std::make_unique<Buffers>();
    *Want = *Input;
    *Work = *Input;
    C::Call(ReferenceKernels(), *Want);
    C::Call(K, *Work);
    return C::Differ(*Work, *Want, Name);
  }
};

// Each buffer of a run or a batch has room past its entries: the kernels
// may compute kLanes entries past the end (and write them where they may),
// and a cell beyond that slack written by mistake must show.
constexpr int kRoom = kBatchCapacity + 4 * kLanes;

struct DepthCodesCase {
  static constexpr Kernel kKernel = Kernel::DepthCodes;
  struct Buffers {
    int n;
    bool Unclamped;
    double H[kRoom];
    std::uint16_t Code[kRoom], HiddenAt[kRoom];
  };
  static void Draw(Draws& D, Buffers& B) {
    B.n = DrawLength(D, D.OneIn(8) ? kBatchCapacity : kLongestRun);
    DrawCodes(D, B.H, B.n);
    B.Unclamped = Within(B.H, B.n, 63535) && !D.OneIn(4);
    for (int i = 0; i < kRoom; ++i) B.Code[i] = B.HiddenAt[i] = 0xA5A5;
  }
  static void Call(const BatchKernels& K, Buffers& B) {
    K.DepthCodes(B.H, B.n, B.Unclamped, B.Code, B.HiddenAt);
  }
  static std::string Differ(const Buffers& Got, const Buffers& Want, const char* Name) {
    const int Past = Got.n + kLanes;  // the slack may differ
    return FirstOf(
        {check::DescribeDifference("Code", Got.Code, Want.Code, Got.n, Name, kPortableName),
         check::DescribeDifference("HiddenAt", Got.HiddenAt, Want.HiddenAt, Got.n, Name,
                                   kPortableName),
         check::DescribeDifference("Code past the slack", Got.Code + Past, Want.Code + Past,
                                   kRoom - Past, Name, kPortableName),
         check::DescribeDifference("HiddenAt past the slack", Got.HiddenAt + Past,
                                   Want.HiddenAt + Past, kRoom - Past, Name, kPortableName)});
  }
};

struct OfferLightCodesCase {
  static constexpr Kernel kKernel = Kernel::OfferLightCodes;
  struct Buffers {
    int n;
    bool Unclamped;
    double H[kLightSize + 2 * kLanes];
    std::uint16_t Cells[kLightSize + 2 * kLanes];
  };
  static void Draw(Draws& D, Buffers& B) {
    B.n = DrawLength(D, kLightSize);
    DrawCodes(D, B.H, B.n);
    B.Unclamped = Within(B.H, B.n, 65535) && D.OneIn(2);
    for (int i = 0; i < kLightSize + 2 * kLanes; ++i) {
      const std::uint16_t Code = i < B.n ? OkrSimU(B.H[i]) : 0;
      B.Cells[i] = i < B.n ? DrawCell(D, Code, Code) : 0xA5A5;
    }
  }
  static void Call(const BatchKernels& K, Buffers& B) {
    K.OfferLightCodes(B.H, B.n, B.Unclamped, B.Cells);
  }
  static std::string Differ(const Buffers& Got, const Buffers& Want, const char* Name) {
    return check::DescribeDifference("Cells", Got.Cells, Want.Cells, kLightSize + 2 * kLanes, Name,
                                     kPortableName);
  }
};

// A run's cells between guards, which no kernel may touch.
constexpr int kGuard = 2 * kLanes;

struct DepthTestRunCase {
  static constexpr Kernel kKernel = Kernel::DepthTestRun;
  struct Buffers {
    int n, Between;
    std::uint16_t Z[kGuard + kLongestRun + kGuard];
    std::uint16_t Code[kLongestRun + kLanes], HiddenAt[kLongestRun + kLanes];
    std::uint8_t Visible[kLongestRun + kGuard];
    std::uint16_t CellsBefore[kLongestRun + kGuard];
    int NeighbourDecided[kLongestRun];
  };
  static void Draw(Draws& D, Buffers& B) {
    B.n = DrawLength(D, kLongestRun);
    double H[kLongestRun + kLanes];
    DrawCodes(D, H, B.n);
    for (int i = 0; i < kGuard + kLongestRun + kGuard; ++i) B.Z[i] = 0xA5A5;
    for (int i = 0; i < B.n; ++i) {
      B.Code[i] = OkrSimU(H[i]);
      B.HiddenAt[i] = OkrSimU(H[i] + kDepthTolerance);
      B.Z[kGuard + i] = DrawCell(D, B.Code[i], B.HiddenAt[i]);
    }
    std::memset(B.Visible, 0xA5, sizeof B.Visible);
    for (std::uint16_t& c : B.CellsBefore) c = 0xA5A5;
    B.Between = -1;
  }
  static void Call(const BatchKernels& K, Buffers& B) {
    B.Between = K.DepthTestRun(B.Z + kGuard, B.n, B.Code, B.HiddenAt, B.Visible, B.CellsBefore,
                               B.NeighbourDecided);
  }
  static std::string Differ(const Buffers& Got, const Buffers& Want, const char* Name) {
    return FirstOf(
        {check::DescribeDifference("cells (from the guard before the run)", Got.Z, Want.Z,
                                   kGuard + kLongestRun + kGuard, Name, kPortableName),
         check::DescribeDifference("Visible", Got.Visible, Want.Visible, kLongestRun + kGuard, Name,
                                   kPortableName),
         check::DescribeDifference("CellsBefore", Got.CellsBefore, Want.CellsBefore, Got.n, Name,
                                   kPortableName),
         check::DescribeDifference("count of the pixels in between", Got.Between, Want.Between,
                                   Name, kPortableName),
         check::DescribeDifference("NeighbourDecided", Got.NeighbourDecided, Want.NeighbourDecided,
                                   Want.Between, Name, kPortableName)});
  }
};

struct IndexedToPixelsCase {
  static constexpr Kernel kKernel = Kernel::IndexedToPixels;
  static constexpr int kLongest = 1024;
  struct Buffers {
    int n;
    std::uint8_t In[kLongest];
    std::uint32_t Lookup[256];
    std::uint32_t Out[kLongest + kGuard];
  };
  static void Draw(Draws& D, Buffers& B) {
    B.n = DrawLength(D, D.OneIn(2) ? 40 : kLongest);
    // Stretches of one index, some of 16 or more (one read, wide stores),
    // and some just short of it, at any place.
    for (int i = 0; i < kLongest;) {
      const int Stretch = D.OneIn(3) ? 15 + D.Below(3) : 1 + D.Below(D.OneIn(2) ? 4 : 40);
      const auto Index = static_cast<std::uint8_t>(D.Below(256));
      for (int k = 0; k < Stretch && i < kLongest; ++k) B.In[i++] = Index;
    }
    for (std::uint32_t& w : B.Lookup) w = static_cast<std::uint32_t>(D.Next());
    for (std::uint32_t& w : B.Out) w = 0xA5A5A5A5u;
  }
  static void Call(const BatchKernels& K, Buffers& B) {
    K.IndexedToPixels(B.In, B.n, B.Lookup, B.Out);
  }
  static std::string Differ(const Buffers& Got, const Buffers& Want, const char* Name) {
    return check::DescribeDifference("Out", Got.Out, Want.Out, kLongest + kGuard, Name,
                                     kPortableName);
  }
};

// ---- The shading kernels: a batch of pixels of a random view ----

// A random view: a few turns from the start, and a focal length that the
// keys reach (5, 15, 25, ...), whatever the view before.
void TurnTheView(Draws& D) {
  static constexpr int kKeys[] = {kScanLeft, kScanRight,  kScanUp,
                                  kScanDown, kScanPageUp, kScanPageDown};
  InitE();
  Fokus = 5 + 10 * D.Below(60);
  for (int k = D.Below(24); k > 0; --k) ApplyKey(Pick(D, kKeys));
  FormWtoE();
}

// The inputs of a polygon of a random plane normal and colour, as
// PrepareShadeInputs and ShadeBatch set them.
ShadeInputs DrawShadeInputs(Draws& D, bool Checked) {
  ShadeInputs S;
  const double A = D.Between(-1, 1), B = D.Between(-1, 1), C = D.Between(-1, 1);
  const double Length = std::sqrt(A * A + B * B + C * C) + 1e-9;
  const PlaneNormal N{A / Length, B / Length, C / Length};
  const Vertex Corner{D.Between(-100, 100), D.Between(-100, 100), D.Between(150, 600), 0};
  PrepareShadeInputs(S, &Corner, 1, N, Checked || !D.OneIn(4) ? 3 : kEdgePoint);
  if (!Checked) {
    S.Light = !D.OneIn(4);
    if (D.OneIn(8)) {
      S.KLA = D.OneIn(2) ? kInf : std::numeric_limits<double>::quiet_NaN();
      S.FiniteLightCodes = false;
    }
  }
  static constexpr int kColours[] = {105, 145, 235, 63, 64, 127, 128, 191, 1, 0, 255};
  S.SameColor = Checked || !D.OneIn(3);
  if (S.SameColor) {
    const int Colour = D.OneIn(2) ? Pick(D, kColours) : D.Below(256);
    S.RGB = (Colour / 64) * 64;
    S.Level0 = Colour - S.RGB;
    if (Checked && S.Level0 == 0) S.Level0 = 1 + D.Below(63);
    if (S.Level0 >= 1 && S.Level0 <= kDimLevels && !D.OneIn(4)) {
      S.Dim = DimThresholds(static_cast<int>(S.Level0));
      S.DimSteps = static_cast<int>(S.Level0);
    }
  }
  return S;
}

// The depth code at which the pixel at Xst, Row has dimmed level Level
// (before rounding): the eye distance from the level, the depth along the
// pixel's ray from that.
double CodeForLevel(const ShadeInputs& S, double Xst, double Row, double Level) {
  const double DeSquared = S.Level0 * 100000 / Level - 100000;
  const double x = (Xst - kScreenCentreX) / S.Fokus, y = Row / S.Fokus;
  const double Ze = std::sqrt(DeSquared / (x * x + y * y + 1));
  return S.KA / Ze - S.KB;
}

// A pixel's point in eye and in light coordinates, as the per-pixel code
// computes them.
struct Point {
  EyePoint E;
  double L[3];
};
Point PointOf(double Xst, double Row, double H) {
  Point P{ReconstructEyePoint(Xst, kScreenCentreY - static_cast<int>(Row), H), {}};
  for (int c = 0; c < 3; ++c)
    P.L[c] = P.E.Xe * EtoL[0][c] + P.E.Ye * EtoL[1][c] + P.E.Ze * EtoL[2][c] + EtoL[3][c];
  return P;
}

// The light-buffer cell a pixel looks up and its light depth code; false
// where the cell is off the buffer.
bool LightCellOf(double Xst, double Row, double H, int& Cell, double& Code) {
  const Point P = PointOf(Xst, Row, H);
  const double* L = P.L;
  const CellPosition C = LightCellPosition(L[0], L[1], L[2]);
  const double X = std::nearbyint(C.X), Y = std::nearbyint(C.Y);
  const auto Inner = [](double c) { return c >= 1 && c <= kLightLast - 1; };
  if (!(Inner(X) && Inner(Y))) return false;
  Cell = static_cast<int>(Y) * kLightSize + static_cast<int>(X);
  Code = KLA / L[2] - KLB + kDepthTolerance;
  return true;
}

struct Batch {
  ShadeInputs S;
  PixelBatch B;
  std::uint16_t Light[kLightCells];
  std::uint8_t Frame[kScreenPixels];
};

// Count pixels: runs of neighbouring pixels (their offsets one apart) or
// pixels strewn anywhere, visible or not in stretches, and the entries
// past them copies of the first, hidden, as ShadeBatch leaves them. For the
// checked shading some pixels are put in its unsure band: their dimmed
// level a hair from a half, or their light-buffer cell holding a code a
// unit or two from theirs.
void DrawBatch(Draws& D, Batch& T, bool Checked) {
  T.S = DrawShadeInputs(D, Checked);
  ShadeInputs& S = T.S;
  PixelBatch& B = T.B;
  std::memcpy(T.Light, LBuffer, sizeof T.Light);
  S.LBuffer = T.Light;
  std::memset(T.Frame, 0x5A, sizeof T.Frame);
  B.Count = D.OneIn(6) ? kBatchCapacity : DrawLength(D, kLongestRun);
  const double Colour = S.RGB + S.Level0;
  // The pixels in drawing order, their offsets increasing: along a run one
  // apart, then a step to the next run.
  int Offset = D.Below(kScreenPixels / 2);
  bool Shown = true;
  for (int k = 0; k < B.Count; ++k) {
    if (k > 0) Offset += D.OneIn(40) ? 1 + D.Below(600) : D.OneIn(10) ? 1 + D.Below(4) : 1;
    if (Offset >= kScreenPixels) {
      B.Count = k;
      break;
    }
    if (D.OneIn(7)) Shown = !Shown;
    const int Y = Offset / kScreenWidth, X = Offset % kScreenWidth;
    B.Row[k] = -(Y - 100);
    B.Xst[k] = D.OneIn(50) ? kScreenCentreX : X + D.Between(-0.5, 0.5);
    B.Offset[k] = static_cast<std::uint16_t>(Offset);
    B.Visible[k] = Shown || D.OneIn(5) ? 1 : 0;
    // A visible pixel lies less than 2000 behind its cell, which holds 0
    // or more: H > -1999.5. A hidden one may hold anything.
    const double Odd = D.OneIn(2) ? DrawDepthCode(D) : -S.KB;
    B.H[k] = Checked                                           ? D.Between(16000, 60000)
             : D.OneIn(10) && (!B.Visible[k] || Odd > -1999.5) ? Odd
                                                               : D.Between(-1999, 65535);
    B.V[k] = S.SameColor ? Colour : D.OneIn(4) ? D.Below(256) + 0.5 : D.Between(-300, 33000);
    if (Checked && D.OneIn(3)) {
      // A dimmed level a hair from a half.
      const double Level = std::floor(D.Between(1, S.Level0)) + 0.5 + D.Between(-1e-5, 1e-5);
      const double H = CodeForLevel(S, B.Xst[k], B.Row[k], Level);
      if (H >= 0 && H <= 65535) B.H[k] = H;
    }
    int Cell;
    double Code;
    if (Checked && D.OneIn(2) && LightCellOf(B.Xst[k], B.Row[k], B.H[k], Cell, Code) && Code > 2 &&
        Code < 65533)
      T.Light[Cell] = static_cast<std::uint16_t>(std::floor(Code) + D.Below(5) - 2);
  }
  if (!Checked && B.Count >= 2 && D.OneIn(4)) {
    // A hidden pixel at infinite depth in the screen's middle column (its
    // Xe 0 times infinity, NaN) in the first group of lanes, beside a
    // visible one: its NaN must not reach the others' shading.
    B.Visible[0] = 1, B.Visible[1] = 0;
    B.H[1] = -S.KB, B.Xst[1] = kScreenCentreX;
  }
  const bool None = B.Count == 0;
  for (int k = B.Count; k < B.Count + kLanes && k < PixelBatch::kSize; ++k) {
    B.Xst[k] = None ? kScreenCentreX : B.Xst[0];
    B.H[k] = None ? 30000 : B.H[0];
    B.V[k] = None ? Colour : B.V[0];
    B.Row[k] = None ? 0 : B.Row[0];
    B.Offset[k] = None ? 0 : B.Offset[0];
    B.Visible[k] = 0;
  }
  for (int k = 0; k < B.Count + kLanes; ++k) {
    B.HF[k] = static_cast<float>(B.H[k]);
    B.XstF[k] = static_cast<float>(B.Xst[k]);
    B.RowF[k] = static_cast<float>(B.Row[k]);
  }
  // The batch's ranges, as the drawer keeps them.
  B.ValuesFinite = true;
  B.HLeast = kInf, B.HMost = -kInf;
  B.XstMost = B.OffCentreMost = B.RowMost = 0;
  B.HBound = B.XstBound = 0;
  for (int k = 0; k < B.Count; ++k) {
    B.ValuesFinite = B.ValuesFinite && std::isfinite(B.H[k]);
    B.HLeast = std::fmin(B.HLeast, B.H[k]);
    B.HMost = std::fmax(B.HMost, B.H[k]);
    B.XstMost = std::fmax(B.XstMost, std::fabs(B.Xst[k]));
    B.OffCentreMost = std::fmax(B.OffCentreMost, std::fabs(B.Xst[k] - kScreenCentreX));
    B.RowMost = std::fmax(B.RowMost, std::fabs(B.Row[k]));
  }
}

struct ShadePixelsCase {
  static constexpr Kernel kKernel = Kernel::ShadePixels;
  struct Buffers {
    Batch T;
    ShadeScratch W;
  };
  static void Draw(Draws& D, Buffers& B) {
    TurnTheView(D);
    DrawBatch(D, B.T, false);
  }
  static void Call(const BatchKernels& K, Buffers& B) {
    K.ShadePixels(B.T.S, B.T.B, B.W, B.T.Frame);
  }
  static std::string Differ(const Buffers& Got, const Buffers& Want, const char* Name) {
    return check::DescribeDifference("frame byte", Got.T.Frame, Want.T.Frame, kScreenPixels, Name,
                                     kPortableName);
  }
};

struct CheckedPassCase {
  static constexpr Kernel kKernel = Kernel::CheckedPass;
  struct Buffers {
    Batch T;
    CheckedConstants K;
    ShadeScratch W;
    CheckedLeast Least;
  };
  static void Draw(Draws& D, Buffers& B) {
    TurnTheView(D);
    DrawBatch(D, B.T, true);
    // The batch's lower bounds on the light depth and distance, with the
    // drawer's margins.
    ShadeInputs& S = B.T.S;
    double Zl = kInf, DlSquared = kInf;
    for (int k = 0; k < B.T.B.Count; ++k) {
      const Point P = PointOf(B.T.B.Xst[k], B.T.B.Row[k], B.T.B.H[k]);
      const double DX = P.E.Xe - S.XeLight, DY = P.E.Ye - S.YeLight, DZ = P.E.Ze - S.ZeLight;
      Zl = std::fmin(Zl, P.L[2]);
      DlSquared = std::fmin(DlSquared, DX * DX + DY * DY + DZ * DZ);
    }
    S.ZlAtLeast = Zl * 0.97;
    S.DlSquaredAtLeast = DlSquared * 0.95;
    CheckedBounds Bounds{};
    if (!DeriveCheckedBounds(B.T.S, B.T.B, Bounds)) Bounds = CheckedBounds{};
    B.K = CheckedConstantsOf(B.T.S, Bounds);
    if (D.OneIn(3)) {
      // The unsure band widened, so that more decisions fall on its edges.
      const auto Narrow = [&](float& Within) { Within *= static_cast<float>(D.Between(0, 1)); };
      Narrow(B.K.LevelSureWithin);
      Narrow(B.K.CellXSureWithin);
      Narrow(B.K.CellYSureWithin);
      Narrow(B.K.LightTermSureWithin);
      const float Band = static_cast<float>(D.Between(0, 50));
      B.K.SureShadowOffset += Band;
      B.K.SureLightOffset -= Band;
    }
    // The batch-wide depth range dropped where it holds, or claimed where
    // it does not (the pass then takes every lane's depth as in range).
    if (D.OneIn(4)) B.K.DepthSurelyIn = !B.K.DepthSurelyIn;
    B.Least = {-1, -1};
  }
  static void Call(const BatchKernels& K, Buffers& B) {
    B.W.Unsures = -1;
    B.Least = K.CheckedPass(B.K, B.T.B, B.W, B.T.Frame);
  }
  static std::string Differ(const Buffers& Got, const Buffers& Want, const char* Name) {
    return FirstOf(
        {check::DescribeDifference("frame byte", Got.T.Frame, Want.T.Frame, kScreenPixels, Name,
                                   kPortableName),
         check::DescribeDifference("count of unsure pixels", Got.W.Unsures, Want.W.Unsures, Name,
                                   kPortableName),
         check::DescribeDifference("Unsure", Got.W.Unsure, Want.W.Unsure, Want.W.Unsures, Name,
                                   kPortableName),
         check::DescribeDifference("least Zl", Got.Least.Zl, Want.Least.Zl, Name, kPortableName),
         check::DescribeDifference("least Dl^2", Got.Least.DlSquared, Want.Least.DlSquared, Name,
                                   kPortableName)});
  }
};

struct ClosedFormRunCase {
  static constexpr Kernel kKernel = Kernel::ClosedFormRun;
  struct Buffers {
    ClosedFormRun R;
    bool Formed;  // ClosedFormOf took the run
    int Start, ZCells, Count;
    bool Sure;
    PixelBatch B;
    std::uint16_t Z[kGuard + kLongestRun + kGuard];
    std::uint16_t CellsBefore[kLongestRun + kLanes];
    int NeighbourDecided[kLongestRun];
  };
  static void Draw(Draws& D, Buffers& B) {
    const int n = 1 + DrawLength(D, kLongestRun - 1);
    const double H = DrawDepthCode(D), DH = DrawStep(D) / (D.OneIn(2) ? 1 : 64);
    const int Y = D.Below(kScreenHeight), First = D.Below(kScreenWidth - n + 1);
    B.Formed = ClosedFormOf(H, DH, D.Between(-20, 340), D.Between(-2, 2), -(Y - 100.0),
                            Y * kScreenWidth + First, n, B.R);
    std::memset(&B.B, 0x5A, sizeof B.B);
    B.Start = D.Below(kBatchCapacity - n + 1);
    // The buffer ending with the run, or holding up to 8 cells past it.
    B.ZCells = n + (D.OneIn(2) ? 0 : D.Below(kLanes + 1));
    for (std::uint16_t& c : B.Z) c = 0xA5A5;
    double h = H;
    for (int k = 0; k < B.ZCells; ++k, h += DH) {
      const std::uint16_t Code = OkrSimU(h);
      B.Z[kGuard + k] = DrawCell(D, Code, OkrSimU(h + kDepthTolerance));
    }
    for (std::uint16_t& c : B.CellsBefore) c = 0xA5A5;
    B.Count = -1;
    B.Sure = false;
  }
  static void Call(const BatchKernels& K, Buffers& B) {
    if (!B.Formed) return;
    const RunTarget Target{&B.B,          B.Start,  B.Z + kGuard,
                           B.CellsBefore, B.ZCells, B.NeighbourDecided};
    B.Count = -1;
    B.Sure = K.ClosedFormRun(B.R, Target, B.Count);
  }
  static std::string Differ(const Buffers& Got, const Buffers& Want, const char* Name) {
    const std::string Cells =
        check::DescribeDifference("cells (from the guard before the run)", Got.Z, Want.Z,
                                  kGuard + kLongestRun + kGuard, Name, kPortableName);
    const std::string Sure =
        check::DescribeDifference("sure", Got.Sure, Want.Sure, Name, kPortableName);
    if (!Want.Sure || !Sure.empty()) return FirstOf({Sure, Cells});
    const int j = Want.Start, n = Want.R.Count;
    const PixelBatch &G = Got.B, &W = Want.B;
    const auto Entries = [&](const char* What, const auto* A, const auto* B) {
      return check::DescribeDifference(What, A + j, B + j, n, Name, kPortableName);
    };
    return FirstOf(
        {Cells, Entries("HF of the run", G.HF, W.HF), Entries("XstF of the run", G.XstF, W.XstF),
         Entries("RowF of the run", G.RowF, W.RowF),
         Entries("Offset of the run", G.Offset, W.Offset),
         Entries("Code of the run", G.Code, W.Code),
         Entries("HiddenAt of the run", G.HiddenAt, W.HiddenAt),
         Entries("Visible of the run", G.Visible, W.Visible),
         check::DescribeDifference("Visible before the run", G.Visible, W.Visible, j, Name,
                                   kPortableName),
         check::DescribeDifference("Code before the run", G.Code, W.Code, j, Name, kPortableName),
         check::DescribeDifference("CellsBefore", Got.CellsBefore, Want.CellsBefore, n, Name,
                                   kPortableName),
         check::DescribeDifference("count of the pixels in between", Got.Count, Want.Count, Name,
                                   kPortableName),
         check::DescribeDifference("NeighbourDecided", Got.NeighbourDecided, Want.NeighbourDecided,
                                   Want.Count, Name, kPortableName)});
  }
};

std::unique_ptr<Trial::Case> MakeCase(Kernel K, Draws& D) {
  switch (K) {
    case Kernel::DepthCodes: return std::make_unique<CaseOf<DepthCodesCase>>(D);
    case Kernel::OfferLightCodes: return std::make_unique<CaseOf<OfferLightCodesCase>>(D);
    case Kernel::ShadePixels: return std::make_unique<CaseOf<ShadePixelsCase>>(D);
    case Kernel::DepthTestRun: return std::make_unique<CaseOf<DepthTestRunCase>>(D);
    case Kernel::IndexedToPixels: return std::make_unique<CaseOf<IndexedToPixelsCase>>(D);
    case Kernel::ClosedFormRun: return std::make_unique<CaseOf<ClosedFormRunCase>>(D);
    case Kernel::CheckedPass: return std::make_unique<CaseOf<CheckedPassCase>>(D);
  }
  return nullptr;
}

}  // namespace

bool HasKernel(const BatchKernels& Table, Kernel K) {
  switch (K) {
    case Kernel::ClosedFormRun: return Table.ClosedFormRun != nullptr;
    case Kernel::CheckedPass: return Table.CheckedPass != nullptr;
    default: return true;
  }
}

Trial::Trial(Kernel K, Draws& D) : Case_(MakeCase(K, D)) {}
Trial::~Trial() = default;
Kernel Trial::Of() const { return Case_->Of(); }
void Trial::Run(const BatchKernels& K) { Case_->Run(K); }
std::string Trial::Compare(const BatchKernels& K, const char* Name) {
  return Case_->Compare(K, Name);
}

std::string Check(RenderPath Path, Kernel K, Draws& D, int Trials, const std::string& Origin) {
  const BatchKernels* Table = KernelsOf(Path);
  if (!Table || !HasKernel(*Table, K)) return "";
  for (int t = 0; t < Trials; ++t) {
    Trial T(K, D);
    const std::string Found = T.Compare(*Table, RenderPathName(Path));
    if (!Found.empty())
      return Origin + ", path " + RenderPathName(Path) + ", kernel " + KernelName(K) + ", trial " +
             std::to_string(t + 1) + ": " + Found;
  }
  return "";
}

std::string CheckAll(std::uint64_t Seed, int Trials) {
  for (const RenderPath P : kBatchedPaths)
    for (const Kernel K : kKernels) {
      Draws D(Seed);
      const std::string Found = Check(P, K, D, Trials, "seed " + std::to_string(Seed));
      if (!Found.empty()) return Found;
    }
  return "";
}

}  // namespace kernel_check
