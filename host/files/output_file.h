// Output files that appear whole or not at all, written safely. Every file
// the program writes (a view as PNG, an animated GIF) goes through
// OutputFile, and the checks run before anything is shown live here too.
//
// - The new file is made in the target's folder as a file without a name
//   (O_TMPFILE) and linked in when complete; where the file system has no
//   such files, or /proc is missing, as a named temporary
//   .shadowcube-PID-N.tmp renamed into place. The path then holds either
//   the whole new file or what was there before, and a process killed
//   meanwhile leaves nothing, or (in the one short step between link and
//   rename, or with a named temporary) a temporary of a dead process that
//   the next start in that folder removes.
// - An existing target must open for writing, as the user the program runs
//   as: a file the user may not write is never replaced. The new file keeps
//   its mode (less set-user and set-group bits) and, where the user may give
//   it, its owner and group.
// - Links: with LinkRule::AsOpenFollows (a name the user gave: --screenshot,
//   --gif), a symbolic link is followed exactly when the kernel lets a plain
//   open(2) of the path follow it (its rules for links in sticky
//   world-writable folders included), and the file that open reached,
//   checked by device and inode, is replaced in its own folder while the
//   link stays. With LinkRule::Never (frames, the window's F12 and F9
//   files) a link at the name is never followed: the new file takes the
//   name and the link goes.
// - Standard output: the name "-" (kStandardOutputName) is standard output,
//   where the file goes whole too: it is made in a temporary file without a
//   name and copied out when complete, so that a reader never gets part of
//   one. A terminal is refused: a picture is no text to show there.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

// NewName: like Never, and the name must be free: a name that something
// has (a link too) is refused with EEXIST, at Open and at Commit, which
// makes the name without replacing anything, so that two processes never
// get one name (the window's F12 and F9 files).
enum class LinkRule { AsOpenFollows, Never, NewName };

inline constexpr char kStandardOutputName[] = "-";

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Checks the target and makes the file that will take its place. On
  // failure returns false with a one-line message naming the path.
  bool Open(const std::string& Path, std::string& Error, LinkRule Links = LinkRule::AsOpenFollows);
  bool IsOpen() const { return Stream_ != nullptr; }
  // Where the contents go, while the file is open.
  std::FILE* Stream() const { return Stream_; }
  const std::string& Path() const { return Path_; }

  // Flushes and closes the file and puts it in place. A file that appeared
  // at the path since Open (another run, another program) is replaced as
  // one that was there at the start would be, checked the same way: the
  // last writer wins. On failure the new file is given up and Error says
  // why; errno is then EEXIST when, with LinkRule::NewName, the name was
  // taken.
  bool Commit(std::string& Error);
  // Gives the file up after a failed write whose errno was Errno (0: the
  // reason is unknown) and returns false with the message in Error.
  bool Fail(int Errno, std::string& Error);
  // Gives the new file up, if any; the path stays as it was.
  void Discard();

  // Where the file goes and what it replaces.
  struct Target {
    int Dir = -1;           // the folder it is made in
    std::string Name;       // its name there
    bool Replaces = false;  // a regular file is there and is replaced
    struct stat Old {};     // that file
    bool AtName = false;    // anything is at the name (the file, or a link that goes)
    struct stat Entry {};   // that entry, not followed
  };

 private:
  // Where the file appeared since Open: Target_ becomes what is there now.
  bool Retarget(int Fd, std::string& Error);
  bool CopyOut(std::string& Error);

  std::string Path_;  // as the user gave it, for messages
  LinkRule Links_ = LinkRule::AsOpenFollows;
  Target Target_;
  std::string Temp_;  // a named temporary's name in the folder, if one is used
  std::FILE* Stream_ = nullptr;
  bool ToStandardOutput_ = false;  // copied to standard output at Commit
};

// Checks that Path names a file of the format written, by its extension
// (case aside: ".png" for "PNG"): another extension is refused, with a
// message naming the option and the format; a name without one, and "-",
// are taken.
bool CheckFileFormat(const std::string& Path, const char* Option, const char* Extension,
                     const char* Format, std::string& Error);

// Checks at start what can be known before anything is written to Path:
// the length of the path and of its names, the folder (there, a folder,
// taking new files), an existing target (a regular file that opens for
// writing and can be replaced in its folder); for "-", that standard
// output is no terminal. Removes the stale
// temporaries of dead processes from the folder. Creates nothing that stays.
bool CheckWritableFile(const std::string& Path, std::string& Error,
                       LinkRule Links = LinkRule::AsOpenFollows);

// Creates Dir (and its parents) if it is missing, makes sure it takes new
// files and removes the stale temporaries of dead processes from it. What
// names the folder in messages ("frames": "cannot create frames directory").
// On failure, what it made is removed again; on success Made (if given)
// gets the first folder it made ("" for none), for RemoveMadeFolders.
bool PrepareDirectory(const std::string& Dir, const char* What, std::string& Error,
                      std::string* Made = nullptr);
// Removes Dir and its parents up to Made, as far as they are empty: a run
// that is refused after PrepareDirectory leaves no folder behind.
void RemoveMadeFolders(const std::string& Dir, const std::string& Made);

// Checks the lengths alone (the path, and each of its names against its
// folder's limit) so that they can be refused before anything is made.
// What names the file in the message.
bool CheckPathLengths(const std::string& Path, const std::string& What, std::string& Error);

// Whether A and B name one file, or would once it is made: the same path
// once links and "." and ".." are resolved, or two names of one file.
bool SameOutputFile(const std::string& A, const std::string& B);
