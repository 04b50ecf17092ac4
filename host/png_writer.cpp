#include "host/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/quote.h"
#include "pc/vga.h"

namespace {

std::string Reason() { return std::strerror(errno); }

// libpng reports errors by longjmp; this frame holds only plain values so the
// jump skips no destructor.
bool EncodePng(std::FILE* File, const Frame& F) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    palette[i].red = Expand6(F.Palette[i][0]);
    palette[i].green = Expand6(F.Palette[i][1]);
    palette[i].blue = Expand6(F.Palette[i][2]);
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, File);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y) png_write_row(png, F.Pixels + y * kScreenWidth);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool DecodePng(std::FILE* File, unsigned char (&Pixels)[kScreenPixels],
               unsigned char (&Palette)[256][3]) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, File);
  png_read_info(png, info);
  png_colorp colors = nullptr;
  int count = 0;
  bool ok = png_get_image_width(png, info) == kScreenWidth &&
            png_get_image_height(png, info) == kScreenHeight &&
            png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
            png_get_bit_depth(png, info) == 8 && png_get_PLTE(png, info, &colors, &count) != 0 &&
            count == 256;
  if (ok) {
    for (int i = 0; i < 256; ++i) {
      Palette[i][0] = static_cast<unsigned char>(colors[i].red >> 2);
      Palette[i][1] = static_cast<unsigned char>(colors[i].green >> 2);
      Palette[i][2] = static_cast<unsigned char>(colors[i].blue >> 2);
    }
    for (int y = 0; y < kScreenHeight; ++y) png_read_row(png, Pixels + y * kScreenWidth, nullptr);
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace

namespace {

// Where the new image for Path goes: the folder and the name in it. A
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

bool WriteFramePng(const std::string& Path, const Frame& F, std::string& Error) {
  std::string Folder, Name, Temp;
  if (!ResolveTarget(Path, Folder, Name, Error)) return false;
  // Everything below works relative to the folder as it was opened, so even
  // when the folder is moved or removed meanwhile the temporary file is
  // renamed or removed in it and never left behind.
  const int Dir = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Dir < 0) {
    Error = "cannot write " + Quote(Path) + ": " + Reason();
    return false;
  }
  const int fd = CreateTemp(Dir, Temp);
  if (fd < 0) {
    Error = "cannot write " + Quote(Path) + ": " + Reason();
    close(Dir);
    return false;
  }
  std::FILE* File = fdopen(fd, "wb");
  bool ok = File != nullptr;
  int err = ok ? 0 : errno;
  if (!File) close(fd);
  if (ok && !(EncodePng(File, F) && std::fflush(File) == 0)) {
    ok = false;
    err = errno;
  }
  if (File && std::fclose(File) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && renameat(Dir, Temp.c_str(), Dir, Name.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlinkat(Dir, Temp.c_str(), 0);
    Error = "cannot write " + Quote(Path) + ": " + (err ? std::strerror(err) : "write failed");
  }
  close(Dir);
  return ok;
}

bool ReadFramePng(const std::string& Path, unsigned char (&Pixels)[kScreenPixels],
                  unsigned char (&Palette)[256][3], std::string& Error) {
  std::FILE* File = std::fopen(Path.c_str(), "rb");
  if (!File) {
    Error = "cannot read " + Quote(Path) + ": " + Reason();
    return false;
  }
  const bool ok = DecodePng(File, Pixels, Palette);
  std::fclose(File);
  if (!ok) Error = Quote(Path) + " is not a 320x200 indexed PNG of 256 colours";
  return ok;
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
    Error = "empty screenshot file name";
    return false;
  }
  std::string Folder, Name;
  if (!ResolveTarget(Path, Folder, Name, Error)) return false;
  return FolderTakesFiles(Folder, Quote(Path), Error);
}

bool PrepareDirectory(const std::string& Dir, std::string& Error) {
  if (Dir.empty()) {
    Error = "empty frames directory name";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(Dir, ec);
  if (ec || !std::filesystem::is_directory(Dir)) {
    Error = "cannot create frames directory " + Quote(Dir) + ": " +
            (ec ? ec.message() : std::string("not a directory"));
    return false;
  }
  return FolderTakesFiles(Dir, "into frames directory " + Quote(Dir), Error);
}
