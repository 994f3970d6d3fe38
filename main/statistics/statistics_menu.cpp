#include "main/submenus.h"

namespace talkas {

// Not built yet: back to the main menu.
Next StatisticsMenu(Machine&) { return Next::MainMenu; }

}  // namespace talkas
