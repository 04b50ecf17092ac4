// Series of numbered output files and the rules they share: the views of
// --frames DIR (frame-0000.png, ...), the window's screenshots and
// recordings (shadowcube-0000.png, shadowcube-0000.gif, ...). Numbers have
// at least four digits, all of a series as many as its largest needs where
// the count is known in advance, so that the names sort; a series never
// goes into a folder that already holds files of it, where old and new
// would mix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FileSeries {
  std::string_view Prefix;  // before the number
  std::string_view Suffix;  // after it
};

inline constexpr FileSeries kFrameFiles{"frame-", ".png"};
inline constexpr FileSeries kScreenshotFiles{"shadowcube-", ".png"};
inline constexpr FileSeries kRecordingFiles{"shadowcube-", ".gif"};

// The digits of the numbers 0 .. Count - 1: at least four, and as many as
// the largest has.
int NumberWidth(std::uint64_t Count);

// Dir/, Prefix, N with Width digits (more when N needs them), Suffix.
std::string SeriesName(const std::string& Dir, FileSeries S, std::uint64_t N, int Width = 4);

// The first name of the series, number 0000 to 9999, that nothing in Dir
// has (a dangling symbolic link counts as taken); just the name when Dir
// is ".", else Dir/name. Empty when all are taken.
std::string FirstFreeName(const std::string& Dir, FileSeries S);

// Refuses (false, with a one-line message that calls Dir What) a folder
// that holds any entry named Prefix*Suffix, or that cannot be read. A
// folder that is not there, or is not a folder, holds none.
bool FolderHoldsNoneOf(const std::string& Dir, FileSeries S, std::string_view What,
                       std::string& Error);

// Whether Path names a file of series S in folder Dir (Prefix*Suffix, as
// FolderHoldsNoneOf counts them), whichever way either is written: a file
// that a run writing S into Dir could replace.
bool NamedInSeries(const std::string& Path, const std::string& Dir, FileSeries S);
