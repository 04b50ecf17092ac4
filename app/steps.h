// The steps of start-up and of a turn that other subsystems provide.
#pragma once

void SetColor();       // palette
void FormLBuffer();    // light buffer
void InitZBuffer();    // screen depth buffer
void FormNewFigur();   // eye-space figure, depth-clipped
void PolygonPass();    // filled, shaded polygons
void EdgePass();       // shaded edges
