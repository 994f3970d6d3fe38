/*
 * Builds the German texts for books that may only be read and shows them as a standing line or as
 * a box. Both start from a ReadOnlyReason: if it holds an archive mark the archive wording is
 * used, otherwise that of the write-protected folder.
 */
#include "screen/archive_notice.h"

#include <algorithm>

#include "screen/kit.h"

namespace talkas {

std::string ArchiveLineText(const ArchiveMark& mark) {
  return "ARCHIV " + (mark.year.empty() ? std::string() : mark.year + " ") + "- nur Anzeigen und Drucken";
}

std::string ReadOnlyLineText(const ReadOnlyReason& reason) {
  return reason.archive ? ArchiveLineText(*reason.archive) : std::string(kReadOnlyFolderLine);
}

std::string CreateRefusalText(int error) { return "Anlegen einer Datei: " + ErrorReason(error); }

void ShowReadOnlyLine(Console& c, const ReadOnlyReason& reason) {
  const std::string text = ReadOnlyLineText(reason);
  // Centred by bytes, one per column in code page 437: the 38 characters of "ARCHIV 1992 - nur
  // Anzeigen und Drucken" start at column 22.
  WriteAt(c, 23, 1 + (80 - static_cast<int>(text.size())) / 2, colours::Warning, text);
}

void RefuseReadOnly(Console& c, const ReadOnlyReason& reason) {
  // The folder's refusal names the create that failed at the start, which is wider than the archive's.
  const bool archive = reason.archive.has_value();
  const int left = archive ? 24 : 16;
  const int width = archive ? 36 : 48;
  const int column = left + (archive ? 6 : 3);
  std::string second = archive ? std::string(kArchiveRefusalSecondLine) : CreateRefusalText(reason.writeError);
  // Only ever shortens. The folder's text is cut to 44 characters, columns 19 to 62, which keeps a
  // long error reason off the right border at column 65.
  second.resize(std::min<std::size_t>(second.size(), static_cast<std::size_t>(width - 4)));
  SetColours(c, colours::Text);
  DrawFrame(c, 10, left, width, 4);
  SetColours(c, colours::Label);
  WriteAt(c, 11, column, archive ? kArchiveRefusalFirstLine : kReadOnlyFolderRefusalFirstLine);
  WriteAt(c, 12, column, second);
  WriteAt(c, 14, column, "Bitte Taste drücken ..."_cp);
  c.Beep();
  WaitForKey(c);
  ClearWorkArea(c);
}

}  // namespace talkas
