#include "scene/figure_names.h"

namespace {

// In FormPoligons' order: the cube's six faces, the octahedron's four lower
// and four upper faces (each shows as the three tips of its corners that
// pierce the cube's faces), the pyramid's three sides and base, the floor.
constexpr PolygonFacing kFacings[19] = {
    {"the cube's face toward +X", "cube", 1, 0, 0},
    {"the cube's face toward +Y", "cube", 0, 1, 0},
    {"the cube's face toward -X", "cube", -1, 0, 0},
    {"the cube's face toward -Y", "cube", 0, -1, 0},
    {"the cube's top face", "cube", 0, 0, 1},
    {"the cube's bottom face", "cube", 0, 0, -1},
    {"the octahedron's lower face toward +X +Y", "octahedron", 1, 1, -1},
    {"the octahedron's lower face toward -X +Y", "octahedron", -1, 1, -1},
    {"the octahedron's lower face toward -X -Y", "octahedron", -1, -1, -1},
    {"the octahedron's lower face toward +X -Y", "octahedron", 1, -1, -1},
    {"the octahedron's upper face toward +X +Y", "octahedron", 1, 1, 1},
    {"the octahedron's upper face toward -X +Y", "octahedron", -1, 1, 1},
    {"the octahedron's upper face toward -X -Y", "octahedron", -1, -1, 1},
    {"the octahedron's upper face toward +X -Y", "octahedron", 1, -1, 1},
    {"the pyramid's side toward +X +Y", "pyramid", 1, 1.732, 0.5},
    {"the pyramid's side toward -X", "pyramid", -1, 0, 0.5},
    {"the pyramid's side toward +X -Y", "pyramid", 1, -1.732, 0.5},
    {"the pyramid's base", "pyramid", 0, 0, -1},
    {"the floor", "floor", 0, 0, 1},
};

constexpr PolygonFacing kNone = {"a polygon not of the figure", "", 0, 0, 0};

}  // namespace

const PolygonFacing& FacingOf(int Source) {
  return Source >= 0 && Source < 19 ? kFacings[Source] : kNone;
}

const char* PolygonName(int Source) { return FacingOf(Source).Name; }
