#include "host/show/key_help.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// A line is at most 50 characters, keys and all, as the window's card has
// room for. The program's own keys come first, in every front end alike.
constexpr HelpLine kProgram[] = {
    {"Left, Right", "turn about the vertical axis"},
    {"PgUp, PgDn", "over the top"},
    {"Up, Down", "nearer, farther (may cut it open)"},
    {"+, -", "zoom: the focal length"},
    {"Enter", "back to the starting view"},
    {"Esc", "quit, or close this help"},
};

constexpr HelpLine kWindow[] = {
    {"drag", "turn the figure"},
    {"wheel", "zoom, as + and -"},
    {"Shift+wheel", "nearer, farther"},
    {"F2, F3", "the depth buffer, the light buffer"},
    {"F4", "inspect: click a pixel; [ ] steps"},
    {"F12", "write shadowcube-NNNN.png"},
    {"F9", "record shadowcube-NNNN.gif; F9 ends"},
    {"F11, Alt+Enter", "fullscreen"},
    {"F1, ?", "this help, on and off"},
};

constexpr HelpLine kTerminal[] = {
    {"F2, F3", "the depth buffer, the light buffer"},
    {"F4", "inspect: click a pixel for its story"},
    {"F12", "write shadowcube-NNNN.png"},
    {"F9", "record shadowcube-NNNN.gif; F9 ends"},
    {"Ctrl-Z", "stop; fg goes on"},
    {"F1, ?", "this help, on and off"},
};

}  // namespace

std::vector<HelpLine> KeyHelp(HelpFor Where) {
  std::vector<HelpLine> Lines(std::begin(kProgram), std::end(kProgram));
  if (Where == HelpFor::Window)
    Lines.insert(Lines.end(), std::begin(kWindow), std::end(kWindow));
  else
    Lines.insert(Lines.end(), std::begin(kTerminal), std::end(kTerminal));
  return Lines;
}

std::vector<std::string> HelpColumns(std::span<const HelpLine> Lines) {
  std::size_t KeysWidth = 0;
  for (const HelpLine& L : Lines) KeysWidth = std::max(KeysWidth, std::strlen(L.Keys));
  std::vector<std::string> Text;
  for (const HelpLine& L : Lines)
    Text.push_back(std::string(L.Keys) + std::string(KeysWidth + 2 - std::strlen(L.Keys), ' ') +
                   L.What);
  return Text;
}
