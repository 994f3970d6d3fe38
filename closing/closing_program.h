// The closing program: its start, the closing menu, its month selection and the restart notice.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "datafiles/booking_month.h"
#include "datafiles/money.h"
#include "platform/platform.h"

namespace talkas {

enum class ClosingEnd {
  BackToMain,  // "ZURÜCK ZUM MENUE" after the hand-over: the main program runs in place of this one
  Exit,        // after a closing and its restart notice: back to the operating system
};

// Where the closing program goes next.
enum class ClosingNext { Menu, MonthClosing, YearClosing, BackToMain, Exit };

ClosingEnd RunClosingProgram(Machine& m);
ClosingNext ClosingMenu(Machine& m);

// The month closing's choice of the month: the month menu both programs share, which refuses a month
// already closed. nullopt for "ZURÜCK ZUM MENUE": the work area is cleared and the closing menu follows.
std::optional<BookingMonth> SelectClosingMonth(Machine& m);

inline constexpr std::string_view kMonthNoticeLine = " Nach dem Monatsabschluß "_cp;
inline constexpr std::string_view kYearNoticeLine = " Nach dem Jahresabschluß "_cp;
// Tells that the main program must be started again, waits for a key and clears the screen.
ClosingNext ShowRestartNotice(Machine& m, std::string_view firstLine);
// A file of a closing that could not be written: the failure shown, and the closing ends as every
// closing that has begun does, with the restart notice; what was not written stays as it was.
ClosingNext ShowClosingFailure(Machine& m, const FileError& error);
// The same for a file that could not be read once the closing has begun (the month's bookings).
ClosingNext ShowClosingReadFailure(Machine& m, const FileError& error);
// A file the closing needs cannot be read before it asks anything: said so, back to the closing menu.
ClosingNext RefuseUnreadable(Machine& m, const FileError& error);
// A figure of a closing too large for its field: the limit named, nothing written, the restart notice.
ClosingNext RefuseAmountBeyondLimit(Machine& m, Money limit);

// The two closings; each returns where to go next.
ClosingNext RunMonthClosing(Machine& m);
ClosingNext RunYearClosing(Machine& m);

}  // namespace talkas
