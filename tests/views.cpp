#include "views.h"

#include <cinttypes>
#include <cstdio>
#include <stdexcept>

#include "app/program.h"
#include "host/text/keylist.h"
#include "pc/vga.h"
#include "raster/zbuffer.h"
#include "scene/state.h"
#include "scene/transform.h"
#include "shade/light_buffer.h"

namespace {

void Add(std::vector<ViewCase>& Out, const std::string& Keys, bool LightOff = false) {
  Out.push_back({Keys.empty() ? "-" : Keys, LightOff});
}

std::string Repeat(const char* Key, int N) {
  return N == 0 ? std::string() : std::string(Key) + "*" + std::to_string(N);
}

std::string Join(const std::string& A, const std::string& B) {
  if (A.empty()) return B;
  if (B.empty()) return A;
  return A + "," + B;
}

}  // namespace

std::vector<ViewCase> ReferenceViews() {
  std::vector<ViewCase> V;
  // Once round in azimuth, both ways, through the wrap at 0 and 2 pi.
  for (int k = 0; k <= 37; ++k) Add(V, Repeat("Left", k));
  for (int k = 1; k <= 37; k += 3) Add(V, Repeat("Right", k));
  // Over the top pole and over the bottom one (under the floor).
  for (int k = 1; k <= 37; ++k) Add(V, Repeat("PageUp", k));
  for (int k = 1; k <= 37; ++k) Add(V, Repeat("PageDown", k));
  // Nearer down to Ro 10, inside the cube; farther out to Ro 1000.
  for (int k = 1; k <= 30; ++k) Add(V, Repeat("Up", k));
  for (int k = 5; k <= 45; k += 5) Add(V, Repeat("Down", k));
  Add(V, "Down*50");  // beyond the far limit: nothing left to draw
  Add(V, "Down*70");
  // Focal length down to 5 and up to 505.
  for (int k = 1; k <= 15; ++k) Add(V, Repeat("Minus", k));
  for (int k = 4; k <= 36; k += 4) Add(V, Repeat("Plus", k));
  // The near plane cuts the figure.
  for (int k = 0; k <= 35; ++k) Add(V, Join("Up*10", Repeat("Left", k)));
  for (int k = 1; k <= 17; ++k) Add(V, Join("Up*10", Repeat("PageDown", k)));
  for (int k = 0; k <= 32; k += 4) Add(V, Join("Up*15", Repeat("Left", k)));
  for (int k = 0; k <= 12; k += 2) Add(V, Join("Up*17", Repeat("PageUp", k)));
  // A grid of azimuth and polar angle, some of it farther away.
  for (int a = 0; a < 36; a += 5)
    for (int p : {1, 4, 8, 12, 16}) Add(V, Join(Repeat("Left", a), Repeat("PageDown", p)));
  for (int a = 3; a < 36; a += 8) Add(V, Join(Repeat("Right", a), "PageUp*3,Down*20,Plus*10"));
  Add(V, "Up*25,Minus*10");
  Add(V, "Up*28,Plus*30,Left*9");
  Add(V, "Down*40,Minus*12,PageUp*5");
  // The light off: eye-distance dimming only.
  for (const char* Keys : {"", "Left*9", "PageDown*12", "Up*10,Left*6", "Minus*8", "Down*30"})
    Add(V, Keys, true);
  return V;
}

std::vector<int> KeyCodesOf(const std::string& List) {
  std::vector<KeyItem> Items;
  std::string Error;
  if (List != "-" && !ParseKeyList(List, Items, Error)) throw std::invalid_argument(Error);
  KeyCursor Cursor(std::move(Items));
  std::vector<int> Codes;
  for (int c; (c = Cursor.Next()) >= 0;) Codes.push_back(c);
  return Codes;
}

void DrawCase(const ViewCase& View) {
  InitE();
  Fokus = 145;
  for (const int Ch : KeyCodesOf(View.Keys)) ApplyKey(Ch);
  const std::int16_t SavedLight = Light;
  if (View.LightOff) Light = 0;
  BlankWindow();
  DrawView();
  Light = SavedLight;
}

std::uint64_t HashBytes(const std::uint8_t* Data, std::size_t Size) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (std::size_t i = 0; i < Size; ++i) {
    h ^= Data[i];
    h *= 0x100000001b3u;
  }
  return h;
}

std::uint64_t HashCells(const std::uint16_t* Cells, std::size_t Count) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (std::size_t i = 0; i < Count; ++i) {
    h ^= Cells[i] & 0xFFu;
    h *= 0x100000001b3u;
    h ^= Cells[i] >> 8;
    h *= 0x100000001b3u;
  }
  return h;
}

std::string ChecksumLine(const ViewCase& View) {
  DrawCase(View);
  char line[256];
  std::snprintf(line, sizeof line, "%s %d %016" PRIx64 " %016" PRIx64, View.Keys.c_str(),
                View.LightOff ? 0 : 1, HashBytes(FrameBuffer, kScreenPixels),
                HashCells(ZBuffer, kScreenPixels));
  return line;
}

std::string LightBufferLine() {
  char line[64];
  std::snprintf(line, sizeof line, "lbuffer %016" PRIx64, HashCells(LBuffer, kLightCells));
  return line;
}
