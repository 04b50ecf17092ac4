#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/quote.h"

namespace {

std::string Reason() { return std::strerror(errno); }

// Where the new file for Path goes: the folder and the name in it. A
// symbolic link is followed, so that the file it names is replaced and the
// link stays; anything that is there but is not a regular file (a folder, a
// device such as /dev/null, a pipe) is refused rather than replaced.
bool ResolveTarget(const std::string& Path, std::string& Folder, std::string& Name,
                   std::string& Error) {
  std::string Target = Path;
  struct stat st {};
  if (lstat(Path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* Real = realpath(Path.c_str(), nullptr);
    if (!Real) {
      Error = "cannot write " + Quote(Path) + ": it is a symbolic link to nowhere";
      return false;
    }
    Target = Real;
    std::free(Real);
  }
  if (stat(Target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Error = "cannot write " + Quote(Path) + ": " +
            (S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file");
    return false;
  }
  const auto slash = Target.rfind('/');
  Folder = slash == std::string::npos ? "." : slash == 0 ? "/" : Target.substr(0, slash);
  Name = slash == std::string::npos ? Target : Target.substr(slash + 1);
  if (Name.empty() || Name == "." || Name == "..") {
    Error = "cannot write " + Quote(Path) + ": it names no file";
    return false;
  }
  return true;
}

// A new, empty temporary file in the folder; its name goes to Temp.
int CreateTemp(int Dir, std::string& Temp) {
  static unsigned Serial = 0;
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    Temp = ".shadowcube-" + std::to_string(getpid()) + "-" + std::to_string(Serial++);
    const int fd = openat(Dir, Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool OutputFile::Open(const std::string& Path, std::string& Error) {
  Discard();
  Path_ = Path;
  std::string Folder;
  if (!ResolveTarget(Path, Folder, Name_, Error)) return false;
  // Everything below works relative to the folder as it was opened, so even
  // when the folder is moved or removed meanwhile the temporary file is
  // renamed or removed in it and never left behind.
  Dir_ = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Dir_ < 0) return Fail(errno, Error);
  const int fd = CreateTemp(Dir_, Temp_);
  if (fd < 0) {
    Temp_.clear();
    return Fail(errno, Error);
  }
  Stream_ = fdopen(fd, "wb");
  if (!Stream_) {
    const int err = errno;
    close(fd);
    return Fail(err, Error);
  }
  return true;
}

bool OutputFile::Commit(std::string& Error) {
  if (!Stream_) return Fail(0, Error);
  std::FILE* File = Stream_;
  Stream_ = nullptr;
  const bool Flushed = std::fflush(File) == 0 && !std::ferror(File);
  int err = Flushed ? 0 : errno;
  if (std::fclose(File) != 0 && err == 0) err = errno ? errno : EIO;
  if (!Flushed && err == 0) err = EIO;
  if (err != 0) return Fail(err, Error);
  if (renameat(Dir_, Temp_.c_str(), Dir_, Name_.c_str()) != 0) return Fail(errno, Error);
  Temp_.clear();
  close(Dir_);
  Dir_ = -1;
  return true;
}

bool OutputFile::Fail(int Errno, std::string& Error) {
  Discard();
  Error = "cannot write " + Quote(Path_) + ": " + (Errno ? std::strerror(Errno) : "write failed");
  return false;
}

void OutputFile::Discard() {
  if (Stream_) std::fclose(Stream_);
  Stream_ = nullptr;
  if (Dir_ >= 0) {
    if (!Temp_.empty()) unlinkat(Dir_, Temp_.c_str(), 0);
    close(Dir_);
  }
  Dir_ = -1;
  Temp_.clear();
}

namespace {

bool FolderTakesFiles(const std::string& Folder, const std::string& What, std::string& Error) {
  std::string Probe = Folder + "/.shadowcube-XXXXXX";
  const int fd = mkstemp(Probe.data());
  if (fd < 0) {
    Error = "cannot write " + What + ": " + Reason();
    return false;
  }
  close(fd);
  unlink(Probe.c_str());
  return true;
}

}  // namespace

bool CheckWritableFile(const std::string& Path, std::string& Error) {
  if (Path.empty()) {
    Error = "empty output file name";
    return false;
  }
  std::string Folder, Name;
  if (!ResolveTarget(Path, Folder, Name, Error)) return false;
  return FolderTakesFiles(Folder, Quote(Path), Error);
}

bool PrepareDirectory(const std::string& Dir, const char* What, std::string& Error) {
  if (Dir.empty()) {
    Error = std::string("empty ") + What + " directory name";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(Dir, ec);
  if (ec || !std::filesystem::is_directory(Dir)) {
    Error = std::string("cannot create ") + What + " directory " + Quote(Dir) + ": " +
            (ec ? ec.message() : std::string("not a directory"));
    return false;
  }
  return FolderTakesFiles(Dir, std::string("into ") + What + " directory " + Quote(Dir), Error);
}
