// The frame polygon by polygon as files (--steps DIR): the picture after
// each step of the view drawn last as DIR/step-0000.png, ... (the polygons
// of the pass in their order, then the edge pass, whose picture is the
// frame's), the light buffer after each polygon of the light pass as
// DIR/light-step-0000.png, ... (16-bit greyscale, each cell's code as it
// is), and DIR/steps.txt saying what each file shows. Each file is written
// whole or not at all (output_file.h).
#pragma once

#include <string>

#include "host/files/numbered_files.h"
#include "pc/frame.h"

inline constexpr FileSeries kStepFiles{"step-", ".png"};
inline constexpr FileSeries kLightStepFiles{"light-step-", ".png"};

// Refuses a folder that already holds step-*.png, light-step-*.png or
// steps.txt, as --frames refuses one that holds frames.
bool CheckStepFolder(const std::string& Dir, std::string& Error);

// The steps of the view whose frame F is, which the program waits on (the
// inspector draws it again: app/inspect.h).
bool WriteStepFiles(const std::string& Dir, const Frame& F, std::string& Error);
