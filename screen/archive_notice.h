// What both programs show where the books are only shown and printed (a year archive, or a data
// directory they cannot write): the standing line under the main frame, and the one refusal of every
// action that would write a data file there.
#pragma once

#include <string>
#include <string_view>

#include "datafiles/books_access.h"
#include "platform/console.h"
#include "platform/cp437.h"

namespace talkas {

inline constexpr std::string_view kArchiveRefusalFirstLine = "Im Jahresarchiv wird nichts";
inline constexpr std::string_view kArchiveRefusalSecondLine = "geändert."_cp;
inline constexpr std::string_view kReadOnlyFolderLine = "Der Datenordner ist schreibgeschützt: nur Anzeigen und Drucken"_cp;
inline constexpr std::string_view kReadOnlyFolderRefusalFirstLine = "Der Datenordner ist schreibgeschützt:"_cp;

// "ARCHIV 1992 - nur Anzeigen und Drucken".
std::string ArchiveLineText(const ArchiveMark& mark);
// The archive's line, or "Der Datenordner ist schreibgeschützt: nur Anzeigen und Drucken".
std::string ReadOnlyLineText(const ReadOnlyReason& reason);
// The refused create's reason as the refusal names it: "Anlegen einer Datei: Permission denied".
std::string CreateRefusalText(int error);
// The line at row 23, below the main frame, where no dialog writes.
void ShowReadOnlyLine(Console& console, const ReadOnlyReason& reason);
// The refusal in a box, a beep, a key; then the work area is cleared for the menu that follows.
void RefuseReadOnly(Console& console, const ReadOnlyReason& reason);

}  // namespace talkas
