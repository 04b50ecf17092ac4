// The frame of a view as getch() shows it (pc/frame.h), filled in from the
// program's own tables.
#pragma once

#include "pc/frame.h"

// The view drawn last: the frame buffer and the palette, the depth buffer,
// the light buffer, the viewer and the reach the depth clipping counted.
Frame ViewFrame();
