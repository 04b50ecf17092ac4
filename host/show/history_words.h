// The inspector's findings in words (app/inspect.h): the history of a pixel
// as readable lines, as one JSON document (its schema is docs/inspector.md),
// and as the short story that a title or a status line has room for; the
// steps of the frame in a few words each. Every back end and the headless
// run say them the same way.
#pragma once

#include <cstdint>
#include <string>

#include "app/inspect.h"

// The lines of the history, each ending in a newline. Palette gives the
// colours of the indices (the frame's palette).
std::string HistoryText(const PixelHistory& H, const std::uint8_t (*Palette)[3]);

// The same as one JSON object and a newline.
std::string HistoryJson(const PixelHistory& H, const std::uint8_t (*Palette)[3]);

// "(160, 100): the cube's top face, written, lit, index 103" (the last
// polygon that wrote the pixel), or "(5, 3): nothing drawn, index 96".
std::string HistoryShort(const PixelHistory& H);

// "step 3 of 12: the cube's top face, 1200 of 1234 pixels written"; the
// edge pass is the last step.
std::string StepWords(const FrameSteps& S, int Step);
// "light step 2 of 9: the floor, 20012 cells nearer".
std::string LightStepWords(const LightSteps& S, int Step);

// The last visit that wrote the pixel, or null.
const PixelVisit* LastWrite(const PixelHistory& H);
