// The light pass: the figure rendered from the point light into the light
// buffer, once at start-up, keeping the nearest code per cell.
#pragma once

// Sets KLA and KLB, then fills every polygon the light sees into LBuffer.
// Uses NewPg as its work list.
void FormLBuffer();
