// The page's Inspect mode (web/page.js): the history of the pixel the user
// marks on the picture and the frame step by step, for the last view shown,
// in the inspector's words (host/show/history_words.h). The page calls the
// C functions below while the program waits for a key, so that the view the
// inspector draws again is the one on the canvas. Every string and picture
// they return stays as it is until the next call of the same function.
#pragma once

#include <cstdint>

extern "C" {
// The history of pixel (X, Y) as lines of text, as JSON, and in a line.
const char* shadowcube_inspect_text(int X, int Y);
const char* shadowcube_inspect_json(int X, int Y);
const char* shadowcube_inspect_short(int X, int Y);
// The steps of the last view (the polygons of the pass and the edge pass):
// how many, each in a few words, and the picture after each in RGBA bytes
// as the page paints it (Step Count - 1 is the view's own picture).
int shadowcube_steps();
const char* shadowcube_step_words(int Step);
const std::uint8_t* shadowcube_step_picture(int Step);
}
