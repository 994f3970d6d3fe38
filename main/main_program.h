// The main program: title screens, main screen, main menu and the dispatch to every submenu.
#pragma once

#include "main/next.h"
#include "platform/platform.h"

namespace talkas {

enum class ProgramEnd { Exit, HandOver };

// The whole run of the main program up to "PROGRAMM BEENDEN" or the hand-over.
ProgramEnd RunMainProgram(Machine& m);

void ShowTitleScreens(Machine& m);
// Clears to black and draws the double frame with the title bar.
void DrawMainScreen(Machine& m);
Next RunMainMenu(Machine& m);
// Runs the submenu or dialog behind a place and returns the next one.
Next Dispatch(Machine& m, Next place);

}  // namespace talkas
