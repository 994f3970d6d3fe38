#include "main/submenus.h"

namespace kasse {

// Not built yet: back to the main menu.
Next StatisticsMenu(Machine&) { return Next::MainMenu; }

}  // namespace kasse
