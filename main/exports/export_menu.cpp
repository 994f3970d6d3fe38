/*
 * Runs the data export dialogue as a chain of screens: a menu bar picks the export, a month is
 * chosen where one is needed, the user names a folder, the export runs, and its lines stay on the
 * screen until a key is pressed. The functions return the Next state to the caller instead of
 * calling a menu again, so Esc in the folder field leads back to the export menu. The outcome
 * arrives as an ExportResult, whose written flag decides about the beep.
 */
#include "main/exports/export_menu.h"

#include "datafiles/booking_month.h"
#include "main/exports/datev_config.h"
#include "main/exports/datev_export.h"
#include "main/exports/gdpdu_export.h"
#include "screen/month_menu.h"
#include "screen/field_editor.h"
#include "screen/kit.h"

namespace talkas {

namespace {

constexpr int kFolderWidth = 62;
constexpr int kTextWidth = 70;
constexpr int kFirstLine = 7, kLastLine = 19;

// The folder the user names; empty means the data directory. nullopt for Esc.
std::optional<std::filesystem::path> AskFolder(Machine& m, std::string_view title) {
  Console& c = m.console;
  for (;;) {
    ClearWorkArea(c);
    SetColours(c, colours::Text);
    DrawFrame(c, 6, 4, 72, 5);
    WriteAt(c, 7, 6, colours::Label, title);
    WriteAt(c, 8, 6, colours::Text, "Zielordner (leer = Datenverzeichnis):");
    WriteAt(c, 9, 6, colours::Warning, ">" + std::string(kFolderWidth, ' ') + "<");
    const std::optional<std::string> typed = EditField(c, 9, 7, kFolderWidth, AllChars);
    if (!typed) return std::nullopt;
    // The screen's text is CP437, so it is converted to UTF-8 before it becomes a path. A no
    // starts over on a cleared work area.
    if (AskYesNo(c, 11, 6, "Eingabe O.K.  (J)a  (N)ein", 21))
      return ResolveTarget(m.data.Root(), std::filesystem::path(Utf8FromCp437(*typed)));
  }
}

// The lines broken at blanks to the width of the box; a word longer than a line is cut into pieces.
std::vector<std::string> Wrapped(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    std::string rest = line;
    while (rest.size() > static_cast<std::size_t>(kTextWidth)) {
      // The search starts at index 70, one past the box, so a blank there still gives a full line
      // of 70. A blank found at index 0 would give an empty line, so that case is cut hard at 70
      // as well.
      std::size_t cut = rest.rfind(' ', kTextWidth);
      if (cut == std::string::npos || cut == 0) cut = kTextWidth;
      out.push_back(rest.substr(0, cut));
      // The blank at the break is dropped, a hard cut drops nothing.
      rest = rest.substr(cut + (rest[cut] == ' ' ? 1 : 0));
    }
    out.push_back(rest);
  }
  return out;
}

Next LeaveExport(Machine& m) {
  ClearWorkArea(m.console);
  return Next::ExportMenu;
}

Next ShowResult(Machine& m, const ExportResult& result) {
  Console& c = m.console;
  ClearWorkArea(c);
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 4, 72, 14);
  std::vector<std::string> lines = Wrapped(result.lines);
  const std::size_t room = kLastLine - kFirstLine + 1;
  if (lines.size() > room) {
    lines.resize(room);
    lines.back() = "...";
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    WriteAt(c, kFirstLine + static_cast<int>(i), 6, i == 0 ? 3 : 7, 0, lines[i]);
  if (!result.written) c.Beep();
  WriteAt(c, 20, 6, colours::Text, "Bitte Taste drücken ..."_cp);
  WaitForKey(c);
  ClearWorkArea(c);
  return Next::ExportMenu;
}

Next DatevMonth(Machine& m) {
  ClearWorkArea(m.console);
  const int month = RunMonthMenu(m.console);
  // 13 leads to the main menu, Esc one step back. Neither is a booking month, so both must leave
  // before BookingMonthOf and ExportDatev get the value.
  if (month == 13 || month == kMenuEscaped) {
    ClearWorkArea(m.console);
    return month == kMenuEscaped ? Next::ExportMenu : Next::MainMenu;
  }
  FinishMonthSelection(m);
  const auto folder = AskFolder(m, "DATEV-EXPORT " + TrimmedName(BookingMonthOf(month).monthName));
  if (!folder) return LeaveExport(m);
  return ShowResult(m, ExportDatev(m.data, month, *folder, ExportStamp::Now()));
}

Next DatevYear(Machine& m) {
  const auto folder = AskFolder(m, "DATEV-EXPORT BUCHUNGSJAHR");
  if (!folder) return LeaveExport(m);
  return ShowResult(m, ExportDatev(m.data, kDatevWholeYear, *folder, ExportStamp::Now()));
}

Next Audit(Machine& m) {
  const auto folder = AskFolder(m, std::string("DATEN FÜR DIE BETRIEBSPRÜFUNG"_cp));
  if (!folder) return LeaveExport(m);
  return ShowResult(m, ExportGdpdu(m.data, *folder, ExportStamp::Now()));
}

}  // namespace

Next ExportMenu(Machine& m) {
  Console& c = m.console;
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 5, 20, 1);
  WriteAt(c, 7, 7, colours::Label, "- DATENEXPORT -");
  static const std::vector<std::string> kItems = {" DATEV MONAT        ", " DATEV JAHR         ",
                                                  std::string(" BETRIEBSPRÜFUNG    "_cp),
                                                  std::string(" ZURÜCK ZUM MENUE   "_cp)};
  switch (RunMenuBar(c, kItems, 10, 5, 4)) {
    case 1: return DatevMonth(m);
    case 2: return DatevYear(m);
    case 3: return Audit(m);
    default: ClearWorkArea(c); return Next::MainMenu;
  }
}

}  // namespace talkas
