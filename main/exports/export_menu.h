// "DATENEXPORT" in the administration menu: the DATEV booking batch of a month or of the year and the
// files for the tax audit, each into a folder the user names.
#pragma once

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

Next ExportMenu(Machine& m);

}  // namespace talkas
