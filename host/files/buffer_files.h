// The buffers as files, view by view: --buffers DIR writes each view's
// depth buffer as DIR/depth-NNNN.png and the light buffer once as
// DIR/light.png, as 16-bit greyscale with every cell's code as its sample;
// --buffer-images DIR writes them as they are shown (F2, F3), as 8-bit
// greyscale DIR/depth-image-NNNN.png and DIR/light-image.png. NNNN is the
// view's number, as wide as --frames makes it (numbered_files.h).
#pragma once

#include <cstdint>
#include <string>

#include "host/files/numbered_files.h"
#include "host/show/pixel_aspect.h"
#include "pc/frame.h"

inline constexpr FileSeries kDepthFiles{"depth-", ".png"};
inline constexpr FileSeries kDepthImageFiles{"depth-image-", ".png"};
// Written once a run, but refused in a folder as a series is.
inline constexpr FileSeries kLightFiles{"light", ".png"};
inline constexpr FileSeries kLightImageFiles{"light-image", ".png"};

// Refuses a folder that holds files a run would mix with, as --frames
// refuses one: depth-*.png and light*.png for --buffers, depth-image-*.png
// and light-image*.png for --buffer-images (Images).
bool CheckBufferFolder(const std::string& Dir, bool Images, std::string& Error);

// Writes view View's files (and, at view 0, the light buffer's) from its
// frame's buffers.
bool WriteBufferFiles(const std::string& Dir, std::uint64_t View, int Digits, const Frame& F,
                      std::string& Error);
bool WriteBufferImageFiles(const std::string& Dir, std::uint64_t View, int Digits, const Frame& F,
                           PixelAspect Aspect, std::string& Error);
