#pragma once
// A review picture: every frame of every sheet, then every image file, each
// in a labelled cell on a checkerboard so transparency shows.

#include "Canvas.h"
#include "Catalog.h"

namespace art {

Canvas contactSheet(const Catalog& catalog);

}  // namespace art
