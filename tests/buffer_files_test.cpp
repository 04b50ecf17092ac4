// --buffers and --buffer-images end to end: the program runs as a user runs
// it, and its files are read back and compared with the buffers that the
// same keys leave in this process, view by view.
#include <png.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/buffers/buffer_files.h"
#include "host/buffers/buffer_image.h"
#include "host/numbered_files.h"
#include "host/png_writer.h"
#include "raster/zbuffer.h"
#include "shade/light_buffer.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

// Each test works in its own folder under the system's temporary one. The process id and the
// test's name are both in the folder's name, so tests running at the same time don't touch each
// other's files. SetUp clears what a process with the same id may have left, and TearDown removes
// the folder again.
class BufferFiles : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    Dir =
        fs::temp_directory_path() / ("shadowcube-buffers-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override {
    fs::remove_all(Dir);
    Fresh::TearDown();
  }

  // Status is the program's exit code, or -1 if it didn't exit by itself, for instance when a
  // signal ended it. Err is all it wrote to standard error.
  struct Result {
    int Status;
    std::string Err;
  };
  // The command goes through the shell, which splits Args at spaces, so a path inside it must not
  // contain one. Standard input is empty, so the program can't wait for someone to type.
  Result Run(const std::string& Args) {
    const std::string Err = (Dir / "stderr.txt").string();
    const int Raw = std::system((ProgramPath() + " " + Args + " 2>" + Err + " </dev/null").c_str());
    std::ifstream In(Err);
    Result R{WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1,
             std::string(std::istreambuf_iterator<char>(In), {})};
    fs::remove(Err);
    return R;
  }

  // A greyscale PNG's samples, checked for its size and bit depth.
  static std::vector<std::uint16_t> Samples(const fs::path& File, int Width, int Height,
                                            int Depth) {
    int W = 0, H = 0, D = 0;
    std::vector<std::uint16_t> S;
    std::string Error;
    EXPECT_TRUE(ReadGreyPng(File.string(), W, H, D, S, Error)) << Error;
    EXPECT_EQ(W, Width) << File;
    EXPECT_EQ(H, Height) << File;
    EXPECT_EQ(D, Depth) << File;
    return S;
  }

  // Turns 8-bit greys into the type Samples returns, so the two compare directly. The values are
  // not scaled: 255 stays 255.
  static std::vector<std::uint16_t> Widened(const std::uint8_t* Grey, int Count) {
    return std::vector<std::uint16_t>(Grey, Grey + Count);
  }

  fs::path Dir;
};

TEST_F(BufferFiles, HoldEveryViewsBuffersAsTheProgramHasThem) {
  // Sixteen views: turned, nearer, over the top, a longer focal length.
  const std::string Keys = "Left,Up*2,PageDown,Plus,Right*3";
  const fs::path Raw = Dir / "raw", Images = Dir / "images";
  const Result R = Run("--headless --keys " + Keys + " --buffers " + Raw.string() +
                       " --buffer-images " + Images.string());
  ASSERT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(R.Err, "");

  const std::vector<int> Codes = KeyCodes(Keys);
  StartUp();
  const std::vector<std::uint16_t> Light(LBuffer, LBuffer + kLightCells);
  EXPECT_EQ(Samples(Raw / "light.png", kLightSize, kLightSize, 16), Light);
  std::uint8_t Grey[kScreenPixels];
  LightPicture(LBuffer, WrittenRange(LBuffer, kLightCells), PixelAspect::Vga, Grey);
  EXPECT_EQ(Samples(Images / "light-image.png", kScreenWidth, kScreenHeight, 8),
            Widened(Grey, kScreenPixels));

  for (std::size_t View = 0; View <= Codes.size(); ++View) {
    DrawView();
    const std::vector<std::uint16_t> Depth(ZBuffer, ZBuffer + kScreenPixels);
    ASSERT_EQ(Samples(SeriesName(Raw.string(), kDepthFiles, View), kScreenWidth, kScreenHeight, 16),
              Depth)
        << "view " << View;
    DepthPicture(ZBuffer, WrittenRange(ZBuffer, kScreenPixels), Grey);
    ASSERT_EQ(Samples(SeriesName(Images.string(), kDepthImageFiles, View), kScreenWidth,
                      kScreenHeight, 8),
              Widened(Grey, kScreenPixels))
        << "view " << View;
    if (View == Codes.size()) break;
    ApplyKey(Codes[View]);
    BlankWindow();
  }
  const int Views = static_cast<int>(Codes.size()) + 1;
  EXPECT_FALSE(
      fs::exists(SeriesName(Raw.string(), kDepthFiles, static_cast<std::uint64_t>(Views))));
  EXPECT_EQ(std::distance(fs::directory_iterator(Raw), {}), Views + 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(Images), {}), Views + 1);
}

// PNG keeps 16-bit samples most significant byte first, whatever the
// machine: read without any swapping, the bytes must say so.
TEST_F(BufferFiles, SixteenBitSamplesAreStoredHighByteFirst) {
  ASSERT_EQ(Run("--headless --buffers " + Dir.string()).Status, 0);
  StartUp();
  DrawView();
  std::FILE* File = std::fopen((Dir / "depth-0000.png").c_str(), "rb");
  ASSERT_NE(File, nullptr);
  png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = png_create_info_struct(Png);
  std::vector<png_byte> Rows(kScreenPixels * 2);
  std::vector<png_bytep> Pointers;
  // libpng wants a pointer to each row. At two bytes a sample a row takes 320 * 2 = 640 bytes.
  for (int y = 0; y < kScreenHeight; ++y) Pointers.push_back(Rows.data() + y * kScreenWidth * 2);
  png_init_io(Png, File);
  png_read_info(Png, Info);
  // Checked before reading, since the size of Rows and the byte positions below hold only for
  // 16-bit samples.
  ASSERT_EQ(png_get_bit_depth(Png, Info), 16);
  png_read_image(Png, Pointers.data());
  png_destroy_read_struct(&Png, &Info, nullptr);
  std::fclose(File);
  int Written = 0;
  for (int i = 0; i < kScreenPixels; ++i) {
    // A depth of 0x1234 must be stored as 0x12, then 0x34. Shifting and masking give these bytes
    // on any machine, where looking at the buffer's own bytes would depend on its byte order.
    ASSERT_EQ(Rows[2 * i], ZBuffer[i] >> 8) << "cell " << i;
    ASSERT_EQ(Rows[2 * i + 1], ZBuffer[i] & 0xFF) << "cell " << i;
    Written += ZBuffer[i] != 0;
  }
  EXPECT_GT(Written, 10000);  // the view has depth to compare
}

// Each case fills a folder, then runs the program on it. Only names that fit the option's own
// patterns count, with case, dash and ending all exact, so depth.png and Light.png are accepted.
// depth-image-0000.png also fits depth-*.png and is refused for --buffers. Where both kinds are
// present, the message names the depth files.
TEST_F(BufferFiles, AFolderWithFilesOfAnEarlierRunIsRefused) {
  const struct {
    const char* Option;
    std::vector<const char*> There;
    const char* Named;  // the kind of file named in the refusal; nullptr: taken
  } Cases[] = {
      {"--buffers", {"depth-0003.png"}, "1 depth-*.png file"},
      {"--buffers", {"light.png", "depth-12345.png", "depth-x.png"}, "2 depth-*.png files"},
      {"--buffers", {"notes.txt", "light.png"}, "1 light*.png file"},
      {"--buffers", {"depth-image-0000.png"}, "1 depth-*.png file"},
      {"--buffers", {"frame-0000.png", "depth.png", "Light.png", "depth-0001.png.old"}, nullptr},
      {"--buffer-images", {"depth-image-0000.png"}, "1 depth-image-*.png file"},
      {"--buffer-images", {"light-image.png"}, "1 light-image*.png file"},
      {"--buffer-images", {"depth-0000.png", "light.png", "frame-0000.png"}, nullptr},
  };
  for (const auto& C : Cases) {
    const fs::path Out = Dir / "out";
    fs::remove_all(Out);
    fs::create_directories(Out);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program starts.
    for (const char* Name : C.There) std::ofstream(Out / Name) << "earlier";
    const Result R = Run(std::string("--headless --frames ") + (Dir / "frames").string() + " " +
                         C.Option + " " + Out.string());
    const std::string What = std::string(C.Option) + " with " + C.There[0];
    if (!C.Named) {
      EXPECT_EQ(R.Status, 0) << What << ": " << R.Err;
      // An accepted run leaves a frames folder. It must go, or the next refused case would find it
      // and fail its check that none was made.
      fs::remove_all(Dir / "frames");
      continue;
    }
    EXPECT_EQ(R.Status, 2) << What;
    EXPECT_NE(R.Err.find(std::string("'") + Out.string() + "' already holds " + C.Named),
              std::string::npos)
        << R.Err;
    EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << R.Err;
    // Refused before anything was drawn or made: no frames folder, no file.
    EXPECT_FALSE(fs::exists(Dir / "frames")) << What;
    EXPECT_EQ(std::distance(fs::directory_iterator(Out), {}), static_cast<long>(C.There.size()))
        << What;
  }
}

// /proc/version is a file, so no folder can be made below it, whatever rights the user running the
// test has.
TEST_F(BufferFiles, AFolderThatCannotBeMadeIsNamed) {
  for (const char* Option : {"--buffers", "--buffer-images"}) {
    const Result R = Run(std::string("--headless ") + Option + " /proc/version/x");
    EXPECT_EQ(R.Status, 2) << Option;
    EXPECT_NE(R.Err.find("'/proc/version/x'"), std::string::npos) << R.Err;
    EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << R.Err;
  }
}

// Each reader takes its own kind of file only, with a message naming it.
TEST_F(BufferFiles, ReadersTakeOnlyTheirKindOfPng) {
  ASSERT_EQ(
      Run("--headless --screenshot " + (Dir / "view.png").string() + " --buffers " + Dir.string())
          .Status,
      0);
  int W, H, D;
  std::vector<std::uint16_t> S;
  std::string Error;
  EXPECT_FALSE(ReadGreyPng((Dir / "view.png").string(), W, H, D, S, Error));
  EXPECT_NE(Error.find("view.png' is not an 8- or 16-bit greyscale PNG"), std::string::npos)
      << Error;
  unsigned char Pixels[kScreenPixels], Palette[256][3];
  EXPECT_FALSE(ReadFramePng((Dir / "depth-0000.png").string(), Pixels, Palette, Error));
  // This file has the 320x200 size a frame needs, so it is refused for its kind of samples and not
  // for its dimensions.
  EXPECT_NE(Error.find("depth-0000.png' is not a 320x200 indexed PNG"), std::string::npos) << Error;
  EXPECT_FALSE(ReadGreyPng((Dir / "missing.png").string(), W, H, D, S, Error));
  EXPECT_NE(Error.find("cannot read"), std::string::npos) << Error;
}

}  // namespace
