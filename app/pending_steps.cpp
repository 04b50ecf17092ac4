// Steps not built yet: each leaves the picture as it is, so the loop runs.
#include "app/steps.h"

void SetColor() {}
void FormLBuffer() {}
void InitZBuffer() {}
void FormNewFigur() {}
void PolygonPass() {}
void EdgePass() {}
