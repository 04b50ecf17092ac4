// One call that puts every global of the program back to its value at start.
#pragma once

void ResetAllState();
