// What both programs show in a year archive: the standing line under the main frame, and the one
// refusal of every action that would write a data file there.
#pragma once

#include <string>
#include <string_view>

#include "datafiles/year_archive.h"
#include "platform/console.h"
#include "platform/cp437.h"

namespace talkas {

inline constexpr std::string_view kArchiveRefusalFirstLine = "Im Jahresarchiv wird nichts";
inline constexpr std::string_view kArchiveRefusalSecondLine = "geändert."_cp;

// "ARCHIV 1992 - nur Anzeigen und Drucken".
std::string ArchiveLineText(const ArchiveMark& mark);
// The line at row 23, below the main frame, where no dialog writes.
void ShowArchiveLine(Console& console, const ArchiveMark& mark);
// The refusal in a box, a beep, a key; then the work area is cleared for the menu that follows.
void RefuseInArchive(Console& console);

}  // namespace talkas
