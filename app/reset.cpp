#include "app/reset.h"

#include <cstring>

#include "app/kept_view.h"
#include "clip/depth_clip.h"
#include "pc/console.h"
#include "pc/vga.h"
#include "raster/edge_table.h"
#include "raster/zbuffer.h"
#include "scene/state.h"
#include "shade/light_buffer.h"

void ResetAllState() {
  ResetSceneState();
  ResetClipState();
  ResetEdgeTableState();
  InitZBuffer();
  InitLBuffer();
  ResetVga();
  ResetConsole();
  ForgetKeptView();
}
