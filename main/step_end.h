// How a single step of a dialog ended, for the steps that return to the dialog instead of naming where
// to go next (the input steps of the booking screen, the account list).
#pragma once

namespace talkas {

// Left: Esc or F10, nothing was taken. Failed: a file could not be read, the failure has been shown and
// the work area cleared.
enum class StepEnd { Done, Left, Failed };

}  // namespace talkas
