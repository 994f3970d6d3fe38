// The printed overview of every account with its total.
#pragma once

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

Next AccountOverview(Machine& m);

}  // namespace talkas
