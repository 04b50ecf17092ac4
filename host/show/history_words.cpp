#include "host/show/history_words.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::string Format(const char* Pattern, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* Pattern, ...) {
  char Text[512];
  va_list Args;
  va_start(Args, Pattern);
  std::vsnprintf(Text, sizeof Text, Pattern, Args);
  va_end(Args);
  return Text;
}

// The cells of the depth test's neighbourhood, as the test takes them.
constexpr const char* kCellNames[9] = {
    "its own cell",        "the cell to the left", "the cell to the right",
    "the cell above left", "the cell above",       "the cell above right",
    "the cell below left", "the cell below",       "the cell below right"};
// Where each of them sits in a 3x3 drawing, row by row.
constexpr int kGridOrder[9] = {3, 4, 5, 1, 0, 2, 6, 7, 8};
constexpr const char* kRamps[4] = {"grey", "red", "green", "blue"};

std::string Colour(int Index, const std::uint8_t (*Palette)[3]) {
  return Format("index %d (%s ramp, level %d; red %d, green %d, blue %d of 63)", Index,
                kRamps[(Index / 64) & 3], Index % 64, Palette[Index][0], Palette[Index][1],
                Palette[Index][2]);
}

std::string WhatItIs(const PixelVisit& V) {
  if (V.Source < 0) return Format("edge %d, step %d of its line", V.Edge, V.EdgeStep);
  return Format("%s (polygon %d of the figure)", PolygonName(V.Source), V.Source);
}

std::string SideWords(const char* Which, const RunSide& S) {
  std::string Out = Format("%s side (rows %d..%d) at x %.3f", Which, S.Ymin, S.Ymax, S.X);
  if (S.Late)
    Out += Format(" (it joined one row late: these are the row above's values; on time %.3f)",
                  S.XOnTime);
  return Out;
}

std::string Verdict(const DepthTestTrace& T) {
  const int Own = T.Cells[0];
  if (T.Decider == 0 && T.Pass)
    return Format("written: in front of its own cell, which holds %d (less than %d)", Own, T.U);
  if (T.Decider == 0)
    return Format("hidden by its own cell, which holds %d: %d codes nearer, the tolerance or more",
                  Own, Own - T.U);
  if (T.Decider > 0)
    return Format(
        "written along an outline: its own cell holds %d, %d codes nearer but within the "
        "tolerance, and %s holds %d, less than %d",
        Own, Own - T.U, kCellNames[T.Decider], T.Cells[T.Decider], T.U);
  return Format(
      "hidden: its own cell holds %d, %d codes nearer (within the tolerance), and no cell "
      "around it holds less than %d",
      Own, Own - T.U, T.U);
}

std::string ShadowWords(const ShadingTrace& S) {
  if (!S.LightOn) return "the light is off: the level is only dimmed";
  std::string Out = Format("from the light (%.3f, %.3f, %.3f), light buffer cell (%d, %d)", S.Xl,
                           S.Yl, S.Zl, S.Cx, S.Cy);
  if (!S.Consulted) return Out + ": on the buffer's outer ring or off it, so lit";
  if (!S.InRange) return Out + ": outside the light's depth range, so lit";
  Out += Format(" holds %d; the point's light code is %.3f, so the cell must hold %d to shade it:",
                S.Stored, S.Code, S.Threshold);
  if (S.Shadow)
    return Out + Format(" in shadow, %d codes past that (something lies nearer the light)",
                        S.Stored - S.Threshold);
  return Out + Format(" lit, %d codes short of shadow", S.Threshold - S.Stored);
}

void Visit(std::string& Out, const PixelVisit& V, const PixelHistory& H,
           const std::uint8_t (*Palette)[3]) {
  if (V.Source >= 0)
    Out += Format("step %d of %d, %s\n", V.Step, H.Steps + 1, WhatItIs(V).c_str());
  else
    Out += Format("step %d of %d, the edge pass: %s\n", V.Step, H.Steps + 1, WhatItIs(V).c_str());
  if (V.Source >= 0) {
    Out += Format("  scan: row %d, run columns %d..%d; %s; %s\n", V.Y, V.First, V.Last,
                  SideWords("left", V.Left).c_str(), SideWords("right", V.Right).c_str());
    if (!V.InOnTimeRun)
      Out += "  the one-row delay moved the run onto this pixel: on time it would miss it\n";
  } else {
    Out += Format("  line at (%.3f, %.3f)\n", V.Xst, V.Yst);
  }
  const DepthTestTrace& T = V.Test;
  Out += Format(
      "  depth: code %.3f, rounded %d; the tolerance is 2000, so its own cell must hold "
      "less than %d\n",
      V.H, T.U, T.T);
  Out += "  the depth buffer around it ([its own cell], *the cell that decided*):\n";
  for (int r = 0; r < 3; ++r) {
    std::string Row = "   ";
    for (int c = 0; c < 3; ++c) {
      const int k = kGridOrder[r * 3 + c];
      const char* Mark = k == 0 ? " [%5d]" : (k == T.Decider ? " *%5d*" : "  %5d ");
      Row += T.There[k] ? Format(Mark, T.Cells[k]) : std::string("    -   ");
    }
    Out += Row.substr(0, Row.find_last_not_of(' ') + 1) + "\n";
  }
  Out += "  " + Verdict(T) + "\n";
  if (!V.Written) return;
  const ShadingTrace& S = V.Shade;
  Out += Format(
      "  eye point (%.3f, %.3f, %.3f), from column %.3f; colour value %d (%s ramp, "
      "level %d)\n",
      V.Eye.Xe, V.Eye.Ye, V.Eye.Ze, V.Xst, V.ColourValue, kRamps[(S.Ramp / 64) & 3], S.Level);
  Out += Format("  dimmed by its distance %.3f from the eye: level %d to %d\n", S.EyeDistance,
                S.Level, S.Dimmed);
  Out += "  " + ShadowWords(S) + "\n";
  if (S.LightOn)
    Out += Format(
        "  %.3f from the light, angle factor %.4f (cosine %.4f): the light adds %d "
        "levels\n",
        S.LightDistance, S.F, S.CosL, S.Raise);
  Out += Format("  wrote %s, depth cell %d to %d\n", Colour(V.Colour, Palette).c_str(),
                V.DepthBefore, V.DepthAfter);
}

// JSON pieces.
std::string Number(double D) { return Format("%.17g", D); }
std::string Bool(bool B) { return B ? "true" : "false"; }
std::string Quoted(const char* S) {
  std::string Out = "\"";
  for (; *S; ++S) {
    if (*S == '"' || *S == '\\') Out += '\\';
    Out += *S;
  }
  return Out + "\"";
}
std::string Side(const RunSide& S) {
  return Format("{\"ymin\":%d,\"ymax\":%d,\"x\":%s,\"late\":%s,\"x_on_time\":%s}", S.Ymin, S.Ymax,
                Number(S.X).c_str(), Bool(S.Late).c_str(), Number(S.XOnTime).c_str());
}
std::string ColourJson(int Index, const std::uint8_t (*Palette)[3]) {
  return Format("{\"index\":%d,\"rgb\":[%d,%d,%d]}", Index, Palette[Index][0], Palette[Index][1],
                Palette[Index][2]);
}

std::string VisitJson(const PixelVisit& V, const std::uint8_t (*Palette)[3]) {
  const DepthTestTrace& T = V.Test;
  std::string Out = Format("{\"step\":%d,\"source\":%d,\"name\":", V.Step, V.Source);
  Out += V.Source >= 0 ? Quoted(PolygonName(V.Source)) : Quoted("edge");
  if (V.Source < 0)
    Out += Format(",\"edge\":%d,\"edge_step\":%d,\"y_exact\":%s", V.Edge, V.EdgeStep,
                  Number(V.Yst).c_str());
  else
    Out += Format(
        ",\"run\":{\"first\":%d,\"last\":%d,\"left\":%s,\"right\":%s,"
        "\"in_on_time_run\":%s}",
        V.First, V.Last, Side(V.Left).c_str(), Side(V.Right).c_str(), Bool(V.InOnTimeRun).c_str());
  Out += Format(",\"h\":%s,\"v\":%s,\"x_exact\":%s", Number(V.H).c_str(), Number(V.V).c_str(),
                Number(V.Xst).c_str());
  Out +=
      Format(",\"depth_test\":{\"code\":%d,\"limit\":%d,\"tolerance\":2000,\"cells\":[", T.U, T.T);
  for (int k = 0; k < 9; ++k) {
    if (k) Out += ',';
    Out += T.There[k] ? Format("%d", T.Cells[k]) : std::string("null");
  }
  Out += Format("],\"decider\":%d,\"pass\":%s}", T.Decider, Bool(T.Pass).c_str());
  Out += Format(",\"written\":%s", Bool(V.Written).c_str());
  if (V.Written) {
    const ShadingTrace& S = V.Shade;
    Out += Format(",\"eye\":[%s,%s,%s],\"colour_value\":%d,\"normal\":[%s,%s,%s]",
                  Number(V.Eye.Xe).c_str(), Number(V.Eye.Ye).c_str(), Number(V.Eye.Ze).c_str(),
                  V.ColourValue, Number(V.Normal.A).c_str(), Number(V.Normal.B).c_str(),
                  Number(V.Normal.C).c_str());
    Out += Format(
        ",\"shading\":{\"ramp\":%d,\"level\":%d,\"eye_distance\":%s,\"dimmed\":%d,"
        "\"light_on\":%s",
        S.Ramp / 64, S.Level, Number(S.EyeDistance).c_str(), S.Dimmed, Bool(S.LightOn).c_str());
    if (S.LightOn) {
      Out += Format(
          ",\"light_point\":[%s,%s,%s],\"cell\":[%d,%d],\"consulted\":%s,"
          "\"in_range\":%s",
          Number(S.Xl).c_str(), Number(S.Yl).c_str(), Number(S.Zl).c_str(), S.Cx, S.Cy,
          Bool(S.Consulted).c_str(), Bool(S.InRange).c_str());
      Out += Format(",\"light_code\":%s,\"shadow_limit\":%d,\"stored\":%d,\"shadow\":%s",
                    Number(S.Code).c_str(), S.Threshold, S.Stored, Bool(S.Shadow).c_str());
      Out += Format(",\"light_distance\":%s,\"cosine\":%s,\"angle_factor\":%s,\"raise\":%d",
                    Number(S.LightDistance).c_str(), Number(S.CosL).c_str(), Number(S.F).c_str(),
                    S.Raise);
    }
    Out += Format(",\"result\":%d}", S.Result);
    Out += ",\"colour\":" + ColourJson(V.Colour, Palette);
    Out += Format(",\"depth_before\":%d,\"depth_after\":%d", V.DepthBefore, V.DepthAfter);
  }
  return Out + "}";
}

}  // namespace

const PixelVisit* LastWrite(const PixelHistory& H) {
  for (int k = H.Count - 1; k >= 0; --k)
    if (H.Visits[k].Written) return &H.Visits[k];
  return nullptr;
}

std::string HistoryText(const PixelHistory& H, const std::uint8_t (*Palette)[3]) {
  std::string Out = Format("pixel (%d, %d)\n", H.X, H.Y);
  Out += Format("when the frame began: %s, depth 0\n", Colour(H.Initial.Colour, Palette).c_str());
  if (H.Count == 0) Out += "no polygon's scan reached it\n";
  for (int k = 0; k < H.Count; ++k) Visit(Out, H.Visits[k], H, Palette);
  if (H.Missed > 0) Out += Format("(%d more visits not kept)\n", H.Missed);
  Out += Format("final: %s, depth %d", Colour(H.Final.Colour, Palette).c_str(), H.Final.Depth);
  if (H.Final.Colour == H.Frame.Colour && H.Final.Depth == H.Frame.Depth)
    Out += ": the frame's pixel and depth cell\n";
  else
    Out += Format(", but the frame holds index %d, depth %d\n", H.Frame.Colour, H.Frame.Depth);
  return Out;
}

std::string HistoryJson(const PixelHistory& H, const std::uint8_t (*Palette)[3]) {
  std::string Out = Format("{\"x\":%d,\"y\":%d,\"steps\":%d,\"initial\":", H.X, H.Y, H.Steps + 1);
  Out += ColourJson(H.Initial.Colour, Palette) + ",\"visits\":[";
  for (int k = 0; k < H.Count; ++k) {
    if (k) Out += ',';
    Out += VisitJson(H.Visits[k], Palette);
  }
  Out += Format("],\"missed\":%d,\"final\":", H.Missed);
  Out += ColourJson(H.Final.Colour, Palette);
  Out += Format(",\"final_depth\":%d,\"frame\":", H.Final.Depth);
  Out += ColourJson(H.Frame.Colour, Palette);
  Out += Format(",\"frame_depth\":%d}\n", H.Frame.Depth);
  return Out;
}

std::string HistoryShort(const PixelHistory& H) {
  const PixelVisit* W = LastWrite(H);
  if (!W)
    return Format("(%d, %d): nothing drawn, index %d; %d polygons reached it", H.X, H.Y,
                  H.Final.Colour, H.Count);
  std::string Out = Format("(%d, %d): %s, step %d, ", H.X, H.Y,
                           W->Source >= 0 ? PolygonName(W->Source) : "an edge", W->Step);
  Out += W->Test.Decider > 0 ? "written along an outline" : "written";
  if (W->Shade.LightOn) Out += W->Shade.Shadow ? ", in shadow" : ", lit";
  Out += Format(", index %d", W->Colour);
  int Hidden = 0;
  for (int k = 0; k < H.Count; ++k) Hidden += !H.Visits[k].Written;
  if (Hidden) Out += Format("; %d hidden", Hidden);
  return Out;
}

std::string StepWords(const FrameSteps& S, int Step) {
  if (Step < 0) return Format("before step 0 of %d: the blanked window", S.Count);
  const StepSummary& T = S.Steps[Step];
  if (Step == S.Count - 1)
    return Format("step %d of %d: the edge pass, %d of %d pixels written", Step, S.Count, T.Written,
                  T.Reached);
  if (!T.Scanned)
    return Format("step %d of %d: %s, nothing to scan (clipped away)", Step, S.Count,
                  PolygonName(T.Source));
  return Format("step %d of %d: %s, %d of %d pixels written", Step, S.Count, PolygonName(T.Source),
                T.Written, T.Reached);
}

std::string LightStepWords(const LightSteps& S, int Step) {
  if (Step < 0) return Format("before light step 0 of %d: the cleared light buffer", S.Count);
  const StepSummary& T = S.Steps[Step];
  return Format("light step %d of %d: %s, %d cells nearer", Step, S.Count, PolygonName(T.Source),
                T.Written);
}
