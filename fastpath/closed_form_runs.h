// The batch's runs in closed form (fastpath/run_values.h), for the checked
// shading: values and depth codes eight at a time, depth tested as they
// come.
#pragma once

#include "raster/edge_table.h"

namespace batch_detail {

// Takes the run, whose first pixel goes to entry Start of the batch, in
// closed form and depth tests it, unless one of its depth codes could
// differ from the summed value's: false then, and nothing done.
bool AddClosedForm(const ScreenRun& R, int Start);

}  // namespace batch_detail
