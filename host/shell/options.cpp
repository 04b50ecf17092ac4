#include "host/shell/options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>
#include <utility>

#include "host/text/quote.h"
#include "pc/screen_size.h"

const char kUsage[] =
    "Usage: shadowcube [options]\n"
    "Renders a cube pierced by an octahedron, a pyramid and a floor with cast shadows, and\n"
    "lets you orbit and zoom the view: in a desktop window, in this terminal, or headless\n"
    "into PNG and GIF files. F1 shows the keys; the window's title, or the line under the\n"
    "picture, says where the viewer is.\n"
    "\n"
    "Options:\n"
    "  --window            show the picture in a desktop window (the default with a display)\n"
    "  --terminal          show the picture in this terminal (the default without a display)\n"
    "  --headless          show nothing; keys come from --keys, then Esc\n"
    "  --keys LIST         comma-separated keys, read before any typed key: names Left,\n"
    "                      Right, Up, Down, PageUp, PageDown, Enter, Esc, Plus, Minus or\n"
    "                      codes 0..255, each optionally repeated as ITEM*N (N 1..100000);\n"
    "                      given more than once, the lists are read one after another\n"
    "  --frames DIR        write every view as DIR/frame-0000.png, frame-0001.png, ...\n"
    "                      (a folder that holds frame-*.png files already is refused)\n"
    "  --buffers DIR       write every view's depth buffer as DIR/depth-0000.png, ... and\n"
    "                      the light buffer as DIR/light.png: 16-bit greyscale, each\n"
    "                      cell's code as it is (a folder that holds depth-*.png or\n"
    "                      light*.png files already is refused)\n"
    "  --buffer-images DIR\n"
    "                      write the buffers as F2 and F3 show them:\n"
    "                      DIR/depth-image-0000.png, ... and DIR/light-image.png (refused\n"
    "                      likewise)\n"
    "  --distinct          keep one view of each run of identical views in --frames,\n"
    "                      --buffers, --buffer-images and --gif (a key without a character\n"
    "                      gives two codes, and so two views, the second like the first)\n"
    "  --screenshot FILE   write the last view (the one shown when Esc is read) as FILE, a\n"
    "                      PNG; - writes it to standard output (not to a terminal)\n"
    "  --gif FILE          write every view into FILE, an animated GIF that loops; - writes\n"
    "                      it to standard output (not to a terminal)\n"
    "  --inspect X,Y       print the history of pixel X,Y (0..319, 0..199) of the last view:\n"
    "                      what stood there, every polygon whose scan reached it with its\n"
    "                      depth test and shading, and the final value (docs/inspector.md)\n"
    "  --inspect-format text|json\n"
    "                      --inspect's output: readable lines (default) or one JSON object\n"
    "  --steps DIR         write the last view polygon by polygon: DIR/step-0000.png, ...\n"
    "                      the picture after each polygon and after the edge pass (the\n"
    "                      last is the view), DIR/light-step-0000.png, ... the light buffer\n"
    "                      after each polygon of the light pass, and DIR/steps.txt naming\n"
    "                      them (a folder that holds such files already is refused)\n"
    "  --gif-delay MS      how long each view lasts in a GIF, 20..10000 ms (default 100 for\n"
    "                      --gif; F9 records in real time unless it is given)\n"
    "  --aspect vga|square  pixel shape in the window and the terminal (and of the light\n"
    "                      buffer's square in --buffer-images): VGA's 4:3 screen (default)\n"
    "                      or square pixels\n"
    "  --scale N           initial window size as a multiple of 320x200 (1..16); a size\n"
    "                      larger than the desktop gets the largest that fits\n"
    "  --colors truecolor|256|16\n"
    "                      colours of the terminal picture (default: from COLORTERM and TERM)\n"
    "  --terminal-graphics sixel|blocks\n"
    "                      a sixel image or half blocks in the terminal (default: sixel\n"
    "                      when the terminal says it shows them)\n"
    "  --dither none|ordered\n"
    "                      the half blocks in 256 or 16 colours: each the nearest colour\n"
    "                      (none, the default for 256), or a fine pattern of the nearest\n"
    "                      two where a colour lies between them (ordered, the default for\n"
    "                      16)\n"
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n"
    "An option with a value may be given once, but --keys: its lists add up.\n"
    "\n"
    "Keys:\n"
    "  Left, Right         turn the viewer about the vertical axis by 10 degrees\n"
    "  Page Up, Page Down  move the viewer over the top by 10 degrees\n"
    "  Up, Down            move nearer, farther by 10 units\n"
    "  +, -                zoom: focal length up, down by 10\n"
    "  Enter               back to the starting view (the focal length stays)\n"
    "  Esc                 quit (while the help is shown: close it)\n"
    "  F1, ?               the keys and gestures over the picture, and again hide them (in\n"
    "                      the window, the terminal and the web page)\n"
    "\n"
    "Window and terminal keys:\n"
    "  F2, F3              the depth buffer, the light buffer in place of the picture (near\n"
    "                      white, far dark, never written black), named in the title or on\n"
    "                      the line under the picture; the same key again shows the picture\n"
    "  F4                  inspect: a click marks a pixel with a cross, the title (the line\n"
    "                      under the picture) gives its short story and, in the window,\n"
    "                      standard output its history; [ and ] step through the polygons;\n"
    "                      F4 again ends it. On the web page too (Inspect)\n"
    "  F12                 write the view as shadowcube-NNNN.png in the current folder\n"
    "  F9                  start and stop recording shadowcube-NNNN.gif in the current\n"
    "                      folder, each view as long as it was shown (unless --gif-delay)\n"
    "  Ctrl-C              end the program as SIGINT does (status 130), the screenshot\n"
    "                      written as after Esc\n"
    "\n"
    "Window keys:\n"
    "  F11, Alt+Enter      fullscreen on and off\n"
    "  close button        quit, as Esc\n"
    "\n"
    "Terminal keys:\n"
    "  Ctrl-Z              stop the program, the terminal given back as it was; fg goes on\n"
    "\n"
    "Pointer, in the window and the web page:\n"
    "  drag                turn the figure\n"
    "  wheel, Ctrl+wheel   zoom: focal length up, down (as + and -); on the web page a\n"
    "                      pinch too\n"
    "  Shift+wheel         move nearer, farther (as Up and Down); the near limit then cuts\n"
    "                      into the figure, which the view in words says\n"
    "\n"
    "Environment:\n"
    "  DISPLAY, WAYLAND_DISPLAY\n"
    "                      the desktop to open the window on; without either the picture\n"
    "                      goes to the terminal when standard output is one\n"
    "  COLORTERM, TERM     the terminal's colours: COLORTERM=truecolor or 24bit for 24-bit\n"
    "                      colour, a TERM with 256color for 256, any other TERM 16 (see\n"
    "                      --colors); TERM=dumb or unset shows no picture\n"
    "  NO_COLOR            when set and not empty, the terminal shows no picture either,\n"
    "                      unless --colors is given\n"
    "\n"
    "Files:\n"
    "Only the files that --screenshot, --frames, --buffers, --buffer-images, --steps, --gif,\n"
    "F9 and F12 ask for: PNG files of 320x200 in 256 colours, greyscale PNG files of the buffers\n"
    "and GIF files, each written whole through a file without a name in its folder, linked\n"
    "in when complete; a file replaced keeps its mode. --screenshot and --gif follow a\n"
    "symbolic link only as a plain open would; the numbered files never do.\n";

namespace {

bool TakeValue(std::string_view Name, int argc, const char* const* argv, int& i,
               std::string_view Inline, bool HasInline, std::string& Value, std::string& Error) {
  if (HasInline) {
    Value = std::string(Inline);
    return true;
  }
  if (i + 1 >= argc) {
    Error = "option " + std::string(Name) + " needs a value";
    return false;
  }
  Value = argv[++i];
  return true;
}

// The options with a value, but --keys, whose lists add up.
constexpr std::string_view kOnce[] = {
    "--frames",    "--buffers", "--buffer-images", "--screenshot",    "--gif",
    "--gif-delay", "--aspect",  "--scale",         "--colors",        "--terminal-graphics",
    "--dither",    "--steps",   "--inspect",       "--inspect-format"};

// A whole number Min..Max, digits only.
bool WholeNumber(const std::string& Text, int Min, int Max, int& Value) {
  int N = 0;
  const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), N);
  if (ec != std::errc() || end != Text.data() + Text.size() || N < Min || N > Max) return false;
  Value = N;
  return true;
}

// The names of the choices of the options that take one.
constexpr std::pair<std::string_view, bool> kInspectFormats[] = {{"text", false}, {"json", true}};
constexpr std::pair<std::string_view, PixelAspect> kAspects[] = {{"vga", PixelAspect::Vga},
                                                                 {"square", PixelAspect::Square}};
constexpr std::pair<std::string_view, ColourChoice> kColours[] = {
    {"truecolor", ColourChoice::Truecolor},
    {"24bit", ColourChoice::Truecolor},
    {"256", ColourChoice::Colours256},
    {"16", ColourChoice::Colours16}};
constexpr std::pair<std::string_view, TerminalGraphics> kGraphics[] = {
    {"sixel", TerminalGraphics::Sixel}, {"blocks", TerminalGraphics::Blocks}};
constexpr std::pair<std::string_view, DitherChoice> kDithers[] = {
    {"none", DitherChoice::None}, {"ordered", DitherChoice::Ordered}};

}  // namespace

BackendSettings SettingsOf(const Options& O) {
  return BackendSettings{O.Aspect, O.Scale, O.Colours, O.Graphics, O.Dither};
}

bool ParseOptions(int argc, const char* const* argv, Options& Out, std::string& Error) {
  Out = Options{};
  // The options with a value that were given: a second one would silently
  // win over the first, so it is refused (--keys adds up instead).
  std::vector<std::string_view> Given;
  for (int i = 1; i < argc; ++i) {
    std::string_view Arg = argv[i];
    std::string_view Inline;
    bool HasInline = false;
    if (Arg.starts_with("--")) {
      if (const auto eq = Arg.find('='); eq != std::string_view::npos) {
        Inline = Arg.substr(eq + 1);
        Arg = Arg.substr(0, eq);
        HasInline = true;
      }
    }
    const auto Flag = [&](bool& Target) {
      if (HasInline) {
        Error = "option " + std::string(Arg) + " takes no value";
        return false;
      }
      Target = true;
      return true;
    };
    const auto Choose = [&](BackendChoice Choice) {
      if (HasInline) {
        Error = "option " + std::string(Arg) + " takes no value";
        return false;
      }
      if (Out.Backend != BackendChoice::Auto && Out.Backend != Choice) {
        Error = "choose only one of --window, --terminal and --headless";
        return false;
      }
      Out.Backend = Choice;
      return true;
    };
    // A value named in Names; Use lists the names for the error (an alias
    // may stay out of it).
    const auto Pick = [&](const auto& Names, std::string_view Use, auto& Target) {
      std::string Text;
      if (!TakeValue(Arg, argc, argv, i, Inline, HasInline, Text, Error)) return false;
      for (const auto& [Name, Choice] : Names) {
        if (Text == Name) {
          Target = Choice;
          return true;
        }
      }
      Error = "bad " + std::string(Arg) + " " + Quote(Text) + " (use " + std::string(Use) + ")";
      return false;
    };
    // An option whose value names a file or a folder.
    const auto Named = [&](std::string& Target, const char* What) {
      if (!TakeValue(Arg, argc, argv, i, Inline, HasInline, Target, Error)) return false;
      if (!Target.empty()) return true;
      Error = "option " + std::string(Arg) + " needs " + What;
      return false;
    };
    if (std::find(std::begin(kOnce), std::end(kOnce), Arg) != std::end(kOnce)) {
      if (std::find(Given.begin(), Given.end(), Arg) != Given.end()) {
        Error = "option " + std::string(Arg) + " is given twice (give it once)";
        return false;
      }
      Given.push_back(Arg);
    }
    std::string Value;
    if (Arg == "--help" || Arg == "-h") {
      if (!Flag(Out.Help)) return false;
    } else if (Arg == "--version") {
      if (!Flag(Out.Version)) return false;
    } else if (Arg == "--headless") {
      if (!Choose(BackendChoice::Headless)) return false;
    } else if (Arg == "--window") {
      if (!Choose(BackendChoice::Window)) return false;
    } else if (Arg == "--terminal") {
      if (!Choose(BackendChoice::Terminal)) return false;
    } else if (Arg == "--keys") {
      if (!TakeValue(Arg, argc, argv, i, Inline, HasInline, Value, Error)) return false;
      std::vector<KeyItem> More;
      if (!ParseKeyList(Value, More, Error)) return false;
      Out.Keys.insert(Out.Keys.end(), More.begin(), More.end());
    } else if (Arg == "--frames") {
      if (!Named(Out.FramesDir, "a directory name")) return false;
    } else if (Arg == "--buffers") {
      if (!Named(Out.BuffersDir, "a directory name")) return false;
    } else if (Arg == "--buffer-images") {
      if (!Named(Out.BufferImagesDir, "a directory name")) return false;
    } else if (Arg == "--distinct") {
      if (!Flag(Out.Distinct)) return false;
    } else if (Arg == "--screenshot") {
      if (!Named(Out.ScreenshotFile, "a file name")) return false;
    } else if (Arg == "--gif") {
      if (!Named(Out.GifFile, "a file name")) return false;
    } else if (Arg == "--steps") {
      if (!Named(Out.StepsDir, "a directory name")) return false;
    } else if (Arg == "--inspect") {
      if (!TakeValue(Arg, argc, argv, i, Inline, HasInline, Value, Error)) return false;
      const auto Comma = Value.find(',');
      if (Comma == std::string::npos ||
          !WholeNumber(Value.substr(0, Comma), 0, kScreenLastColumn, Out.InspectX) ||
          !WholeNumber(Value.substr(Comma + 1), 0, kScreenLastRow, Out.InspectY)) {
        Error = "bad --inspect " + Quote(Value) + " (use X,Y with X 0..319 and Y 0..199)";
        return false;
      }
      Out.Inspect = true;
    } else if (Arg == "--inspect-format") {
      if (!Pick(kInspectFormats, "text or json", Out.InspectJson)) return false;
    } else if (Arg == "--aspect") {
      if (!Pick(kAspects, "vga or square", Out.Aspect)) return false;
    } else if (Arg == "--scale") {
      if (!TakeValue(Arg, argc, argv, i, Inline, HasInline, Value, Error)) return false;
      if (!WholeNumber(Value, 1, 16, Out.Scale)) {
        Error = "bad --scale " + Quote(Value) + " (use a whole number from 1 to 16)";
        return false;
      }
    } else if (Arg == "--gif-delay") {
      if (!TakeValue(Arg, argc, argv, i, Inline, HasInline, Value, Error)) return false;
      if (!WholeNumber(Value, kGifDelayMinMs, kGifDelayMaxMs, Out.GifDelayMs)) {
        Error = "bad --gif-delay " + Quote(Value) + " (use milliseconds from " +
                std::to_string(kGifDelayMinMs) + " to " + std::to_string(kGifDelayMaxMs) + ")";
        return false;
      }
      Out.GifDelayGiven = true;
    } else if (Arg == "--colors") {
      if (!Pick(kColours, "truecolor, 256 or 16", Out.Colours)) return false;
    } else if (Arg == "--terminal-graphics") {
      if (!Pick(kGraphics, "sixel or blocks", Out.Graphics)) return false;
    } else if (Arg == "--dither") {
      if (!Pick(kDithers, "none or ordered", Out.Dither)) return false;
    } else {
      Error = "unknown option " + Quote(argv[i]) + " (see --help)";
      return false;
    }
  }
  return true;
}
