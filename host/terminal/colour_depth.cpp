#include "host/terminal/colour_depth.h"

#include <cstdlib>
#include <string_view>

namespace {

bool Set(const char* Value) { return Value && *Value; }

}  // namespace

ColourEnvironment ColourEnvironmentOfProcess() {
  return {std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("NO_COLOR")};
}

bool ChooseColourDepth(ColourChoice Choice, const ColourEnvironment& Env, ColourDepth& Out,
                       std::string& Error) {
  const std::string_view Term = Set(Env.Term) ? Env.Term : "";
  const ColourDepth Sixteen = Term == "linux" ? ColourDepth::Console16 : ColourDepth::Xterm16;
  switch (Choice) {
    case ColourChoice::Truecolor: Out = ColourDepth::Direct; return true;
    case ColourChoice::Colours256: Out = ColourDepth::Xterm256; return true;
    case ColourChoice::Colours16: Out = Sixteen; return true;
    case ColourChoice::Auto: break;
  }
  constexpr const char* kOverride = "; --colors truecolor|256|16 draws it all the same";
  if (Term.empty() || Term == "dumb") {
    Error = std::string(Term.empty() ? "TERM is not set" : "the terminal is dumb (TERM=dumb)") +
            ", so it shows no colours and the picture needs them" + kOverride;
    return false;
  }
  // Programs that colour their text leave it plain under NO_COLOR. This
  // picture is nothing but colour, so it is not drawn plain either: the
  // program says why and draws nothing, unless --colors asks for it anyway
  // (a choice on the command line outranks NO_COLOR, as that convention says).
  if (Set(Env.NoColor)) {
    Error = std::string("NO_COLOR is set, and the picture is made of colours") + kOverride;
    return false;
  }
  const std::string_view ColorTerm = Set(Env.ColorTerm) ? Env.ColorTerm : "";
  if (ColorTerm == "truecolor" || ColorTerm == "24bit" || Term.ends_with("-direct")) {
    Out = ColourDepth::Direct;
  } else if (Term.find("256col") != std::string_view::npos) {
    Out = ColourDepth::Xterm256;
  } else {
    Out = Sixteen;
  }
  return true;
}
