// A working day through the main program: four accounts created, twelve bookings over January and
// February, an expense refused by the cash rule, a cash deposit booked in February. Afterwards every
// file holds what the record layouts say, and the three running totals agree with what the booking
// files add up to.
#include <gtest/gtest.h>

#include <map>

#include "datafiles/booking_file.h"
#include "datafiles/number_text.h"
#include "main/main_program.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// The keys that differ from account to account in the creation dialog; the rest of the sequence is
// fixed.
struct NewAccount {
  const char* name;
  bool expense;
  // Steps down the VAT rate list, starting from its first entry: 0 gives 0 %, 1 gives 15 %, 2
  // gives 7 %. The account record holds this position plus one as its last field.
  int rateDowns;
  // Typed in Pfennig, so "10000" opens the account with 100 DM. Left empty, as for Porto, it
  // counts as zero.
  const char* balance;
};

// Only queues keys; nothing runs yet. The sequence must begin and end in the main menu with BUCHEN
// selected, because the next call starts with a single Down from there.
void CreateAccountFromMainMenu(TestMachine& t, const NewAccount& a) {
  t.console.Press({keys::Down, keys::Return});  // KONTENBEARBEITUNG
  t.console.Press(keys::Return);                // KONTEN ANLEGEN
  t.console.Type(a.name);
  t.console.Press({keys::Return, "j"});
  if (a.expense) t.console.Press(keys::Down);
  t.console.Press(keys::Return);
  t.console.Press(keys::Down, a.rateDowns);
  t.console.Press(keys::Return);
  t.console.Type(a.balance);
  t.console.Press({keys::Return, "j", "j"});
}

// Account list positions (Down presses) and the text list: 1 "----------", 2 "TAGESEINNAHME".
constexpr int kVerkauf = 0, kEinkauf = 1, kPorto = 2, kZinsen = 3;

TEST(WorkingDay, AccountsBookingsRefusalAndDeposit) {
  TestMachine t;
  BookingFixture f;
  f.cash = " 500";
  f.texts = {"----------", "TAGESEINNAHME"};
  f.WriteTo(t);

  t.console.Press({keys::Return, keys::Return});  // title screens
  CreateAccountFromMainMenu(t, {"Warenverkauf", false, 1, "0"});
  CreateAccountFromMainMenu(t, {"Wareneinkauf", true, 2, "10000"});
  CreateAccountFromMainMenu(t, {"Porto", true, 0, ""});
  CreateAccountFromMainMenu(t, {"Zinsen", false, 0, "0"});

  // Queues one booking: its dialog, "j" to store it, then the answer to whether another follows.
  // "j" stays in the same month, "n" goes back to the booking submenu, so the keys after an "n"
  // have to choose the month again.
  auto book = [&](const BookingKeys& k, const char* further) {
    PressBookingKeys(t, k);
    t.console.Press({"j", further});
  };
  t.console.Press({keys::Return, keys::Return, keys::Return});  // BUCHEN, BUCHUNG EINGEBEN, JANUAR
  book({kVerkauf, "1", "020192", 0, "tagesumsatz", "11500"}, "j");
  // The fourth value is a position in the text list: 1 stores "----------", while 0 leaves the
  // typed comment to be stored. 1000 Pfennig at 7 % included split into .65 VAT and 9.35 net.
  book({kEinkauf, "A12", "030192", 1, "", "1000"}, "j");  // the letter is not taken
  book({kPorto, "007", "1.1.92", 0, "briefmarken", "550"}, "j");
  book({kVerkauf, "12B", "310192", 2, "", "100"}, "j");
  book({kZinsen, "999999", "0101", 0, "zins", "1.5"}, "j");  // a typed point: 2 Pfennig
  book({kEinkauf, "5", "150192", 0, "waren", "5350"}, "n");
  t.console.Press({keys::Return, keys::Down, keys::Return});  // BUCHUNG EINGEBEN, FEBRUAR
  book({kVerkauf, "20", "010292", 2, "", "23000"}, "j");
  book({kPorto, "21", "290292", 0, "porto", "200"}, "j");
  // Queued without book(), since a refused booking never asks for another one. It also uses up no
  // running number: the next booking stored, receipt 22, gets number 9 directly after number 8.
  PressBookingKeys(t, {kEinkauf, "99", "020292", 0, "zu viel", "100000"});
  t.console.Press({"j", "x"});  // refused: cash 775.02 DM; back in the booking submenu
  t.console.Press({keys::Return, keys::Down, keys::Return});
  book({kEinkauf, "22", "030292", 0, "ware", "2140"}, "j");
  book({kZinsen, "23", "040292", 1, "", "300"}, "j");
  book({kVerkauf, "24", "050292", 0, "rest", "1150"}, "j");
  book({kEinkauf, "25", "060292", 0, "klein", "2675"}, "n");
  t.console.Press({keys::Down, keys::Down, keys::Down, keys::Down, keys::Return});  // KASSE NEUTRAL
  PressNeutralKeys(t, {.month = 2, .receipt = "26", .date = "070292", .comment = "wechselgeld", .amount = "25000"});
  t.console.Press({keys::Up, keys::Return});  // PROGRAMM BEENDEN
  // All keys queued above are consumed in this one run. A dialog that asks for one key more or
  // less shifts everything after it, which the end state and the check for leftover keys bring to
  // light.
  EXPECT_EQ(RunMainProgram(t), ProgramEnd::Exit);
  EXPECT_EQ(t.console.PendingKeys(), 0u);

  // 500 + 115 - 10 - 5.5 + 1 + .02 - 53.5 + 230 - 2 - 21.4 + 3 + 11.5 - 26.75, and the deposit of 250.
  EXPECT_EQ(t.ReadFile("VERW.DAT"), AdminBytes(" 13", " 991.37", "92 "));
  // Totals grow by the gross amount for expenses too and include the opening balance: WARENEINKAUF
  // is 100 + 10 + 53.5 + 21.4 + 26.75 = 211.65.
  EXPECT_EQ(t.ReadFile("KONTO.DAT"), AccountHeaderBytes(" 4") +
                                         AccountBytes({"WARENVERKAUF", "EINNAHME", " 15", " 357.5", " 2"}) +
                                         AccountBytes({"WARENEINKAUF", "AUSGABE", " 7", " 211.65", " 3"}) +
                                         AccountBytes({"PORTO", "AUSGABE", " 0", " 7.5", " 1"}) +
                                         AccountBytes({"ZINSEN", "EINNAHME", " 0", " 3.02", " 1"}));
  // Months count income minus expense and leave out the deposit: February is 230 - 2 - 21.4 + 3 +
  // 11.5 - 26.75 = 194.35.
  BookingFixture expectedMonths;
  expectedMonths.movements[0] = " 47.02";
  expectedMonths.movements[1] = " 194.35";
  EXPECT_EQ(t.ReadFile("MONAT.DAT"), expectedMonths.MonthFile());
  EXPECT_EQ(t.ReadFile("MWST.DAT"), f.RateFile());
  EXPECT_EQ(t.ReadFile("TEXTE.DAT"), f.TextFile());

  const char* jan = " JANUAR   ";
  const char* feb = " FEBRUAR  ";
  // The amounts stand in the order gross, VAT, net. The number after the account name is its
  // record in KONTO.DAT, where the header is record 1, so the first account is 2. Receipt and date
  // are kept as text: "007" becomes 7, but "1.1.92" and "0101" stay as typed.
  const FixtureBooking january[] = {
      {jan, " 1", "020192", "WARENVERKAUF", " 2", "EINNAHME", " 15", " 115", " 15", " 100", "TAGESUMSATZ", " 1", " 2"},
      {jan, " 12", "030192", "WARENEINKAUF", " 3", "AUSGABE", " 7", " 10", " .65", " 9.35", "----------", " 2", " 3"},
      {jan, " 7", "1.1.92", "PORTO", " 4", "AUSGABE", " 0", " 5.5", " 0", " 5.5", "BRIEFMARKEN", " 3", " 1"},
      {jan, " 12", "310192", "WARENVERKAUF", " 2", "EINNAHME", " 15", " 1", " .13", " .87", "TAGESEINNAHME", " 4", " 2"},
      {jan, "999999", "0101", "ZINSEN", " 5", "EINNAHME", " 0", " .02", " 0", " .02", "ZINS", " 5", " 1"},
      {jan, " 5", "150192", "WARENEINKAUF", " 3", "AUSGABE", " 7", " 53.5", " 3.5", " 50", "WAREN", " 6", " 3"},
  };
  // Running numbers go on from January's 6 instead of starting again. The deposit takes number 13
  // but has account number 0, no rate position, and a type cut to eight characters.
  const FixtureBooking february[] = {
      {feb, " 20", "010292", "WARENVERKAUF", " 2", "EINNAHME", " 15", " 230", " 30", " 200", "TAGESEINNAHME", " 7", " 2"},
      {feb, " 21", "290292", "PORTO", " 4", "AUSGABE", " 0", " 2", " 0", " 2", "PORTO", " 8", " 1"},
      {feb, " 22", "030292", "WARENEINKAUF", " 3", "AUSGABE", " 7", " 21.4", " 1.4", " 20", "WARE", " 9", " 3"},
      {feb, " 23", "040292", "ZINSEN", " 5", "EINNAHME", " 0", " 3", " 0", " 3", "----------", " 10", " 1"},
      {feb, " 24", "050292", "WARENVERKAUF", " 2", "EINNAHME", " 15", " 11.5", " 1.5", " 10", "REST", " 11", " 2"},
      {feb, " 25", "060292", "WARENEINKAUF", " 3", "AUSGABE", " 7", " 26.75", " 1.75", " 25", "KLEIN", " 12", " 3"},
      {feb, " 26", "070292", "EINZAHLUNG", " 0", "EINZAHLU", " 0", " 250", " 0", " 250", "WECHSELGELD", " 13", ""},
  };
  std::string expectedJan = BookingHeaderBytes(" 6");
  for (const auto& b : january) expectedJan += BookingBytes(b);
  std::string expectedFeb = BookingHeaderBytes(" 7");
  for (const auto& b : february) expectedFeb += BookingBytes(b);
  EXPECT_EQ(t.ReadFile("BUCHJAN.DAT"), expectedJan);
  EXPECT_EQ(t.ReadFile("BUCHFEB.DAT"), expectedFeb);
  EXPECT_EQ(t.Books().size(), 7u);  // no other file came into being

  // The running totals are what the booking files add up to.
  Money cash = Money::Dm(500);
  // Only the opening balance needs an entry; the other accounts start at zero when first looked
  // up. It is not part of the cash, which starts from the fixture's 500 DM.
  std::map<std::string, Money> accounts{{"WARENEINKAUF", Money::Dm(100)}};
  Money movement[2];
  for (int month = 0; month < 2; ++month) {
    const std::string file = t.ReadFile(month == 0 ? "BUCHJAN.DAT" : "BUCHFEB.DAT");
    // Starts at the second 129-byte record, because the first is the header with the booking
    // count.
    for (std::size_t at = 129; at + 129 <= file.size(); at += 129) {
      const BookingRecord b = BookingRecord::Decode(std::string_view(file).substr(at, 129));
      // The first letter is enough for the sign: EINNAHME and EINZAHLU add to the cash, AUSGABE
      // takes from it.
      const Money effect = b.accountType[0] == 'E' ? b.gross : -b.gross;
      cash += effect;
      if (b.Neutral() != NeutralKind::None) continue;  // the cash alone
      movement[month] += effect;
      // The name is padded with blanks in the record and has to be trimmed to match the map's
      // keys. The gross is added without the sign used for cash and month.
      accounts[b.accountName.substr(0, b.accountName.find_last_not_of(' ') + 1)] += b.gross;
      EXPECT_EQ(b.net + b.vat, b.gross);
    }
  }
  const std::string verw = t.ReadFile("VERW.DAT");
  EXPECT_EQ(ParseNumberText(verw.substr(6, 10)), cash);
  const std::string monat = t.ReadFile("MONAT.DAT");
  EXPECT_EQ(ParseNumberText(monat.substr(12, 13)), movement[0]);
  // A month record is 25 bytes with its movement at offset 12, so February's starts at 37.
  EXPECT_EQ(ParseNumberText(monat.substr(25 + 12, 13)), movement[1]);
  const std::string konto = t.ReadFile("KONTO.DAT");
  // Skips the 49-byte header record. An account whose name no booking carried would be compared
  // with zero.
  for (std::size_t at = 49; at + 49 <= konto.size(); at += 49) {
    std::string name = konto.substr(at, 20);
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    EXPECT_EQ(ParseNumberText(konto.substr(at + 33, 13)), accounts[name]) << name;
  }
}

}  // namespace
}  // namespace talkas::test
