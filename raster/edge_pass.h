// The view's free-standing edges as shaded lines, tested against the depths
// the polygons left.
#pragma once

void EdgePass();
