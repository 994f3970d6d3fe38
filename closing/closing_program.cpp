/*
 * Runs the closing program as a loop: each screen returns the ClosingNext to go to, and only
 * BackToMain and Exit leave the loop. A failure in a closing that has begun shows its message and
 * passes through the restart notice to Exit, while a refusal before that leads back to the menu.
 */
#include "closing/closing_program.h"

#include <algorithm>
#include <iterator>

#include "screen/archive_notice.h"
#include "screen/kit.h"
#include "screen/number_template.h"
#include "screen/month_menu.h"

namespace talkas {

namespace {

// The closings write data files: where the books are read-only (a year archive, a folder the start
// could not write) both are refused before they ask for anything.
constexpr ClosingNext kWritingPlaces[] = {ClosingNext::MonthClosing, ClosingNext::YearClosing};

// True means the refusal has been shown and the caller must not enter the place. The menu and the
// two ways out are not in the list, so they stay reachable with read-only books.
bool RefusedReadOnly(Machine& m, ClosingNext place) {
  if (std::find(std::begin(kWritingPlaces), std::end(kWritingPlaces), place) == std::end(kWritingPlaces)) return false;
  const std::optional<ReadOnlyReason> readOnly = FindReadOnlyReason(m.data);
  if (!readOnly) return false;
  RefuseReadOnly(m.console, *readOnly);
  return true;
}

}  // namespace

ClosingEnd RunClosingProgram(Machine& m) {
  SetColours(m.console, colours::Text);
  m.console.ClearScreen();
  DrawDoubleFrame(m.console, m.system.Today(), 1, 1, 78, 20);
  if (const std::optional<ReadOnlyReason> readOnly = FindReadOnlyReason(m.data)) ShowReadOnlyLine(m.console, *readOnly);
  ClosingNext place = ClosingNext::Menu;
  for (;;) {
    // Checked before the switch, so a refused closing never starts: its place becomes Menu and the
    // same pass draws the menu again.
    if (RefusedReadOnly(m, place)) place = ClosingNext::Menu;
    switch (place) {
      case ClosingNext::Menu: place = ClosingMenu(m); break;
      case ClosingNext::MonthClosing: place = RunMonthClosing(m); break;
      case ClosingNext::YearClosing: place = RunYearClosing(m); break;
      // Returns directly because a break would leave only the switch; the flush comes first as
      // nothing more is drawn here.
      case ClosingNext::BackToMain: m.console.Flush(); return ClosingEnd::BackToMain;
      case ClosingNext::Exit: m.console.Flush(); return ClosingEnd::Exit;
    }
  }
}

ClosingNext ClosingMenu(Machine& m) {
  static const std::vector<std::string> kItems = {" MONATSABSCHLUSS    ", " JAHRESABSCHLUSS    ",
                                                  std::string(" ZURÜCK ZUM MENUE   "_cp)};
  const int choice = RunMenuBar(m.console, kItems, 6, 3, kEscapeIgnored);
  if (choice == 3) {
    SetColours(m.console, colours::Text);
    m.console.ClearScreen();
    m.system.RunProgram(ProgramName::Main);
    return ClosingNext::BackToMain;  // the main program could not be started
  }
  ClearMenuColumn(m.console);
  // Choices count from 1 in the order of kItems, and 3 was handled above. Whatever is not 1 starts
  // the year closing, so a further item needs its own test before this line.
  return choice == 1 ? ClosingNext::MonthClosing : ClosingNext::YearClosing;
}

std::optional<BookingMonth> SelectClosingMonth(Machine& m) { return SelectOpenBookingMonth(m); }

ClosingNext ShowClosingFailure(Machine& m, const FileError& error) {
  ShowWriteFailure(m.console, error);
  return ShowRestartNotice(m, kMonthNoticeLine);
}

ClosingNext ShowClosingReadFailure(Machine& m, const FileError& error) {
  ShowReadFailure(m.console, error);
  return ShowRestartNotice(m, kMonthNoticeLine);
}

ClosingNext RefuseUnreadable(Machine& m, const FileError& error) {
  ClearWorkArea(m.console);
  ShowReadFailure(m.console, error);
  return ClosingNext::Menu;
}

// Takes two keys to leave: one for this box, one for the restart notice that replaces it.
ClosingNext RefuseAmountBeyondLimit(Machine& m, Money limit) {
  Console& c = m.console;
  ClearWorkArea(c);
  SetColours(c, colours::Text);
  DrawFrame(c, 10, 24, 36, 4);
  SetColours(c, colours::Label);
  WriteAt(c, 11, 26, std::string("Betrag über "_cp) + PlainAmount(limit) + " DM:");
  WriteAt(c, 12, 26, "Abschluß nicht möglich."_cp);
  WriteAt(c, 14, 26, "Bitte Taste drücken ..."_cp);
  c.Beep();
  WaitForKey(c);
  return ShowRestartNotice(m, kMonthNoticeLine);
}

// The frame is 25 columns wide inside, so firstLine should be 25 characters long like the lines
// below it.
ClosingNext ShowRestartNotice(Machine& m, std::string_view firstLine) {
  Console& c = m.console;
  ClearWorkArea(c);
  SetColours(c, colours::Text);
  DrawFrame(c, 8, 23, 25, 5);
  WriteAt(c, 9, 24, firstLine);
  WriteAt(c, 10, 24, " muß das Programm neu    "_cp);
  WriteAt(c, 11, 24, " gestartet werden.       "_cp);
  WriteAt(c, 13, 24, " BITTE TASTE DRÜCKEN ... "_cp);
  // The wait must precede the clearing, or the notice would vanish unread.
  WaitForKey(c);
  SetColours(c, colours::Text);
  c.ClearScreen();
  return ClosingNext::Exit;
}

}  // namespace talkas
