// Output files that appear whole or not at all. Every file the program
// writes (a view as PNG, an animated GIF) goes through OutputFile: it is
// written into a temporary file in the same folder and renamed into place
// once it is complete, so the path holds either the whole new file or what
// was there before. The checks run before anything is shown live here too.
#pragma once

#include <cstdio>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file for Path. On failure returns false with a
  // one-line message naming the path.
  bool Open(const std::string& Path, std::string& Error);
  bool IsOpen() const { return Stream_ != nullptr; }
  // Where the contents go, while the file is open.
  std::FILE* Stream() const { return Stream_; }
  const std::string& Path() const { return Path_; }

  // Flushes and closes the temporary file and renames it into place. On
  // failure the temporary file is removed and Error says why.
  bool Commit(std::string& Error);
  // Gives the file up after a failed write whose errno was Errno (0: the
  // reason is unknown): removes the temporary file and returns false with
  // the message in Error.
  bool Fail(int Errno, std::string& Error);
  // Removes the temporary file, if any; the path stays as it was.
  void Discard();

 private:
  std::string Path_;  // as the user gave it, for messages
  std::string Name_;  // the file's name in its folder
  std::string Temp_;  // the temporary file's name in the same folder
  int Dir_ = -1;      // the folder, as it was opened
  std::FILE* Stream_ = nullptr;
};

// Makes sure a file can be written at Path (its folder exists and takes a
// new file), creating nothing that stays.
bool CheckWritableFile(const std::string& Path, std::string& Error);
// Creates Dir if it is missing and makes sure it takes new files. What
// names the folder in messages ("frames": "cannot create frames directory").
bool PrepareDirectory(const std::string& Dir, const char* What, std::string& Error);
