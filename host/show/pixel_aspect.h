// The shape of the picture's pixels where it is shown (--aspect): a VGA
// monitor stretched mode 13h over its 4:3 screen, so each pixel was 1.2
// times as tall as wide; or square pixels, 16:10.
#pragma once

enum class PixelAspect { Vga, Square };
