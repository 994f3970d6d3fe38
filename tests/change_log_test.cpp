// The change log PROTOKOLL.LOG: what each action leaves in it, what it leaves out, what the check finds
// when the log has been tampered with, and the printed ÄNDERUNGSPROTOKOLL.
#include <gtest/gtest.h>
#include <nettle/sha2.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "closing/closing_program.h"
#include "datafiles/change_log.h"
#include "datafiles/file_hash.h"
#include "datafiles/write_batch.h"
#include "main/admin/new_start.h"
#include "main/bookings/booking_change.h"
#include "main/bookings/booking_entry.h"
#include "main/bookings/cash_deposit.h"
#include "main/command_line.h"
#include "main/reports/print_menu.h"
#include "support/booking_fixture.h"
#include "support/fault_injection.h"
#include "support/test_machine.h"
#include "support/writing_places.h"
#include "support/year_change_script.h"

namespace talkas::test {
namespace {

using Files = std::map<std::string, std::string>;

const std::string kLog(kChangeLogFileName);

// Booking 1 gets the amount 200.00 and the expense account BUEROBEDARF.
void ChangeFirstBooking(TestMachine& t) {
  PressChangeOfTheFirstJanuaryBooking(t);
  RunUntilKeysRunOut([&] { ChangeBooking(t); });
}

void Deposit(TestMachine& t, std::string_view pfennigs) {
  PressNeutralKeys(t, {.amount = std::string(pfennigs)});
  EXPECT_EQ(DepositCash(t), Next::MainMenu);
}

// The entry turns the books before into the books after, and each of its writes names the bytes its
// file held at that moment.
void ExpectEntryTurns(const Files& before, const Files& after, const ChangeLogEntry& entry) {
  Files files = before;
  for (const auto& w : entry.writes) {
    SCOPED_TRACE(w.file + " at " + std::to_string(w.offset));
    std::string& bytes = files[w.file];
    switch (w.kind) {
      case OperationKind::Write: {
        const auto offset = static_cast<std::size_t>(w.offset);
        EXPECT_EQ(w.before, offset < bytes.size() ? bytes.substr(offset, w.after.size()) : "");
        if (bytes.size() < offset + w.after.size()) bytes.resize(offset + w.after.size(), '\0');
        bytes.replace(offset, w.after.size(), w.after);
        break;
      }
      case OperationKind::Cut:
        EXPECT_EQ(w.before, bytes.substr(static_cast<std::size_t>(w.offset)));
        bytes.resize(static_cast<std::size_t>(w.offset));
        break;
      case OperationKind::Remove:
        // A removal whose bytes the year archive keeps names their length and hash instead.
        if (w.beforeHash.empty()) {
          EXPECT_EQ(w.before, bytes);
        } else {
          EXPECT_EQ(w.offset, static_cast<std::int64_t>(bytes.size()));
          EXPECT_EQ(w.beforeHash, HashHex(Sha256Of(bytes)));
        }
        files.erase(w.file);
        break;
    }
  }
  EXPECT_EQ(files, after);
}

ChangeLogCheck WholeLog(const TestMachine& t) {
  ChangeLogCheck check = CheckChangeLog(t.data);
  EXPECT_TRUE(check.whole) << check.reason;
  return check;
}

TEST(ChangeLog, AChangeLogsTheExactOldAndNewBytesOfEachFile) {
  TestMachine t;
  WriteTwoJanuaryBookings(t);
  const Files before = t.Books();
  ChangeFirstBooking(t);
  const Files after = t.Books();
  ASSERT_NE(before, after);

  // The books had no log: it begins with their baseline, then the change.
  const ChangeLogCheck log = WholeLog(t);
  ASSERT_EQ(log.entries.size(), 2u);
  const ChangeLogEntry& baseline = log.entries[0];
  EXPECT_EQ(baseline.number, 1);
  EXPECT_EQ(baseline.action, kBaselineAction);
  EXPECT_EQ(baseline.previous, kChainStart);
  ExpectEntryTurns({}, before, baseline);
  EXPECT_TRUE(log.baseline);
  EXPECT_EQ(log.baselineDate, "2026-12-22");
  const ChangeLogEntry& entry = log.entries[1];
  EXPECT_EQ(entry.number, 2);
  EXPECT_EQ(entry.action, Cp("BUCHUNG ÄNDERN"));
  EXPECT_EQ(entry.date, "2026-12-22");
  EXPECT_EQ(entry.time, "09:15:00");
  EXPECT_EQ(entry.previous, baseline.seal);
  ExpectEntryTurns(before, after, entry);
  // The booking's original record stays readable in the log, beside the changed one.
  const auto booking = std::find_if(entry.writes.begin(), entry.writes.end(),
                                    [](const ChangeLogWrite& w) { return w.file == "BUCHJAN.DAT"; });
  ASSERT_NE(booking, entry.writes.end());
  EXPECT_EQ(booking->offset, 129);
  EXPECT_EQ(booking->before, BookingBytes(kJanuaryIncome));
  EXPECT_EQ(booking->after, after.at("BUCHJAN.DAT").substr(129, 129));
  EXPECT_NE(booking->after, booking->before);
}

TEST(ChangeLog, ADepositLogsTheAdministrationRecordAndItsBooking) {
  TestMachine t;
  WriteTwoJanuaryBookings(t);
  const Files before = t.Books();
  Deposit(t, "5000");
  const ChangeLogCheck log = WholeLog(t);
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[1].action, "KASSE NEUTRAL EINZAHLUNG");
  const FixtureBooking deposit{" JANUAR   ", " 7", "030192", "EINZAHLUNG", " 0", "EINZAHLU", " 0", " 50",
                               " 0",         " 50", "BANK", " 3", ""};
  const std::vector<ChangeLogWrite> expected{
      {OperationKind::Write, "VERW.DAT", 0, AdminBytes(" 2", " 505").substr(0, 16),
       AdminBytes(" 3", " 555").substr(0, 16)},
      {OperationKind::Write, "BUCHJAN.DAT", 0, BookingHeaderBytes(" 2"), BookingHeaderBytes(" 3")},
      {OperationKind::Write, "BUCHJAN.DAT", 3 * 129, "", BookingBytes(deposit)}};
  EXPECT_EQ(log.entries[1].writes, expected);
  ExpectEntryTurns(before, t.Books(), log.entries[1]);
}

TEST(ChangeLog, WhatIsNotWrittenIsNotLogged) {
  {
    SCOPED_TRACE("a declined change");
    TestMachine t;
    WriteTwoJanuaryBookings(t);
    ChooseMenuItem(t, 1);  // January
    ChooseMenuItem(t, 1);  // BUCHUNGSNUMMER
    t.console.Type("1");
    t.console.Press({keys::Return, "n"});
    EXPECT_EQ(ChangeBooking(t), Next::MainMenu);
    EXPECT_FALSE(t.Exists(kLog));
  }
  {
    SCOPED_TRACE("a booking refused for want of cash");
    TestMachine t;
    WriteTwoJanuaryBookings(t);
    t.console.Press(keys::Return);  // January
    PressBookingKeys(t, {.accountDowns = 1, .amount = "100000"});  // 1000.00 DM out of 505.00
    t.console.Press("j");
    RunUntilKeysRunOut([&] { EnterBooking(t); });
    EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 2", " 505"));
    EXPECT_FALSE(t.Exists(kLog));
  }
}

TEST(ChangeLog, AnActionWhoseBatchFailsLeavesNoEntry) {
  using Kind = FileCall::Kind;
  struct Case {
    const char* name;
    Kind kind;
    std::string_view file;
  };
  // The disk fails at one step; the put-back that follows takes the whole batch back.
  const Case cases[] = {{"the write of VERW.DAT", Kind::Write, "VERW.DAT"},
                        {"the write of the entry", Kind::Write, kChangeLogFileName},
                        {"the sync of the entry", Kind::Sync, kChangeLogFileName}};
  for (const Case& c : cases) {
    for (bool earlierEntry : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (earlierEntry ? " after one entry" : " as the first entry"));
      TestMachine t;
      WriteTwoJanuaryBookings(t);
      if (earlierEntry) Deposit(t, "100");
      const Files before = t.Snapshot();
      int failed = 0;
      PressNeutralKeys(t, {.amount = "5000"});
      {
        FaultInjection disk(t.Dir(), [&](const FileCall& call) {
          const bool fails = failed == 0 && call.kind == c.kind && call.file == c.file;
          failed += fails;
          return fails ? Fault{ENOSPC, call.bytes / 2} : Fault{};
        });
        RunUntilKeysRunOut([&] { DepositCash(t); });
      }
      EXPECT_EQ(failed, 1);
      EXPECT_EQ(t.console.Line(12, 12, 36), "Die Eingabe wurde nicht gespeichert.");
      EXPECT_EQ(t.Snapshot(), before);
      if (earlierEntry) EXPECT_EQ(WholeLog(t).entries.size(), 2u);
      else EXPECT_FALSE(t.Exists(kLog));  // nor its baseline
    }
  }
}

// The books' baseline and three deposits: four entries.
std::string ThreeEntries(TestMachine& t) {
  WriteTwoJanuaryBookings(t);
  for (const char* pfennigs : {"100", "200", "300"}) Deposit(t, pfennigs);
  return t.ReadFile(kLog);
}

std::size_t EntryStart(const std::string& log, int number) {
  return log.find("EINTRAG 0000000" + std::to_string(number) + "\n");
}

// Where entry n holds the first changed byte of VERW.DAT before its write: past the block's line, the
// file's name (tag, length, 8 letters) and the write's head (tag, offset, lengths after and before,
// number of ranges, the first range's gap and length, one byte each).
std::size_t FirstByteBefore(const std::string& log, int n) {
  const std::size_t block = log.find("\nDATEN ", EntryStart(log, n));
  return log.find('\n', block + 1) + 1 + 10 + 7;
}

// Entry n with its time or action changed and sealed anew, as someone who knows the format would.
std::string Resealed(const std::string& log, int n, void (*change)(ChangeLogEntry&)) {
  ChangeLogEntry entry = CheckChangeLogBytes(log).entries[static_cast<std::size_t>(n - 1)];
  change(entry);
  return log.substr(0, EntryStart(log, n)) + EncodeChangeLogEntry(entry) + log.substr(EntryStart(log, n + 1));
}

// The report printed from the menu, its range left empty.
std::string PrintedReport(TestMachine& t) {
  ChooseMenuItem(t, 6);  // ÄNDERUNGSPROTOKOLL
  t.console.Press({keys::Return, keys::Return, "j"});
  EXPECT_EQ(PrintMenu(t), Next::MainMenu);
  EXPECT_EQ(t.printed.runs.size(), 1u);
  return t.printed.runs.empty() ? std::string() : t.printed.runs.back().bytes;
}

// The completeness check: the log (baseline and three deposits) tampered with, or the data files
// changed beside it. Each case names the first broken position and what the check says about it.
TEST(ChangeLog, TheCheckFindsEveryChangeOfTheLogOrOfTheFilesBesideIt) {
  struct Case {
    const char* name;
    // Changes the books or the log; gives the log to write back, or none to delete it.
    std::function<std::optional<std::string>(TestMachine&, std::string)> tamper;
    int firstBroken;  // 0: whole
    std::string says;
  };
  const Case cases[] = {
      {"untouched", [](TestMachine&, std::string log) { return log; }, 0, ""},
      {"one byte of the third entry's bytes before",
       [](TestMachine&, std::string log) {
         const auto at = FirstByteBefore(log, 3);
         log[at] = log[at] == '3' ? '4' : '3';
         return log;
       },
       3, "Siegel passt nicht"},
      {"the third entry's time changed and sealed anew",
       [](TestMachine&, std::string log) { return Resealed(log, 3, [](ChangeLogEntry& e) { e.time = "23:59:59"; }); },
       4, Cp("Kette unterbrochen: Vorgänger passt nicht")},
      {"the second entry's action changed and sealed anew",
       [](TestMachine&, std::string log) { return Resealed(log, 2, [](ChangeLogEntry& e) { e.action = "X"; }); },
       3, Cp("Kette unterbrochen: Vorgänger passt nicht")},
      {"the last entry cut off",
       [](TestMachine&, std::string log) { return log.substr(0, EntryStart(log, 4)); },
       4, "BUCHJAN.DAT Satz 1 nicht wie nach Eintrag 3"},
      {"half of the last entry cut off",
       [](TestMachine&, std::string log) { return log.substr(0, EntryStart(log, 4) + 60); },
       4, Cp("unvollständig oder unlesbar")},
      {"the third and fourth entry swapped",
       [](TestMachine&, std::string log) {
         const auto third = EntryStart(log, 3), fourth = EntryStart(log, 4);
         return log.substr(0, third) + log.substr(fourth) + log.substr(third, fourth - third);
       },
       3, "steht als Eintrag 4 an dieser Stelle"},
      {"the third entry removed",
       [](TestMachine&, std::string log) { return log.substr(0, EntryStart(log, 3)) + log.substr(EntryStart(log, 4)); },
       3, "steht als Eintrag 4 an dieser Stelle"},
      {"the baseline removed",
       [](TestMachine&, std::string log) { return log.substr(EntryStart(log, 2)); },
       1, "steht als Eintrag 2 an dieser Stelle"},
      {"the log deleted",
       [](TestMachine&, std::string) { return std::optional<std::string>(); },
       1, "PROTOKOLL.LOG fehlt, die Datendateien sind aber da"},
      {"a data file changed outside the program",
       [](TestMachine& t, std::string log) {
         t.WriteFile("VERW.DAT", AdminBytes(" 2", " 999"));
         return log;
       },
       5, "VERW.DAT Satz 1 nicht wie nach Eintrag 4"},
      {"a record appended outside the program",
       [](TestMachine& t, std::string log) {
         t.WriteFile("BUCHJAN.DAT", t.ReadFile("BUCHJAN.DAT") + BookingBytes(kJanuaryIncome));
         return log;
       },
       5, "BUCHJAN.DAT Satz 7 steht nicht im Protokoll"},
      {"a data file cut short outside the program",
       [](TestMachine& t, std::string log) {
         t.WriteFile("BUCHJAN.DAT", t.ReadFile("BUCHJAN.DAT").substr(0, 2 * 129 + 5));
         return log;
       },
       5, Cp("BUCHJAN.DAT kürzer als nach Eintrag 4: Satz 3 fehlt")},
      {"a data file deleted outside the program",
       [](TestMachine& t, std::string log) {
         std::filesystem::remove(t.data.PathOf("KONTO.DAT"));
         return log;
       },
       5, "KONTO.DAT fehlt, vorhanden nach Eintrag 1"},
      {"a data file made outside the program",
       [](TestMachine& t, std::string log) {
         t.WriteFile("NEU.DAT", "X");
         return log;
       },
       5, "NEU.DAT steht nicht im Protokoll"},
      {"a file the log removed made again",
       [](TestMachine& t, std::string) {
         WriteBatch batch(t.data, t.system, "ENTFERNEN");
         batch.RemoveFile("TEXTE.DAT");
         EXPECT_FALSE(batch.Apply());
         t.WriteFile("TEXTE.DAT", "----------");
         return std::optional<std::string>(t.ReadFile(kLog));
       },
       6, "TEXTE.DAT wieder vorhanden, entfernt nach Eintrag 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    const std::optional<std::string> tampered = c.tamper(t, ThreeEntries(t));
    if (tampered) t.WriteFile(kLog, *tampered);
    else std::filesystem::remove(t.data.PathOf(kLog));
    const ChangeLogCheck check = CheckChangeLog(t.data);
    EXPECT_EQ(check.whole, c.firstBroken == 0) << check.reason;
    EXPECT_EQ(check.firstBroken, c.firstBroken) << check.reason;
    EXPECT_NE(check.reason.find(c.says), std::string::npos) << check.reason;

    const std::string report = PrintedReport(t);
    const std::string rule(80, '=');
    EXPECT_TRUE(report.ends_with(rule + "\r\n" + RunFoot(t)));
    if (c.firstBroken == 0) continue;
    const int sound = c.firstBroken - 1;
    const std::string damage = Cp("PROTOKOLL BESCHÄDIGT ab Eintrag ") + std::to_string(c.firstBroken) + " (" +
                               std::to_string(sound) + (sound == 1 ? " Eintrag" : Cp(" Einträge")) +
                               Cp(" davor unverändert)\r\n");
    EXPECT_EQ(report.substr(0, 164), rule + "\r\n=" + std::string(20, ' ') + Cp("PROTOKOLL BESCHÄDIGT") +
                                         std::string(38, ' ') + "=\r\n");
    // The result at the head of the report and again at its end.
    EXPECT_NE(report.find("\r\n\r\n" + damage), std::string::npos);
    EXPECT_NE(report.find(damage), report.rfind(damage));
    if (tampered) {
      EXPECT_GT(report.rfind(damage), report.rfind("EINTRAG "));
    }
    // Nothing was repaired.
    if (tampered) EXPECT_EQ(t.ReadFile(kLog), *tampered);
    else EXPECT_FALSE(t.Exists(kLog));
  }
}

// One damaged entry in the middle: the report lists every entry, the damaged one marked where it
// stands and those after it in full.
TEST(ChangeLogReport, ALogWithOneDamagedEntryInTheMiddleListsTheEntriesAfterIt) {
  TestMachine t;
  std::string log = ThreeEntries(t);
  const auto at = FirstByteBefore(log, 3);
  log[at] = log[at] == '3' ? '4' : '3';
  t.WriteFile(kLog, log);
  const std::string report = PrintedReport(t);
  const std::size_t third = report.find(Cp("EINTRAG      3  22.12.2026  09:15:00  KASSE NEUTRAL EINZAHLUNG\r\n"
                                            "  *** Inhalt verändert: Siegel passt nicht\r\n  VERW.DAT"));
  ASSERT_NE(third, std::string::npos) << report;
  const std::size_t fourth = report.find("EINTRAG      4  22.12.2026  09:15:00  KASSE NEUTRAL EINZAHLUNG\r\n"
                                         "  VERW.DAT  " + Cp("GEÄNDERT") + "\r\n");
  EXPECT_NE(fourth, std::string::npos) << report;
  EXPECT_GT(fourth, third);
  EXPECT_EQ(report.find("*** ", fourth), std::string::npos);  // the entries after it are sound
  EXPECT_NE(report.find("EINTRAG      1  22.12.2026  09:15:00  AUSGANGSSTAND\r\n  BUCHJAN.DAT  STAND MIT 387 BYTES\r\n"),
            std::string::npos);
}

TEST(ChangeLog, TheLogSurvivesTheNewStartWhichIsAnEntryOfItsOwn) {
  TestMachine t;
  WriteTwoJanuaryBookings(t);
  Deposit(t, "100");
  const Files before = t.Books();
  t.console.Type("KOBALT");
  for (const char* line : {"250", "92"}) {
    t.console.Type(line);
    t.console.Press({keys::Return, "j"});
  }
  t.console.Press("n");  // no company data
  t.console.Type("9");
  t.console.Press(keys::Return);
  EXPECT_EQ(RunNewStart(t), Next::MainMenu);
  ASSERT_FALSE(t.Exists("BUCHJAN.DAT"));

  const ChangeLogCheck log = WholeLog(t);
  ASSERT_EQ(log.entries.size(), 3u);
  EXPECT_EQ(log.entries[0].action, kBaselineAction);
  EXPECT_EQ(log.entries[1].action, "KASSE NEUTRAL EINZAHLUNG");
  EXPECT_EQ(log.entries[2].action, "NEUSTART");
  EXPECT_EQ(log.entries[2].previous, log.entries[1].seal);
  // Every old file's bytes are in the entry of the removal.
  ExpectEntryTurns(before, t.Books(), log.entries[2]);
  const auto removedBookings = std::find_if(log.entries[2].writes.begin(), log.entries[2].writes.end(), [](const auto& w) {
    return w.kind == OperationKind::Remove && w.file == "BUCHJAN.DAT";
  });
  ASSERT_NE(removedBookings, log.entries[2].writes.end());
  EXPECT_EQ(removedBookings->before, before.at("BUCHJAN.DAT"));
}

// The fixture journal: a deposit (booking 3), the change of booking 1, a new booking, each entry made by the
// program from the keys, printed with the company header.
TEST(ChangeLogReport, TheFixtureJournalPrintedByteForByte) {
  TestMachine t;
  WriteTwoJanuaryBookings(t);
  t.WriteFile("FIRMA.DAT", Field("MUSTER", 20) + Field("GMBH", 20) + Field("KIOSK", 20) + Field("HAUPTSTR. 1", 20) +
                               Field("12345 MUSTERSTADT", 20) + std::string(100, ' '));
  Deposit(t, "5000");
  ChangeFirstBooking(t);
  t.console.Press(keys::Return);  // January
  PressBookingKeys(t, {.accountDowns = 0, .receipt = "14", .date = "070192", .newComment = "bar", .amount = "2500"});
  t.console.Press({"j", "n"});
  EXPECT_EQ(EnterBooking(t), Next::BookingMenu);

  const std::string rule(80, '=');
  const std::string b = std::string(20, ' ');
  const std::vector<std::string> expected = {
      rule,
      "=" + std::string(78, ' ') + "=",
      "=" + b + Cp("ÄNDERUNGSPROTOKOLL") + std::string(40, ' ') + "=",
      rule,
      Field("MUSTER", 20) + Field("GMBH", 20) + Field("KIOSK", 20),
      Field("HAUPTSTR. 1", 20) + Field("12345 MUSTERSTADT", 20),
      rule,
      "",
      Cp("Protokoll vollständig und unverändert (4 Einträge)"),
      "Die Kette beginnt mit einem Ausgangsstand vom 22.12.2026 09:15:00.",
      "",
      // The books had no log: their baseline comes first, each file with its size.
      "EINTRAG      1  22.12.2026  09:15:00  AUSGANGSSTAND",
      "  BUCHJAN.DAT  STAND MIT " + std::to_string(3 * 129) + " BYTES",
      "  FIRMA.DAT  STAND MIT 200 BYTES",
      "  KONTO.DAT  STAND MIT " + std::to_string(3 * 49) + " BYTES",
      "  MONAT.DAT  STAND MIT " + std::to_string(12 * 25) + " BYTES",
      "  MWST.DAT  STAND MIT " + std::to_string(3 * 8) + " BYTES",
      "  TEXTE.DAT  STAND MIT " + std::to_string(2 * 30) + " BYTES",
      "  VERW.DAT  STAND MIT 19 BYTES",
      "",
      "EINTRAG      2  22.12.2026  09:15:00  KASSE NEUTRAL EINZAHLUNG",
      "  VERW.DAT  " + Cp("GEÄNDERT"),
      "    LETZTE BUCHUNG  2                     -> 3",
      "    KASSENSTAND     505.00 DM             -> 555.00 DM",
      "  BUCHJAN.DAT  SATZ 1 " + Cp("GEÄNDERT"),
      "  BUCHJAN.DAT  BUCHUNG NR. 3 NEU",
      "    BUCHUNGSNUMMER  3",
      "    BELEGNUMMER     7",
      "    BELEGDATUM      030192",
      "    KONTO           EINZAHLUNG",
      "    BETRAG          50.00 DM",
      "    KOMMENTAR       BANK",
      "",
      Cp("EINTRAG      3  22.12.2026  09:15:00  BUCHUNG ÄNDERN"),
      "  VERW.DAT  " + Cp("GEÄNDERT"),
      "    KASSENSTAND     555.00 DM             -> 240.00 DM",
      "  KONTO.DAT  SATZ 2 " + Cp("GEÄNDERT"),
      "  KONTO.DAT  SATZ 3 " + Cp("GEÄNDERT"),
      "  MONAT.DAT  SATZ 1 " + Cp("GEÄNDERT"),
      "  BUCHJAN.DAT  BUCHUNG NR. 1 " + Cp("GEÄNDERT"),
      "    KONTO           WARENVERKAUF          -> BUEROBEDARF",
      "    BETRAG          115.00 DM             -> 200.00 DM",
      "",
      "EINTRAG      4  22.12.2026  09:15:00  BUCHUNG",
      "  VERW.DAT  " + Cp("GEÄNDERT"),
      "    LETZTE BUCHUNG  3                     -> 4",
      "    KASSENSTAND     240.00 DM             -> 265.00 DM",
      "  KONTO.DAT  SATZ 2 " + Cp("GEÄNDERT"),
      "  MONAT.DAT  SATZ 1 " + Cp("GEÄNDERT"),
      "  BUCHJAN.DAT  SATZ 1 " + Cp("GEÄNDERT"),
      "  BUCHJAN.DAT  BUCHUNG NR. 4 NEU",
      "    BUCHUNGSNUMMER  4",
      "    BELEGNUMMER     14",
      "    BELEGDATUM      070192",
      "    KONTO           WARENVERKAUF",
      "    BETRAG          25.00 DM",
      "    KOMMENTAR       BAR",
      "",
      Cp("Protokoll vollständig und unverändert (4 Einträge)"),
      "Die Kette beginnt mit einem Ausgangsstand vom 22.12.2026 09:15:00.",
      rule,
  };
  std::string bytes;
  for (const auto& line : expected) bytes += line + "\r\n";
  EXPECT_EQ(PrintedReport(t), bytes + RunFoot(t));
  EXPECT_EQ(t.printed.runs.back().reportName, "AENDERUNGSPROTOKOLL");
}

TEST(ChangeLogReport, TheDateRangeChoosesTheEntriesAndTheCheckCoversTheWholeLog) {
  struct Case {
    const char* from;
    const char* to;
    const char* title;
    bool entryShown;
  };
  const Case cases[] = {
      {"221226", "221226", "VOM 22.12.2026 BIS 22.12.2026", true},
      {"011226", "311226", "VOM 01.12.2026 BIS 31.12.2026", true},  // the last day of a month
      {"231226", "", "VOM 23.12.2026", false},
      {"", "211226", "BIS 21.12.2026", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "-" + c.to);
    TestMachine t;
    WriteTwoJanuaryBookings(t);
    Deposit(t, "100");
    ChooseMenuItem(t, 6);
    t.console.Type("310299");  // no such day: asked again
    t.console.Press(keys::Return);
    t.console.Type(c.from);
    t.console.Press(keys::Return);
    t.console.Type(c.to);
    t.console.Press({keys::Return, "j"});
    EXPECT_EQ(PrintMenu(t), Next::MainMenu);
    ASSERT_EQ(t.printed.runs.size(), 1u);
    const std::string& report = t.printed.runs[0].bytes;
    const std::string title = Cp("ÄNDERUNGSPROTOKOLL ") + c.title;
    EXPECT_NE(report.find("=" + std::string(20, ' ') + title + std::string(58 - title.size(), ' ') + "=\r\n"),
              std::string::npos);
    EXPECT_NE(report.find(Cp("Protokoll vollständig und unverändert (2 Einträge)")), std::string::npos);
    EXPECT_EQ(report.find("EINTRAG      2") != std::string::npos, c.entryShown);
  }
}

std::string HexText(std::string_view bytes) {
  if (bytes.empty()) return "-";
  std::string hex;
  char pair[3];
  for (unsigned char ch : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", ch);
    hex += pair;
  }
  return hex;
}

std::string WordOf(std::string_view text) {
  std::string word;
  char code[4];
  for (unsigned char ch : text) {
    if (ch <= ' ' || ch == '%' || ch == 127) {
      std::snprintf(code, sizeof code, "%%%02x", ch);
      word += code;
    } else {
      word += static_cast<char>(ch);
    }
  }
  return word;
}

// The entries as logs were written before the compact form: one text line per operation with its
// bytes in hexadecimal, each entry sealed with the SHA-256 of its lines and chained to the one before.
std::string TextFormLog(const std::vector<ChangeLogEntry>& entries) {
  std::string log, previous(kChainStart);
  for (const ChangeLogEntry& e : entries) {
    char number[16];
    std::snprintf(number, sizeof number, "%08d", e.number);
    std::string text = "EINTRAG " + std::string(number) + "\nZEIT " + e.date + " " + e.time + "\nAKTION " +
                       WordOf(e.action) + "\nVORHER " + previous + "\n";
    for (const ChangeLogWrite& w : e.writes) {
      switch (w.kind) {
        case OperationKind::Write:
          text += "SCHREIBEN " + w.file + " " + std::to_string(w.offset) + " " + HexText(w.before) + " " + HexText(w.after) + "\n";
          break;
        case OperationKind::Cut: text += "KUERZEN " + w.file + " " + std::to_string(w.offset) + " " + HexText(w.before) + "\n"; break;
        case OperationKind::Remove:
          // A removal by length and hash has one text form only.
          text += w.beforeHash.empty() ? "ENTFERNEN " + w.file + " " + HexText(w.before) + "\n"
                                       : "ENTFERNT " + w.file + " " + std::to_string(w.offset) + " " + w.beforeHash + " " +
                                             (w.keptIn.empty() ? "-" : w.keptIn) + "\n";
          break;
      }
    }
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, SHA256_DIGEST_SIZE, digest);
    previous = HexText(std::string_view(reinterpret_cast<const char*>(digest), SHA256_DIGEST_SIZE));
    log += text + "SIEGEL " + number + " " + previous + "\n";
  }
  return log;
}

// The bytes an entry's writes and cuts changed (a removal stands as a line of its own), and the bytes
// of its binary blocks in the log.
std::size_t ChangedBytes(const ChangeLogEntry& entry) {
  std::size_t changed = 0;
  for (const ChangeLogWrite& w : entry.writes) {
    if (w.kind == OperationKind::Cut) changed += w.before.size();
    if (w.kind != OperationKind::Write) continue;
    for (std::size_t i = 0; i < w.before.size(); ++i) changed += w.before[i] != w.after[i];
    changed += w.after.size() - w.before.size();
  }
  return changed;
}

std::size_t BlockBytes(const std::string& log, int number) {
  std::size_t total = 0;
  std::size_t at = log.find("\nVORHER ", EntryStart(log, number)) + 1;
  for (at = log.find('\n', at) + 1; log.compare(at, 7, "SIEGEL ") != 0; at = log.find('\n', at) + 1) {
    if (log.compare(at, 6, "DATEN ") != 0) continue;
    const std::size_t line = log.find('\n', at);
    const std::size_t length = std::stoul(log.substr(at + 6, line - at - 6));
    total += length;
    at = line + length;
  }
  return total;
}

// Each kind of action's entry, read back from the compact form, holds the bytes before and after of
// every write as the action saw them; the same entries in the text form of older logs check and
// print the same.
TEST(ChangeLog, EveryActionReadsBackIntoTheBytesItWroteInTheCompactAsInTheTextForm) {
  struct Case {
    const char* name;
    void (*books)(TestMachine&);  // the two bookings of January, or more
    void (*keys)(TestMachine&);   // up to the action's last confirmation
    void (*run)(Machine&);
  };
  const Case cases[] = {
      {"booking", [](TestMachine& t) { WriteTwoJanuaryBookings(t); },
       [](TestMachine& t) {
         t.console.Press(keys::Return);  // January
         PressBookingKeys(t, {.accountDowns = 1, .amount = "2500"});
         t.console.Press({"j", "n"});
       },
       [](Machine& m) { EnterBooking(m); }},
      {"change", [](TestMachine& t) { WriteTwoJanuaryBookings(t); }, PressChangeOfTheFirstJanuaryBooking, [](Machine& m) { ChangeBooking(m); }},
      {"deposit", [](TestMachine& t) { WriteTwoJanuaryBookings(t); }, [](TestMachine& t) { PressNeutralKeys(t, {.amount = "5000"}); },
       [](Machine& m) { DepositCash(m); }},
      {"month closing", [](TestMachine& t) { WriteTwoJanuaryBookings(t); },
       [](TestMachine& t) {
         t.console.Press({keys::Return, "j"});  // January, Sind Sie sicher
         t.console.Press({"x", "x"});           // the two screens of totals
       },
       [](Machine& m) { RunMonthClosing(m); }},
      {"new start", [](TestMachine& t) { WriteTwoJanuaryBookings(t); },
       [](TestMachine& t) {
         t.console.Type("KOBALT");
         t.console.Type("123456");
         t.console.Press({keys::Return, "j"});
         t.console.Type("93");
         t.console.Press({keys::Return, "j"});
       },
       [](Machine& m) { NewStart(m); }},
      {"year closing",
       [](TestMachine& t) {
         WriteClosedYearOfTwoBookings(t);
       },
       [](TestMachine& t) {
         EXPECT_EQ(RunYearChangeScript(t.Dir()), 0);
         t.console.Press("j");  // Sind Sie sicher
         t.console.Type("93");
         t.console.Press({keys::Return, "j"});
         t.console.Press({"n", "j"});  // the first account dropped, the second kept
       },
       [](Machine& m) { RunYearClosing(m); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    c.books(t);
    // An entry before the action's: the action's entry follows a sound one, not the baseline alone.
    {
      WriteBatch batch(t.data, t.system, "FIRMENDATEN");
      batch.WriteRecord("FIRMA.DAT", 200, 1, "MUSTER");
      ASSERT_FALSE(batch.Apply());
    }
    c.keys(t);
    const Files before = t.Books();
    RunUntilKeysRunOut([&] { c.run(t); });
    const Files after = t.Books();
    ASSERT_NE(before, after);
    const ChangeLogCheck compact = WholeLog(t);
    ASSERT_EQ(compact.entries.size(), 3u);
    const ChangeLogEntry& entry = compact.entries[2];
    ExpectEntryTurns(before, after, entry);
    // The compact form costs at most two bytes for each changed byte, and for each operation its
    // file's name and a few bytes.
    const std::string log = t.ReadFile(kLog);
    std::size_t heads = 0;
    for (const auto& w : entry.writes) heads += w.file.size() + 16;
    EXPECT_LE(BlockBytes(log, 3), 2 * ChangedBytes(entry) + heads);

    t.printed.runs.clear();
    const std::string printed = PrintedReport(t);
    ASSERT_TRUE(printed.ends_with(RunFoot(t)));
    t.WriteFile(kLog, TextFormLog(compact.entries));
    const ChangeLogCheck text = WholeLog(t);
    ASSERT_EQ(text.entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(text.entries[i].writes, compact.entries[i].writes) << i;
    t.printed.runs.clear();
    EXPECT_EQ(PrintedReport(t), printed.substr(0, printed.size() - RunFoot(t).size()) + RunFoot(t));
  }
}

// A large file of a baseline stands in it by its length and hash: the check proves it against the
// file, reads the later writes into it back whole, and finds a byte changed where no entry wrote.
TEST(ChangeLog, ALargeFileOfTheBaselineIsProvenByItsHash) {
  struct Case {
    const char* name;
    std::size_t at;  // the byte of BUCHJAN.DAT changed after the deposit; 0: none
    std::string says;
  };
  const std::size_t appended = 601 * 129;
  const Case cases[] = {
      {"untouched", 0, ""},
      {"a byte no entry wrote", 300 * 129 + 40, "BUCHJAN.DAT nicht wie nach Eintrag 2"},
      {"a byte of the deposit's record", appended + 40, "BUCHJAN.DAT Satz 602 nicht wie nach Eintrag 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    WriteTwoJanuaryBookings(t);
    std::string bookings = BookingHeaderBytes(" 600");
    for (int i = 0; i < 600; ++i) bookings += BookingBytes(kJanuaryIncome);
    ASSERT_GT(bookings.size(), kBaselineBytesUpTo);
    t.WriteFile("BUCHJAN.DAT", bookings);
    const Files before = t.Books();
    Deposit(t, "5000");
    EXPECT_LT(t.ReadFile(kLog).size(), 4096u);  // the file's bytes are not in the log
    if (c.at) {
      std::string changed = t.ReadFile("BUCHJAN.DAT");
      changed[c.at] = changed[c.at] == '9' ? '8' : '9';
      t.WriteFile("BUCHJAN.DAT", changed);
    }
    const ChangeLogCheck check = CheckChangeLog(t.data);
    if (!c.at) {
      ASSERT_TRUE(check.whole) << check.reason;
      const auto& base = check.entries[0].writes;
      const auto file = std::find_if(base.begin(), base.end(), [](const auto& w) { return w.file == "BUCHJAN.DAT"; });
      ASSERT_NE(file, base.end());
      EXPECT_EQ(file->length, static_cast<std::int64_t>(bookings.size()));
      EXPECT_TRUE(file->after.empty());
      ExpectEntryTurns(before, t.Books(), check.entries[1]);
      EXPECT_NE(PrintedReport(t).find("  BUCHJAN.DAT  STAND MIT " + std::to_string(bookings.size()) + " BYTES\r\n"),
                std::string::npos);
      continue;
    }
    EXPECT_FALSE(check.whole);
    EXPECT_EQ(check.firstBroken, 3);
    EXPECT_EQ(check.differences, std::vector<std::string>{c.says});
  }
}

// talkas --protokoll-pruefen in the data directory: 0 and the count for a whole log, 1 and the first
// broken entry otherwise.
TEST(ChangeLogCommandLine, TheCheckSaysWholeOrTheFirstBrokenEntry) {
  TestMachine t;
  const std::string log = ThreeEntries(t);
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(t.Dir());
  auto check = [](std::string& out) {
    char program[] = "talkas", option[] = "--protokoll-pruefen";
    char* argv[] = {program, option, nullptr};
    testing::internal::CaptureStdout();
    const std::optional<int> status = HandleMainCommandLine(2, argv);
    out = testing::internal::GetCapturedStdout();
    return status.value_or(-1);
  };
  std::string out;
  EXPECT_EQ(check(out), 0);
  const std::string head = log.substr(log.size() - 65, 16);
  EXPECT_EQ(out, "Protokoll vollständig und unverändert (4 Einträge)\n"
                 "Die Kette beginnt mit einem Ausgangsstand vom 22.12.2026 09:15:00.\n"
                 "PROTOKOLL: 4 EINTRÄGE, KOPF " + head + "\n");
  t.WriteFile(kLog, log.substr(0, EntryStart(log, 4)));
  EXPECT_EQ(check(out), 1);
  EXPECT_TRUE(out.starts_with("PROTOKOLL BESCHÄDIGT ab Eintrag 4: BUCHJAN.DAT Satz 1 nicht wie nach Eintrag 3")) << out;
  EXPECT_TRUE(out.ends_with("PROTOKOLL: 3 EINTRÄGE, KOPF " + log.substr(EntryStart(log, 4) - 65, 16) + "\n")) << out;
  std::filesystem::remove(t.data.PathOf(kLog));
  EXPECT_EQ(check(out), 1);
  EXPECT_EQ(out, "PROTOKOLL BESCHÄDIGT ab Eintrag 1: PROTOKOLL.LOG fehlt, die Datendateien sind aber da\n"
                 "BUCHJAN.DAT steht nicht im Protokoll\nKONTO.DAT steht nicht im Protokoll\n"
                 "MONAT.DAT steht nicht im Protokoll\nMWST.DAT steht nicht im Protokoll\n"
                 "TEXTE.DAT steht nicht im Protokoll\nVERW.DAT steht nicht im Protokoll\n"
                 "PROTOKOLL: KEIN EINTRAG\n");
  // A directory without books and without a log is a whole, empty one.
  TestMachine empty;
  std::filesystem::current_path(empty.Dir());
  EXPECT_EQ(check(out), 0);
  EXPECT_EQ(out, "Protokoll vollständig und unverändert (0 Einträge)\nPROTOKOLL: KEIN EINTRAG\n");
  std::filesystem::current_path(old);
}

}  // namespace
}  // namespace talkas::test
