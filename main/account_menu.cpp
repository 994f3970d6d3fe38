#include "main/submenus.h"

namespace kasse {

// Not built yet: back to the main menu.
Next RunAccountMenu(Machine&) { return Next::MainMenu; }

}  // namespace kasse
