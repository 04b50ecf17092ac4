#include "host/files/step_files.h"

#include <cerrno>
#include <cstdio>

#include "app/inspect.h"
#include "host/files/output_file.h"
#include "host/files/png_writer.h"
#include "host/show/history_words.h"

namespace {

constexpr FileSeries kStepList{"steps", ".txt"};

// Statics: a picture and a light buffer are more than the stack should carry.
std::uint8_t Picture[kScreenPixels];
std::uint16_t Cells[kLightCells];
FrameSteps Steps;
LightSteps Light;

bool WriteText(const std::string& Path, const std::string& Text, std::string& Error) {
  OutputFile File;
  if (!File.Open(Path, Error, LinkRule::Never)) return false;
  if (std::fwrite(Text.data(), 1, Text.size(), File.Stream()) != Text.size())
    return File.Fail(errno, Error);
  return File.Commit(Error);
}

}  // namespace

bool CheckStepFolder(const std::string& Dir, std::string& Error) {
  return FolderHoldsNoneOf(Dir, kStepFiles, "steps directory", Error) &&
         FolderHoldsNoneOf(Dir, kLightStepFiles, "steps directory", Error) &&
         FolderHoldsNoneOf(Dir, kStepList, "steps directory", Error);
}

bool WriteStepFiles(const std::string& Dir, const Frame& F, std::string& Error) {
  InspectSteps(Steps);
  const int Digits = NumberWidth(static_cast<std::uint64_t>(Steps.Count));
  std::string List;
  for (int k = 0; k < Steps.Count; ++k) {
    StepPicture(k, Picture);
    const std::string Name = SeriesName(Dir, kStepFiles, static_cast<std::uint64_t>(k), Digits);
    if (!WriteIndexedPng(Name, {kScreenWidth, kScreenHeight, Picture, F.Palette}, Error))
      return false;
    List += Name.substr(Dir.size() + 1) + ": " + StepWords(Steps, k) + "\n";
  }
  InspectLightSteps(Light);
  for (int k = 0; k < Light.Count; ++k) {
    LightStepCells(k, Cells);
    const std::string Name =
        SeriesName(Dir, kLightStepFiles, static_cast<std::uint64_t>(k), Digits);
    const std::string Words = LightStepWords(Light, k);
    const GreyImage G{kLightSize, kLightSize, Cells, nullptr, Words.c_str()};
    if (!WriteGreyPng(Name, G, Error)) return false;
    List += Name.substr(Dir.size() + 1) + ": " + Words + "\n";
  }
  return WriteText(Dir + "/steps.txt", List, Error);
}
