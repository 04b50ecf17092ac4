#include "host/files/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "host/process/std_streams.h"
#include "host/text/quote.h"

namespace {

// Temporaries are named .shadowcube-PID-N.tmp, so that a later start can
// tell its own kind and whether the process that made one still runs.
constexpr std::string_view kTempPrefix = ".shadowcube-", kTempSuffix = ".tmp";

class UniqueFd {
 public:
  explicit UniqueFd(int Fd = -1) : Fd_(Fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int Get() const { return Fd_; }
  void Reset(int Fd = -1) {
    if (Fd_ >= 0) close(Fd_);
    Fd_ = Fd;
  }

 private:
  int Fd_;
};

std::string CannotWrite(const std::string& Path, const std::string& Why) {
  return "cannot write " + Quote(Path) + ": " + Why;
}

void SplitPath(const std::string& Path, std::string& Folder, std::string& Name) {
  const auto Slash = Path.rfind('/');
  Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Path.substr(0, Slash);
  Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

bool SameFile(const struct stat& A, const struct stat& B) {
  return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

std::string ProcFdPath(int Fd) { return "/proc/self/fd/" + std::to_string(Fd); }

using Target = OutputFile::Target;

// Path opened as O_PATH names a regular file that the user may write: it is
// opened for writing, which is the one test that holds for every user and
// every reason (mode, access lists, a read-only mount, an immutable file,
// a running program). Without /proc the path is opened again, by At and
// Name as the caller found it.
bool RegularAndWritable(int PathFd, int At, const char* Name, int NoFollow, const std::string& Path,
                        struct stat& St, std::string& Error) {
  if (fstat(PathFd, &St) != 0) {
    Error = CannotWrite(Path, SystemError(errno));
    return false;
  }
  if (!S_ISREG(St.st_mode)) {
    Error =
        CannotWrite(Path, S_ISDIR(St.st_mode) ? "it is a directory" : "it is not a regular file");
    return false;
  }
  UniqueFd Writable(open(ProcFdPath(PathFd).c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (Writable.Get() < 0 && errno == ENOENT)
    Writable.Reset(openat(At, Name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | NoFollow));
  struct stat Opened {};
  if (Writable.Get() < 0) {
    Error = CannotWrite(Path, SystemError(errno));
    return false;
  }
  if (fstat(Writable.Get(), &Opened) != 0 || !SameFile(Opened, St)) {
    Error = CannotWrite(Path, "it changed while it was being opened");
    return false;
  }
  return true;
}

bool OpenTarget(const std::string& Path, LinkRule Links, Target& T, std::string& Error) {
  std::string Folder, Name;
  SplitPath(Path, Folder, Name);
  if (Name.empty() || Name == "." || Name == "..") {
    Error = CannotWrite(Path, "it names no file");
    return false;
  }
  if (!CheckPathLengths(Path, Quote(Path), Error)) return false;
  if (Links == LinkRule::AsOpenFollows) {
    // The kernel follows the links, as for any open of the path.
    UniqueFd P(open(Path.c_str(), O_PATH | O_CLOEXEC));
    if (P.Get() < 0) {
      const int Why = errno;
      struct stat L {};
      if (Why == ENOENT && lstat(Path.c_str(), &L) == 0 && S_ISLNK(L.st_mode)) {
        Error = CannotWrite(Path, "it is a symbolic link to nowhere");
        return false;
      }
      if (Why != ENOENT) {
        Error = CannotWrite(Path, SystemError(Why));
        return false;
      }
    } else {
      if (!RegularAndWritable(P.Get(), AT_FDCWD, Path.c_str(), 0, Path, T.Old, Error)) return false;
      struct stat L {};
      if (lstat(Path.c_str(), &L) == 0 && S_ISLNK(L.st_mode)) {
        // Replaced where it is; the device and inode below make sure that
        // this is the file the kernel opened.
        char* Real = realpath(Path.c_str(), nullptr);
        if (!Real) {
          Error = CannotWrite(Path, SystemError(errno));
          return false;
        }
        SplitPath(Real, Folder, Name);
        std::free(Real);
      }
      T.Replaces = true;
    }
  }
  T.Dir = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (T.Dir < 0) {
    Error = CannotWrite(Path, SystemError(errno));
    return false;
  }
  T.Name = Name;
  if (Links != LinkRule::AsOpenFollows) {
    UniqueFd P(openat(T.Dir, Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat St {};
    if (P.Get() < 0 && errno != ENOENT) {
      Error = CannotWrite(Path, SystemError(errno));
      return false;
    }
    if (P.Get() >= 0 && Links == LinkRule::NewName) {
      Error = CannotWrite(Path, SystemError(EEXIST));
      errno = EEXIST;
      return false;
    }
    // A link at the name is not followed: the new file takes its place.
    if (P.Get() >= 0 && fstat(P.Get(), &St) == 0 && !S_ISLNK(St.st_mode)) {
      if (!RegularAndWritable(P.Get(), T.Dir, Name.c_str(), O_NOFOLLOW, Path, T.Old, Error))
        return false;
      T.Replaces = true;
    }
  }
  // A new name replaces nothing, even what another process put there just
  // now: its link fails instead.
  T.AtName = Links != LinkRule::NewName &&
             fstatat(T.Dir, Name.c_str(), &T.Entry, AT_SYMLINK_NOFOLLOW) == 0;
  if (T.Replaces && !(T.AtName && SameFile(T.Entry, T.Old))) {
    Error = CannotWrite(Path, "it changed while it was being opened");
    return false;
  }
  // In a sticky folder (/tmp) only the owner of a name, or of the folder,
  // may replace it: refused now rather than after the rendering.
  struct stat DirSt {};
  const uid_t Me = geteuid();
  if (T.AtName && fstat(T.Dir, &DirSt) == 0 && (DirSt.st_mode & S_ISVTX) && Me != 0 &&
      T.Entry.st_uid != Me && DirSt.st_uid != Me) {
    Error = CannotWrite(Path, "it belongs to another user in a sticky folder");
    return false;
  }
  return true;
}

bool ParseTempName(std::string_view Name, long& Pid) {
  if (!Name.starts_with(kTempPrefix) || !Name.ends_with(kTempSuffix)) return false;
  Name.remove_prefix(kTempPrefix.size());
  Name.remove_suffix(kTempSuffix.size());
  const auto Dash = Name.find('-');
  if (Dash == std::string_view::npos || Dash == 0 || Dash > 10 || Dash + 1 == Name.size())
    return false;
  Pid = 0;
  for (std::size_t i = 0; i < Name.size(); ++i) {
    if (i == Dash) continue;
    if (Name[i] < '0' || Name[i] > '9') return false;
    if (i < Dash) Pid = Pid * 10 + (Name[i] - '0');
  }
  return Pid >= 1 && Pid <= INT_MAX;
}

// Temporaries of this program whose process is gone: killed while it wrote
// (its unnamed file was then named for a moment, or the file system has
// no unnamed files). A process that may still run keeps its own, and only
// the user's own files are taken: a name of this kind that another user
// made is none of ours, whatever the folder lets us do.
void RemoveStaleTemporaries(int Dir) {
  const int Listing = openat(Dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Listing < 0) return;
  DIR* D = fdopendir(Listing);
  if (!D) {
    close(Listing);
    return;
  }
  const long Me = getpid();
  while (const dirent* E = readdir(D)) {
    long Pid = 0;
    if (!ParseTempName(E->d_name, Pid) || Pid == Me) continue;
    if (kill(static_cast<pid_t>(Pid), 0) == 0 || errno != ESRCH) continue;
    struct stat St {};
    if (fstatat(Dir, E->d_name, &St, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(St.st_mode) &&
        St.st_uid == geteuid())
      unlinkat(Dir, E->d_name, 0);
  }
  closedir(D);
}

// The next temporary name of this process.
std::string NextTempName() {
  static unsigned Serial = 0;
  return std::string(kTempPrefix) + std::to_string(getpid()) + "-" + std::to_string(Serial++) +
         std::string(kTempSuffix);
}

// A new, empty, named temporary file in Dir; its name goes to Temp.
int CreateNamedTemp(int Dir, std::string& Temp) {
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    Temp = NextTempName();
    const int Fd =
        openat(Dir, Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Fd >= 0 || errno != EEXIST) return Fd;
  }
  return -1;
}

// Whether this file system can make files without a name.
bool NoUnnamed(int Errno) { return Errno == EOPNOTSUPP || Errno == EISDIR || Errno == EINVAL; }

// Names the unnamed file Fd as Name in Dir; errno on failure, EXDEV when it
// cannot be done here at all (no /proc, and no right to link by descriptor).
int LinkUnnamed(int Fd, int Dir, const char* Name) {
  if (linkat(AT_FDCWD, ProcFdPath(Fd).c_str(), Dir, Name, AT_SYMLINK_FOLLOW) == 0) return 0;
  const int Why = errno;
  if (Why != ENOENT || access("/proc/self/fd", F_OK) == 0) return Why;
  if (linkat(Fd, "", Dir, Name, AT_EMPTY_PATH) == 0) return 0;
  return errno == ENOENT ? ENOENT : EXDEV;
}

// The mode and owner of the file that Fd replaces; errno's value on
// failure.
int KeepModeAndOwner(int Fd, const Target& T) {
  if (!T.Replaces) return 0;
  if (fchown(Fd, T.Old.st_uid, T.Old.st_gid) != 0) [[maybe_unused]]
    const int Ignored = fchown(Fd, static_cast<uid_t>(-1), T.Old.st_gid);
  return fchmod(Fd, T.Old.st_mode & 0777) != 0 ? errno : 0;
}

// Unnamed files can be linked in by name here (through /proc).
bool CanLinkUnnamed() { return access("/proc/self/fd", F_OK) == 0; }

// Why nothing can be made in Dir: the system's reason, or that the folder
// is gone (removed while we hold it open, as a current folder can be),
// which the system tells only as a permission or a missing file.
std::string WhyNotIn(int Dir, int Errno) {
  struct stat St {};
  if (fstat(Dir, &St) == 0 && St.st_nlink == 0) return "its folder has been removed";
  return SystemError(Errno);
}

bool FolderTakesFiles(int Dir, const std::string& What, std::string& Error) {
  UniqueFd Probe(openat(Dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600));
  if (Probe.Get() >= 0) return true;
  if (NoUnnamed(errno)) {
    std::string Temp;
    Probe.Reset(CreateNamedTemp(Dir, Temp));
    if (Probe.Get() >= 0) {
      unlinkat(Dir, Temp.c_str(), 0);
      return true;
    }
  }
  Error = "cannot write " + What + ": " + WhyNotIn(Dir, errno);
  return false;
}

// The folders Dir and its parents, up to Top, that are empty: removed.
void RemoveEmptyFolders(std::filesystem::path Dir, const std::filesystem::path& Top) {
  std::error_code Failed;
  for (; !Dir.empty(); Dir = Dir.parent_path()) {
    if (!std::filesystem::remove(Dir, Failed) || Failed) return;
    if (Dir == Top) return;
  }
}

}  // namespace

bool OutputFile::Open(const std::string& Path, std::string& Error, LinkRule Links) {
  Discard();
  Path_ = Path;
  Links_ = Links;
  if (Path == kStandardOutputName) {
    ToStandardOutput_ = true;
    Stream_ = std::tmpfile();
    if (!Stream_) return Fail(errno, Error);
    return true;
  }
  if (!OpenTarget(Path, Links, Target_, Error)) {
    const int Why = errno;
    Discard();
    errno = Why;
    return false;
  }
  // Everything below works relative to the folder as it was opened, so even
  // when the folder is moved or removed meanwhile the file goes into it or
  // goes with it, and is never left behind.
  const int Dir = Target_.Dir;
  int Fd = CanLinkUnnamed() ? openat(Dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666) : -1;
  if (Fd < 0 && (!CanLinkUnnamed() || NoUnnamed(errno))) {
    Fd = CreateNamedTemp(Dir, Temp_);
    if (Fd < 0) Temp_.clear();
  }
  if (Fd < 0) return Fail(errno, Error);
  if (const int Why = KeepModeAndOwner(Fd, Target_)) {
    close(Fd);
    return Fail(Why, Error);
  }
  Stream_ = fdopen(Fd, "wb");
  if (!Stream_) {
    const int Why = errno;
    close(Fd);
    return Fail(Why, Error);
  }
  return true;
}

bool OutputFile::Commit(std::string& Error) {
  if (!Stream_) return Fail(0, Error);
  if (ToStandardOutput_) return CopyOut(Error);
  const int Dir = Target_.Dir;
  // Kept open past the stream, for the link.
  UniqueFd Fd(dup(fileno(Stream_)));
  std::FILE* File = Stream_;
  Stream_ = nullptr;
  const bool Flushed = std::fflush(File) == 0 && !std::ferror(File);
  int Why = Flushed ? 0 : (errno ? errno : EIO);
  if (std::fclose(File) != 0 && Why == 0) Why = errno ? errno : EIO;
  if (Why == 0 && Fd.Get() < 0) Why = errno;
  if (Why != 0) return Fail(Why, Error);
  if (!Temp_.empty()) {
    // A new name only: linked, which fails where the name is taken.
    if (Links_ == LinkRule::NewName) {
      if (linkat(Dir, Temp_.c_str(), Dir, Target_.Name.c_str(), 0) != 0) return Fail(errno, Error);
      unlinkat(Dir, Temp_.c_str(), 0);
    } else if (renameat(Dir, Temp_.c_str(), Dir, Target_.Name.c_str()) != 0) {
      return Fail(errno, Error);
    }
    Temp_.clear();
    Discard();
    return true;
  }
  if (!Target_.AtName) {
    const int Failed = LinkUnnamed(Fd.Get(), Dir, Target_.Name.c_str());
    if (Failed == 0) {
      Discard();
      return true;
    }
    if (Failed != EEXIST || Links_ == LinkRule::NewName) return Fail(Failed, Error);
    // The name was free at the start and is taken now.
    if (!Retarget(Fd.Get(), Error)) return false;
  }
  // A link cannot replace a name: link under a temporary name, then rename
  // that over the target.
  const int In = Target_.Dir;
  Why = EEXIST;
  for (int Attempt = 0; Attempt < 100 && Why == EEXIST; ++Attempt) {
    Temp_ = NextTempName();
    Why = LinkUnnamed(Fd.Get(), In, Temp_.c_str());
  }
  if (Why != 0) {
    Temp_.clear();
    return Fail(Why, Error);
  }
  if (renameat(In, Temp_.c_str(), In, Target_.Name.c_str()) != 0) return Fail(errno, Error);
  Temp_.clear();
  Discard();
  return true;
}

bool OutputFile::Retarget(int Fd, std::string& Error) {
  Target Now;
  bool Ok = OpenTarget(Path_, Links_, Now, Error);
  // The new file is in the folder of the start: a link that now leads
  // elsewhere cannot take it.
  struct stat Was {
  }, Is{};
  if (Ok && !(fstat(Target_.Dir, &Was) == 0 && fstat(Now.Dir, &Is) == 0 && SameFile(Was, Is))) {
    Error = CannotWrite(Path_, "it changed while it was being written");
    Ok = false;
  }
  if (const int Why = Ok ? KeepModeAndOwner(Fd, Now) : 0) {
    Error = CannotWrite(Path_, SystemError(Why));
    Ok = false;
  }
  if (!Ok) {
    if (Now.Dir >= 0) close(Now.Dir);
    Discard();
    return false;
  }
  close(Target_.Dir);
  Target_ = Now;
  return true;
}

// The whole file, from its temporary, to standard output.
bool OutputFile::CopyOut(std::string& Error) {
  if (std::fflush(Stream_) != 0 || std::ferror(Stream_)) return Fail(errno ? errno : EIO, Error);
  const int Fd = fileno(Stream_);
  if (lseek(Fd, 0, SEEK_SET) != 0) return Fail(errno, Error);
  char Buffer[65536];
  for (;;) {
    const ssize_t Got = read(Fd, Buffer, sizeof Buffer);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) return Fail(errno, Error);
    if (Got == 0) break;
    if (!WriteGivingWay(STDOUT_FILENO, std::string_view(Buffer, static_cast<std::size_t>(Got))))
      return Fail(errno, Error);
  }
  Discard();
  return true;
}

bool OutputFile::Fail(int Errno, std::string& Error) {
  const bool Out = ToStandardOutput_;
  const std::string Why = !Errno                     ? "write failed"
                          : !Out && Target_.Dir >= 0 ? WhyNotIn(Target_.Dir, Errno)
                                                     : SystemError(Errno);
  Discard();
  Error = Out ? "cannot write to standard output: " + Why : CannotWrite(Path_, Why);
  errno = Errno;
  return false;
}

void OutputFile::Discard() {
  if (Stream_) std::fclose(Stream_);
  Stream_ = nullptr;
  if (ToStandardOutput_) {
    ToStandardOutput_ = false;
    return;
  }
  if (Target_.Dir >= 0) {
    if (!Temp_.empty()) unlinkat(Target_.Dir, Temp_.c_str(), 0);
    close(Target_.Dir);
  }
  Target_ = Target{};
  Temp_.clear();
}

bool CheckFileFormat(const std::string& Path, const char* Option, const char* Extension,
                     const char* Format, std::string& Error) {
  const std::string Name =
      Path.substr(Path.rfind('/') == std::string::npos ? 0 : Path.rfind('/') + 1);
  const auto Dot = Name.rfind('.');
  // No extension (a leading dot is a hidden file's, not one).
  if (Dot == std::string::npos || Dot == 0) return true;
  std::string Given = Name.substr(Dot);
  for (char& c : Given) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (Given == Extension) return true;
  Error = std::string(Option) + " writes " + Format + ": " + Quote(Path) +
          " names another format (give a name ending in " + Extension +
          ", or - for standard output)";
  return false;
}

bool CheckWritableFile(const std::string& Path, std::string& Error, LinkRule Links) {
  if (Path.empty()) {
    Error = "empty output file name";
    return false;
  }
  if (Path == kStandardOutputName) {
    if (!isatty(STDOUT_FILENO)) return true;
    Error = "standard output is a terminal: send the file to a pipe or into a file (> FILE)";
    return false;
  }
  Target T;
  const bool Ok = OpenTarget(Path, Links, T, Error);
  if (Ok) RemoveStaleTemporaries(T.Dir);
  const bool Takes = Ok && FolderTakesFiles(T.Dir, Quote(Path), Error);
  if (T.Dir >= 0) close(T.Dir);
  return Takes;
}

bool PrepareDirectory(const std::string& Dir, const char* Kind, std::string& Error,
                      std::string* Made) {
  if (Dir.empty()) {
    Error = std::string("empty ") + Kind + " directory name";
    return false;
  }
  const std::string What = std::string(Kind) + " directory " + Quote(Dir);
  // The first of Dir and its parents that is missing: what this makes.
  std::filesystem::path Top;
  std::error_code Missing;
  for (std::filesystem::path P = std::filesystem::path(Dir).lexically_normal(); !P.empty();
       P = P.parent_path()) {
    if (std::filesystem::exists(std::filesystem::symlink_status(P, Missing))) break;
    Top = P;
    if (P == P.parent_path()) break;
  }
  std::error_code Failed;
  std::filesystem::create_directories(Dir, Failed);
  if (Failed || !std::filesystem::is_directory(Dir)) {
    struct stat Here {};
    const bool Gone = !Dir.starts_with('/') && stat(".", &Here) == 0 && Here.st_nlink == 0;
    Error = "cannot create " + What + ": " +
            (Gone     ? std::string("the current folder has been removed")
             : Failed ? Quote(Failed.message(), Quoting::Bare)
                      : std::string("not a directory"));
    return false;
  }
  UniqueFd D(open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  bool Takes = D.Get() >= 0;
  if (!Takes) Error = "cannot write into " + What + ": " + SystemError(errno);
  if (Takes) RemoveStaleTemporaries(D.Get());
  Takes = Takes && FolderTakesFiles(D.Get(), "into " + What, Error);
  if (Made) *Made = Top.string();
  // Nothing made stays behind a refusal.
  if (!Takes && !Top.empty())
    RemoveEmptyFolders(std::filesystem::path(Dir).lexically_normal(), Top);
  return Takes;
}

void RemoveMadeFolders(const std::string& Dir, const std::string& Made) {
  if (!Made.empty()) RemoveEmptyFolders(std::filesystem::path(Dir).lexically_normal(), Made);
}

bool CheckPathLengths(const std::string& Path, const std::string& What, std::string& Error) {
  long PathMax = pathconf("/", _PC_PATH_MAX);
  if (PathMax <= 0) PathMax = PATH_MAX;
  if (Path.size() >= static_cast<std::size_t>(PathMax)) {
    Error = "cannot write " + What + ": the path is " + std::to_string(Path.size()) +
            " bytes long, longer than the system takes (" + std::to_string(PathMax - 1) + ")";
    return false;
  }
  // Each name against the limit of the folder it would be in; below the
  // deepest folder there is, that folder's limit.
  long NameMax = 255;
  std::string Prefix = Path.starts_with('/') ? "/" : ".";
  for (std::size_t Start = 0; Start <= Path.size();) {
    auto End = Path.find('/', Start);
    if (End == std::string::npos) End = Path.size();
    const std::string_view Name(Path.data() + Start, End - Start);
    if (!Name.empty()) {
      if (const long Limit = pathconf(Prefix.c_str(), _PC_NAME_MAX); Limit > 0) NameMax = Limit;
      if (Name.size() > static_cast<std::size_t>(NameMax)) {
        // The name itself only when the path holds more than it.
        std::string Which;
        if (Name != Path) Which.append(" ").append(Quote(Name));
        Error = "cannot write " + What + ": the name" + Which + " is " +
                std::to_string(Name.size()) + " bytes long, longer than its folder takes (" +
                std::to_string(NameMax) + ")";
        return false;
      }
      if (!Prefix.ends_with('/')) Prefix += '/';
      Prefix.append(Name);
    }
    Start = End + 1;
  }
  return true;
}

bool SameOutputFile(const std::string& A, const std::string& B) {
  struct stat StA {
  }, StB{};
  if (stat(A.c_str(), &StA) == 0 && stat(B.c_str(), &StB) == 0) return SameFile(StA, StB);
  std::error_code FailedA, FailedB;
  const auto CanonicalA = std::filesystem::weakly_canonical(std::filesystem::absolute(A), FailedA);
  const auto CanonicalB = std::filesystem::weakly_canonical(std::filesystem::absolute(B), FailedB);
  return !FailedA && !FailedB && CanonicalA == CanonicalB;
}
