#include "host/show/key_help.h"

namespace {

// The program's own keys come first, in every front end alike. A line is
// at most 50 characters, keys and all, as the window's card has room for.
constexpr HelpLine kWindow[] = {
    {"Left, Right", "turn about the vertical axis"},
    {"PgUp, PgDn", "over the top"},
    {"Up, Down", "nearer, farther (may cut it open)"},
    {"+, -", "zoom: the focal length"},
    {"Enter", "back to the starting view"},
    {"Esc", "quit, or close this help"},
    {"drag", "turn the figure"},
    {"wheel, pinch", "zoom, as + and -"},
    {"Shift+wheel", "nearer, farther"},
    {"F2, F3", "the depth buffer, the light buffer"},
    {"F12", "write shadowcube-NNNN.png"},
    {"F9", "record shadowcube-NNNN.gif; F9 ends"},
    {"F11, Alt+Enter", "fullscreen"},
    {"F1, ?", "this help, on and off"},
};

constexpr HelpLine kTerminal[] = {
    {"Left, Right", "turn about the vertical axis"},
    {"PgUp, PgDn", "over the top"},
    {"Up, Down", "nearer, farther (may cut it open)"},
    {"+, -", "zoom: the focal length"},
    {"Enter", "back to the starting view"},
    {"Esc", "quit, or close this help"},
    {"F2, F3", "the depth buffer, the light buffer"},
    {"F12", "write shadowcube-NNNN.png"},
    {"F9", "record shadowcube-NNNN.gif; F9 ends"},
    {"Ctrl-Z", "stop; fg goes on"},
    {"F1, ?", "this help, on and off"},
};

}  // namespace

std::span<const HelpLine> KeyHelp(HelpFor Where) {
  if (Where == HelpFor::Window) return kWindow;
  return kTerminal;
}
