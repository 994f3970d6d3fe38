#include "main/submenus.h"

namespace talkas {

// Not built yet: back to the main menu.
Next PrintMenu(Machine&) { return Next::MainMenu; }

}  // namespace talkas
