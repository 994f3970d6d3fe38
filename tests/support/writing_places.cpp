/*
 * Drives the programs to the places that write data files. WritingPlaces holds the keys for each
 * place; a test queues them with Press and only then calls RunProgram, which reads them from the
 * console. The other helpers write a closed year, run the new start to its end and call the main
 * program's command line in a test's directory.
 */
#include "support/writing_places.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "closing/closing_program.h"
#include "main/admin/new_start.h"
#include "main/command_line.h"
#include "main/main_program.h"
#include "support/booking_fixture.h"

namespace talkas::test {

std::vector<std::string> Down(int times, std::vector<std::string> then) {
  std::vector<std::string> out(static_cast<std::size_t>(times), keys::Down);
  out.insert(out.end(), then.begin(), then.end());
  return out;
}

// The counts of Down follow the order of the menus, so a menu item inserted above a place means
// one more Down here. KASSE NEUTRAL, for example, is Return into the first menu, four times Down,
// then Return.
const std::vector<WritingPlaceKeys>& WritingPlaces() {
  const std::string kDown = keys::Down;
  const std::string kReturn = keys::Return;
  const std::vector<std::string> admin = Down(5, {kReturn});
  // Takes the first list by value, so admin stays unchanged and can begin several entries.
  auto then = [](std::vector<std::string> first, const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
  };
  static const std::vector<WritingPlaceKeys> places = {
      {"BUCHUNG EINGEBEN", Program::Main, {kReturn, kReturn}},
      {"BUCHUNG ÄNDERN", Program::Main, {kReturn, kDown, kReturn}},
      {"KASSE NEUTRAL", Program::Main, then({kReturn}, Down(4, {kReturn}))},
      {"KASSENSTURZ", Program::Main, then({kReturn}, Down(5, {kReturn}))},
      {"KONTEN ANLEGEN", Program::Main, {kDown, kReturn, kReturn}},
      {"BUCHUNGSTEXTE ANLEGEN", Program::Main, then(admin, {kReturn, kReturn})},
      {"BUCHUNGSTEXTE ÄNDERN", Program::Main, then(admin, {kReturn, kDown, kReturn})},
      {"MEHRWERTSTEUER", Program::Main, then(admin, Down(1, {kReturn}))},
      {"NEUSTART", Program::Main, then(admin, Down(2, {kReturn}))},
      {"FIRMA ÄNDERN", Program::Main, then(admin, Down(3, {kReturn}))},
      {"MONATSABSCHLUSS", Program::Closing, {kReturn}},
      {"JAHRESABSCHLUSS", Program::Closing, {kDown, kReturn}},
  };
  return places;
}

// The figures belong together: income of 115 less expenses of 10 gives 105 as cash, as January's
// movement and as the second opening balance, and both counts of 2 match the two bookings.
void WriteClosedYear(const TestMachine& t, bool marked) {
  BookingFixture f;
  f.lastBookingNumber = " 2";
  f.cash = " 105";
  f.closedFlags.fill("1");
  f.movements[0] = " 105";
  f.accounts = {IncomeAccount15(" 115"), ExpenseAccount7(" 10")};
  f.WriteTo(t);
  t.WriteFile("BUCHJAN.DAT", BookingHeaderBytes(" 2") + BookingBytes(kJanuaryIncome) + BookingBytes(kJanuaryExpense));
  t.WriteFile("FIN.DAT", std::string(12 * 104, ' '));
  t.WriteFile("BESTAND.DAT", Field(" 0", 16) + Field(" 105", 16));
  if (marked) t.WriteFile("ARCHIV.TXT", "JAHR 1992\nABSCHLUSS 1993-01-04 10:00:00\n");
}

void RunProgram(TestMachine& t, Program program) {
  if (program == Program::Main)
    RunMainProgram(t);
  else
    RunClosingProgram(t);
}

void Press(TestMachine& t, Program program, const std::vector<std::string>& keys) {
  if (program == Program::Main) t.console.Press({keys::Return, keys::Return});
  for (const std::string& key : keys) t.console.Press(key);
}

// Follows only the two places that belong to the new start and returns the first other one without
// running it.
Next RunNewStart(Machine& m) {
  Next place = NewStart(m);
  while (place == Next::NewStartCompanyData || place == Next::NewStartVatRates) place = Dispatch(m, place);
  return place;
}

// The current directory belongs to the whole process, so it is put back before returning.
CommandLineRun RunMainCommandLineIn(const TestMachine& t, const std::string& option) {
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(t.Dir());
  std::string program = "talkas", typed = option;
  // Argument strings are writable in C, hence the local copies; the closing null is not part of
  // the count of 2.
  char* argv[] = {program.data(), typed.data(), nullptr};
  testing::internal::CaptureStderr();
  CommandLineRun run;
  run.status = HandleMainCommandLine(2, argv);
  run.said = testing::internal::GetCapturedStderr();
  std::filesystem::current_path(old);
  return run;
}

}  // namespace talkas::test
