#include "screen/archive_notice.h"

#include "screen/kit.h"

namespace talkas {

std::string ArchiveLineText(const ArchiveMark& mark) {
  return "ARCHIV " + (mark.year.empty() ? std::string() : mark.year + " ") + "- nur Anzeigen und Drucken";
}

void ShowArchiveLine(Console& c, const ArchiveMark& mark) {
  const std::string text = ArchiveLineText(mark);
  WriteAt(c, 23, 1 + (80 - static_cast<int>(text.size())) / 2, 4, 7, text);
}

void RefuseInArchive(Console& c) {
  c.SetColours(7, 0);
  DrawFrame(c, 10, 24, 36, 4);
  c.SetColours(3, 0);
  WriteAt(c, 11, 30, kArchiveRefusalFirstLine);
  WriteAt(c, 12, 30, kArchiveRefusalSecondLine);
  WriteAt(c, 14, 30, "Bitte Taste drücken ..."_cp);
  c.Beep();
  WaitForKey(c);
  ClearWorkArea(c);
}

}  // namespace talkas
