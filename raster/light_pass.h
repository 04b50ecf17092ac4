// The light pass: the figure rendered from the point light into the light
// buffer, once at start-up, keeping the nearest code per cell.
#pragma once

// Fills the polygon whose edge table FormTR has just built into LBuffer.
using LightPolygonFiller = void (*)();

// The plain filler: every cell of ScanPolygonL through WriteLBuffer.
void FillLightPolygonPlain();

// Sets KLA and KLB, then takes every polygon the light sees through the
// projection, the clipping and the edge table to Fill. Uses NewPg as its
// work list.
void FormLBufferWith(LightPolygonFiller Fill);

// The light pass itself, every polygon filled by FillLightPolygonPlain.
// (The fast paths, fastpath/, fill with fillers of their own.)
void FormLBuffer();
