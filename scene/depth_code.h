// Depth codes as both depth buffers hold them: H = KA / Z - KB on the
// screen and KLA / Z - KLB from the light (scene/transform.h), stored as
// OkrSimU(H); larger is nearer, 0 is empty.
#pragma once

// The leniency of both depth comparisons: the screen's depth test draws a
// point less than this many codes behind what its cell holds, and the shadow
// test puts a point in shadow only where the light buffer holds a surface at
// least this much nearer the light.
inline constexpr double kDepthTolerance = 2000;
