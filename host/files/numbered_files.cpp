#include "host/files/numbered_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "host/text/quote.h"

int NumberWidth(std::uint64_t Count) {
  int Width = 1;
  for (std::uint64_t Largest = Count > 0 ? Count - 1 : 0; Largest >= 10; Largest /= 10) ++Width;
  return Width < 4 ? 4 : Width;
}

std::string SeriesName(const std::string& Dir, FileSeries S, std::uint64_t N, int Width) {
  std::string Number = std::to_string(N);
  if (static_cast<int>(Number.size()) < Width)
    Number.insert(0, static_cast<std::size_t>(Width) - Number.size(), '0');
  return Dir + "/" + std::string(S.Prefix) + Number + std::string(S.Suffix);
}

std::string FirstFreeName(const std::string& Dir, FileSeries S) {
  for (std::uint64_t n = 0; n <= 9999; ++n) {
    const std::string Path = SeriesName(Dir, S, n);
    // Any name that cannot be looked at is tried, so that the write
    // reports why it fails.
    struct stat St {};
    if (lstat(Path.c_str(), &St) != 0) return Dir == "." ? Path.substr(2) : Path;
  }
  return {};
}

bool FolderHoldsNoneOf(const std::string& Dir, FileSeries S, std::string_view What,
                       std::string& Error) {
  DIR* Folder = opendir(Dir.c_str());
  if (!Folder) {
    if (errno == ENOENT || errno == ENOTDIR) return true;
    Error = "cannot read " + std::string(What) + " " + Quote(Dir) + ": " + SystemError(errno);
    return false;
  }
  std::uint64_t Found = 0;
  while (const dirent* Entry = readdir(Folder)) {
    const std::string_view Name = Entry->d_name;
    if (Name.size() >= S.Prefix.size() + S.Suffix.size() && Name.starts_with(S.Prefix) &&
        Name.ends_with(S.Suffix))
      ++Found;
  }
  closedir(Folder);
  if (Found == 0) return true;
  Error = std::string(What) + " " + Quote(Dir) + " already holds " + std::to_string(Found) + " " +
          std::string(S.Prefix) + "*" + std::string(S.Suffix) + (Found == 1 ? " file" : " files") +
          "; choose a new or empty folder";
  return false;
}

bool NamedInSeries(const std::string& Path, const std::string& Dir, FileSeries S) {
  const std::filesystem::path File(Path);
  const std::string Name = File.filename().string();
  if (Name.size() < S.Prefix.size() + S.Suffix.size() || !Name.starts_with(S.Prefix) ||
      !Name.ends_with(S.Suffix))
    return false;
  std::error_code Failed;
  const std::filesystem::path Parent = File.has_parent_path() ? File.parent_path() : ".";
  return std::filesystem::weakly_canonical(std::filesystem::absolute(Parent) / ".", Failed) ==
             std::filesystem::weakly_canonical(std::filesystem::absolute(Dir) / ".", Failed) &&
         !Failed;
}
