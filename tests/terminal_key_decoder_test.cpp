#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kWait = -1;       // in an input: the short wait runs out here
constexpr int kInterrupt = -2;  // in an output: a Ctrl-C came

struct KeyCase {
  const char* Name;
  std::vector<int> In;  // bytes, and kWait
  std::vector<int> Out;
};

// The cast keeps bytes above 127 positive where char is signed; 0xff would otherwise become -1 and
// be taken for kWait.
std::vector<int> Bytes(std::string_view S) {
  std::vector<int> B;
  for (char c : S) B.push_back(static_cast<unsigned char>(c));
  return B;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> Parts) {
  std::vector<int> All;
  for (const auto& P : Parts) All.insert(All.end(), P.begin(), P.end());
  return All;
}

// Bytes still held when In ends are not flushed: {27} gives an empty result, and only a kWait
// after it brings the 27 out.
std::vector<int> Decode(const std::vector<int>& In) {
  KeyDecoder D;
  std::vector<int> Out;
  for (int b : In) {
    if (b == kWait)
      D.Expire();
    else
      D.Feed(static_cast<std::uint8_t>(b));
    // Asked before Take, so an interrupt stands ahead of any code released by the same step.
    if (D.TakeInterrupt()) Out.push_back(kInterrupt);
    // The test is >= 0 because 0 is a real code, the first of a two-code key such as 0, 72; a
    // negative value means nothing is left.
    for (int c; (c = D.Take()) >= 0;) Out.push_back(c);
  }
  return Out;
}

TEST(KeyDecoder, TurnsTerminalBytesIntoPcKeyCodes) {
  const std::vector<int> W{kWait};
  const KeyCase Cases[] = {
      {"characters are their own codes", Bytes("aH+-Q~ "), {97, 72, 43, 45, 81, 126, 32}},
      {"Enter as CR or LF", Bytes("\r\n"), {13, 13}},
      {"Ctrl-C is an interrupt, not a key", {3}, {kInterrupt}},
      {"other control bytes and DEL pass", {1, 8, 9, 26, 127}, {1, 8, 9, 26, 127}},
      {"bytes above 127 pass", {0xC3, 0xA9, 0xFF}, {0xC3, 0xA9, 0xFF}},
      {"a lone Esc once the wait runs out", {27, kWait}, {27}},
      {"a lone Esc is held until then", {27}, {}},
      {"two Escs", {27, 27, kWait}, {27, 27}},
      {"Esc then a character (Alt)", Bytes("\x1bx"), {27, 120}},
      {"arrows, xterm form", Bytes("\x1b[A\x1b[B\x1b[C\x1b[D"), {0, 72, 0, 80, 0, 77, 0, 75}},
      {"arrows, application form", Bytes("\x1bOA\x1bOB\x1bOC\x1bOD"), {0, 72, 0, 80, 0, 77, 0, 75}},
      {"Page Up and Page Down", Bytes("\x1b[5~\x1b[6~"), {0, 73, 0, 81}},
      {"modifiers are ignored",
       Bytes("\x1b[1;5A\x1b[1;2D\x1b[5;3~\x1b[6;5~"),
       {0, 72, 0, 75, 0, 73, 0, 81}},
      {"Home and End in every form",
       Bytes("\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~"),
       {0, 71, 0, 79, 0, 71, 0, 79, 0, 71, 0, 79, 0, 71, 0, 79}},
      {"Insert and Delete", Bytes("\x1b[2~\x1b[3~"), {0, 82, 0, 83}},
      {"function keys",
       Bytes("\x1b[15~\x1b[17~\x1b[19~\x1b[21~\x1b[23~\x1b[[E"),
       {0, 63, 0, 64, 0, 66, 0, 68, 0, 133, 0, 63}},
      {"F1, ?, F2, F3, F4, F9 and F12 are kept from the program",
       Bytes("\x1bOP?\x1bOQa\x1b[13~\x1b[[B\x1bOS\x1b[14~\x1b[[D\x1b[20~\x1b[24~"),
       {97}},
      {"Shift+Tab", Bytes("\x1b[Z"), {0, 15}},
      {"unknown sequences are swallowed whole",
       Bytes("\x1b[200~\x1b[?1;2c\x1b[<0;10;5M\x1b[I\x1b[99~\x1bOx\x1b[ q"),
       {}},
      {"a long number does not overflow", Bytes("\x1b[99999999999999999999~a"), {97}},
      {"keys back to back", Bytes("\x1b[Aq\x1b[6~\r\x1b"), {0, 72, 113, 0, 81, 13}},
      {"a cut-off sequence is dropped at the wait",
       Join({Bytes("\x1b[5"), W, Bytes("~a")}),
       {126, 97}},
      {"Esc [ cut off is dropped too", Join({Bytes("\x1b["), W, Bytes("A")}), {65}},
      {"Esc O cut off is dropped too", Join({Bytes("\x1bO"), W}), {}},
      {"a control byte ends a sequence and counts", Bytes("\x1b[5\r\x1bO\x03"), {13, kInterrupt}},
      {"an Esc inside a sequence starts a new one", Bytes("\x1b[1;\x1b[B"), {0, 80}},
      {"Esc, then a late [A, is three keys", Join({{27}, W, Bytes("[A")}), {27, 91, 65}},
      {"the wait does nothing between keys",
       Join({Bytes("a"), W, W, Bytes("\x1b[D"), W}),
       {97, 0, 75}},
  };
  for (const KeyCase& C : Cases) EXPECT_EQ(Decode(C.In), C.Out) << C.Name;
}

// The back end's own keys in every form a terminal sends them, modifiers
// and all, come out of TakeOwn in order, and never as key codes: F2 and
// F3, F1 and ? (both the help, 59), F9 and F12.
TEST(KeyDecoder, KeepsTheBackEndsOwnKeysApartInEveryForm) {
  KeyDecoder D;
  for (char c : std::string("\x1bOQ\x1bOR\x1b[12~\x1b[13~\x1b[[B\x1b[[C\x1b[1;2Q\x1b[13;5~"
                            "\x1bOP\x1b[11~\x1b[[A\x1b[1;2P?\x1b[20~\x1b[20;5~\x1b[24~\x1b[24;2~x"))
    D.Feed(static_cast<std::uint8_t>(c));
  std::vector<int> Own;
  for (int k; (k = D.TakeOwn()) >= 0;) Own.push_back(k);
  EXPECT_EQ(Own, (std::vector<int>{60, 61, 60, 61, 60, 61, 60, 61, 59, 59, 59, 59, 59, 67, 67, 134,
                                   134}));
  EXPECT_EQ(D.Take(), 'x');
  EXPECT_EQ(D.Take(), -1);
}

// F4, the inspector's key, is kept apart too, and so are the presses of
// SGR mouse reports: releases, motion and other reports are swallowed, and
// none of them reaches the program.
TEST(KeyDecoder, KeepsF4AndMousePressesApart) {
  KeyDecoder D;
  for (char c : std::string("\x1bOS\x1b[14~\x1b[<0;60;18M\x1b[<0;60;18m\x1b[<35;61;18M"
                            "\x1b[<2;1;200Mz\x1b[<0;7"))
    D.Feed(static_cast<std::uint8_t>(c));
  std::vector<int> Own;
  for (int k; (k = D.TakeOwn()) >= 0;) Own.push_back(k);
  EXPECT_EQ(Own, (std::vector<int>{62, 62}));
  KeyDecoder::MousePress P;
  ASSERT_TRUE(D.TakeMouse(P));
  EXPECT_EQ(P.Button, 0);
  EXPECT_EQ(P.Column, 60);
  EXPECT_EQ(P.Row, 18);
  ASSERT_TRUE(D.TakeMouse(P));
  EXPECT_EQ(P.Button, 2);
  EXPECT_EQ(P.Column, 1);
  EXPECT_EQ(P.Row, 200);
  EXPECT_FALSE(D.TakeMouse(P)) << "a release, a motion and a report cut off are no presses";
  EXPECT_EQ(D.Take(), 'z');
  EXPECT_EQ(D.Take(), -1);
}

// Typed ahead without being read: 15 keystrokes are kept, as in the PC's
// keyboard buffer, and the rest dropped; a key of two codes is one of them.
// A Ctrl-C is seen however full the buffer is.
TEST(KeyDecoder, KeepsFifteenKeystrokesTypedAhead) {
  KeyDecoder D;
  for (int i = 0; i < 10; ++i) D.Feed('+');
  // Six arrows meet room for five, since ten of the 15 places are taken; the sixth and all the '-'
  // after it are lost.
  for (const char c : std::string("\x1b[A\x1b[A\x1b[A\x1b[A\x1b[A\x1b[A")) D.Feed(c);
  for (int i = 0; i < 100; ++i) D.Feed('-');
  D.Feed(3);
  EXPECT_TRUE(D.TakeInterrupt());
  // Taking the interrupt clears it, so one Ctrl-C is reported once.
  EXPECT_FALSE(D.TakeInterrupt());
  std::vector<int> Got;
  for (int c; (c = D.Take()) >= 0;) Got.push_back(c);
  std::vector<int> Want(10, '+');
  // Five arrows make ten codes, so 20 codes come out of 15 keystrokes.
  for (int i = 0; i < 5; ++i) Want.insert(Want.end(), {0, 72});
  EXPECT_EQ(Got, Want);
  // Read, they make room again.
  D.Feed('a');
  // Emptying the buffer must also free its places, or this key would be dropped like the '-'
  // above.
  EXPECT_EQ(D.Take(), 'a');
}

TEST(KeyDecoder, WaitsOnlyInsideASequence) {
  KeyDecoder D;
  EXPECT_FALSE(D.Waiting());
  // Waiting must hold from the Esc itself, as a lone Esc can only be told from a sequence by the
  // wait.
  for (char c : std::string("\x1b[1;5")) {
    D.Feed(static_cast<std::uint8_t>(c));
    EXPECT_TRUE(D.Waiting());
  }
  D.Feed('A');
  EXPECT_FALSE(D.Waiting());
  D.Feed(0x1b);
  D.Feed('O');
  EXPECT_TRUE(D.Waiting());
  D.Expire();
  EXPECT_FALSE(D.Waiting());
  // The finished sequence gave 0, 72; the cut-off Esc O adds nothing behind them.
  EXPECT_EQ(D.Take(), 0);
  EXPECT_EQ(D.Take(), 72);
  EXPECT_EQ(D.Take(), -1);
}

}  // namespace
