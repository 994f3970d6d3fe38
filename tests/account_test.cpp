/*
 * Drives the account dialogs with keys queued beforehand and checks the bytes of KONTO.DAT and the
 * screens passed on the way. A test writes its books with BookingFixture into a TestMachine,
 * queues the keys and then runs the dialog, which takes them in order. Where a screen in
 * mid-dialog matters, RunUntilKeysRunOut stops the dialog at the point where it wants a key that
 * is not there, and the console keeps what was drawn.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "main/accounts/account_menu.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// The answers of one run through the creation dialog. The defaults create an income account with
// the first rate and a balance of 0; rateDowns counts steps in the rate menu, not records of the
// rate file.
struct CreationKeys {
  std::string name = "kasse ölmühle";
  bool expense = false;
  int rateDowns = 0;
  std::string balance = "0";
  bool store = true;
};

// Queues the whole dialog in the order it asks: name and its confirmation, account type, rate,
// balance and its confirmation, and last the question whether to store. A missing or extra key
// would shift the later answers to the wrong question.
void PressCreationKeys(TestMachine& t, const CreationKeys& k) {
  t.console.Type(k.name);
  t.console.Press({keys::Return, "j"});
  if (k.expense) t.console.Press(keys::Down);
  t.console.Press(keys::Return);
  t.console.Press(keys::Down, k.rateDowns);
  t.console.Press(keys::Return);
  t.console.Type(k.balance);
  t.console.Press({keys::Return, "j"});
  t.console.Press(k.store ? "j" : "n");
}

TEST(RateMenu, InitialRatesAndAGap) {
  TestMachine t;
  BookingFixture().WriteTo(t);
  RateMenu menu = LoadRateMenu(t.data);
  EXPECT_EQ(menu.items, (std::vector<std::string>{"STEUERS. 0 =  0   % ", "STEUERS. 1 =  15  % ", "STEUERS. 2 =  7   % "}));
  EXPECT_EQ(menu.records, (std::vector<int>{1, 2, 3}));

  BookingFixture gap;
  // Record 3 has rate 0 and drops out of the menu, though record 1 with the same rate stays. The
  // label keeps the number of its record less one, so record 4 reads "STEUERS. 3" as the third
  // item, and menu.records leads from the item back to the record.
  gap.rates = {{" 0", " 1"}, {" 15", " 2"}, {" 0", " 3"}, {" 16", " 4"}};
  gap.WriteTo(t);
  menu = LoadRateMenu(t.data);
  EXPECT_EQ(menu.items, (std::vector<std::string>{"STEUERS. 0 =  0   % ", "STEUERS. 1 =  15  % ", "STEUERS. 3 =  16  % "}));
  EXPECT_EQ(menu.records, (std::vector<int>{1, 2, 4}));
}

TEST(CreateAccount, NewAccountBytesAndTheRateOfTheChosenItem) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> rates;
    int rateDowns;
    const char* rateText;
    const char* rateCode;
  };
  // Two Downs reach the third item in both of the first two cases, yet the rate code differs: it
  // has to come from the record behind the item, not from the item's position.
  const Case cases[] = {
      {{{" 0", " 1"}, {" 15", " 2"}, {" 7", " 3"}}, 2, " 7", " 3"},
      {{{" 0", " 1"}, {" 15", " 2"}, {" 0", " 3"}, {" 16", " 4"}}, 2, " 16", " 4"},  // item 3 is record 4
      {{{" 0", " 1"}, {" 15", " 2"}, {" 7", " 3"}}, 0, " 0", " 1"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.rateText);
    TestMachine t;
    BookingFixture f;
    f.rates = tc.rates;
    f.WriteTo(t);
    // The balance is typed in Pfennig: 12345 is stored as " 123.45". The name, typed in small
    // letters, is stored in capitals, umlauts included.
    PressCreationKeys(t, {.expense = true, .rateDowns = tc.rateDowns, .balance = "12345"});
    EXPECT_EQ(CreateAccount(t), Next::MainMenu);
    EXPECT_EQ(t.ReadFile("KONTO.DAT"),
              AccountHeaderBytes(" 1") + AccountBytes({Cp("KASSE ÖLMÜHLE"), "AUSGABE", tc.rateText, " 123.45", tc.rateCode}));
  }
}

TEST(CreateAccount, AppendsBehindTheExistingAccounts) {
  TestMachine t;
  BookingFixture f;
  f.accounts = {IncomeAccount15(" 50")};
  f.WriteTo(t);
  // 1.5 Pfennig is rounded to 2 and stored as " .02", without a zero before the point.
  PressCreationKeys(t, {.name = "", .rateDowns = 1, .balance = "1.5"});  // an empty name is accepted
  CreateAccount(t);
  EXPECT_EQ(t.ReadFile("KONTO.DAT"), AccountHeaderBytes(" 2") + AccountBytes(IncomeAccount15(" 50")) +
                                         AccountBytes({"", "EINNAHME", " 15", " .02", " 2"}));
}

TEST(CreateAccount, WithoutMwstDatTheRateFieldsAreStoredBlank) {
  // Rate 0 is always offered, MWST.DAT or not; without the file its rate text and code are the empty
  // texts of a record beyond the end, stored blank like every text field.
  TestMachine t;
  BookingFixture().WriteTo(t);
  std::filesystem::remove(t.data.PathOf("MWST.DAT"));
  PressCreationKeys(t, {.name = "bank", .balance = "100"});
  EXPECT_EQ(CreateAccount(t), Next::MainMenu);
  const std::string konto = t.ReadFile("KONTO.DAT");
  EXPECT_EQ(konto, AccountHeaderBytes(" 1") + AccountBytes({"BANK", "EINNAHME", "", " 1", ""}));
  // The header takes up one record length of 49 bytes, so the first account begins at offset 49.
  const std::string account = konto.substr(49);
  EXPECT_EQ(account.substr(28, 5), "     ");  // bytes 29-33, the rate text
  EXPECT_EQ(account.substr(46, 3), "   ");    // bytes 47-49, the rate code
}

TEST(CreateAccount, DecliningStoresNothing) {
  TestMachine t;
  BookingFixture().WriteTo(t);
  PressCreationKeys(t, {.store = false});
  CreateAccount(t);
  // The fixture has no accounts and leaves KONTO.DAT out; declining must not create it either.
  EXPECT_FALSE(t.Exists("KONTO.DAT"));

  TestMachine u;
  BookingFixture f;
  f.accounts = {IncomeAccount15()};
  f.WriteTo(u);
  // With an account already on file, the whole folder is compared, so a changed count in the
  // header would show up too.
  const auto before = u.Snapshot();
  PressCreationKeys(u, {.store = false});
  CreateAccount(u);
  EXPECT_EQ(u.Snapshot(), before);
  EXPECT_EQ(u.console.Line(10, 30, 42), std::string(42, ' '));  // the summary box is gone
}

// Four machines stop at successive stages: at the empty name field, in the rate menu, at the
// confirmation of the balance and at the final question.
TEST(CreateAccount, ScreensOnTheWay) {
  TestMachine t;
  BookingFixture().WriteTo(t);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { CreateAccount(t); }));
  EXPECT_EQ(t.console.Line(6, 30, 42), "┌────────────────────────────────────────┐");
  EXPECT_EQ(t.console.Line(7, 32, 38), "NAME DES KONTOS : ....................");
  EXPECT_EQ(t.console.Line(13, 32, 30), "ANFANGSBESTAND  : . ... ...,..");
  EXPECT_EQ(t.console.Line(7, 4, 24), "Bitte Kontoname eingeben");
  EXPECT_EQ(t.console.Line(8, 4, 24), " >                    < ");

  TestMachine u;
  BookingFixture().WriteTo(u);
  u.console.Type("bank");
  // The last Return takes the first account type, EINNAHME, and the keys end with the rate menu
  // open.
  u.console.Press({keys::Return, "j", keys::Return});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { CreateAccount(u); }));
  EXPECT_EQ(u.console.Line(7, 50, 20), "BANK................");
  EXPECT_EQ(u.console.At(7, 50).fg, 3);
  EXPECT_EQ(u.console.At(7, 50).bg, 0);
  EXPECT_EQ(u.console.Line(9, 50, 8), "EINNAHME");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(u.console.Line(7 + i, 3, 1), "│");
  EXPECT_EQ(u.console.Line(8, 4, 20), "STEUERS. 1 =  15  % ");

  TestMachine w;
  BookingFixture().WriteTo(w);
  w.console.Type("bank");
  // One Down in the rate menu picks the second item, 15 %, which the summary then shows in row 11.
  w.console.Press({keys::Return, "j", keys::Return, keys::Down, keys::Return});
  w.console.Type("12345");
  w.console.Press({keys::Return});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { CreateAccount(w); }));
  EXPECT_EQ(w.console.Line(11, 50, 20), "STEUERS. 1 =  15  % ");
  EXPECT_EQ(w.console.Line(8, 5, 15), "      123.45 DM");
  EXPECT_EQ(w.console.Line(9, 4, 24), "Eingabe O.K. (J)a (N)ein");


  TestMachine x;
  BookingFixture().WriteTo(x);
  x.console.Type("bank");
  x.console.Press({keys::Return, "j", keys::Return, keys::Down, keys::Return});
  x.console.Type("12345");
  x.console.Press({keys::Return, "j"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { CreateAccount(x); }));
  EXPECT_EQ(x.console.Line(15, 32, 32), "EINGABEN O.K. ? : (J)a  (N)ein  ");
  // Column 51 is the "J" of "(J)a": the text starts at column 32 and the letter is its twentieth
  // character.
  EXPECT_TRUE(x.console.At(15, 51).blink);
  EXPECT_EQ(x.console.Line(13, 50, 15), "      123.45 DM");
  // The amount is padded to the right within its field, so its first digit stands six columns
  // after 50.
  EXPECT_EQ(x.console.At(13, 56).fg, 3);
  EXPECT_EQ(x.console.Line(8, 3, 26), std::string(26, ' '));  // the input column is cleared
  EXPECT_EQ(x.console.At(8, 5).bg, 1);
}

TEST(AccountMenu, ListAndWayBack) {
  TestMachine t;
  BookingFixture f;
  f.accounts = {IncomeAccount15(), ExpenseAccount7()};
  f.WriteTo(t);
  const auto before = t.Snapshot();
  t.console.Press({keys::Down, keys::Return});  // KONTEN ANSCHAUEN
  // The first Down reaches the second and last account, the next one beeps and stays there, and
  // Return closes the list: hence exactly one beep.
  t.console.Press({keys::Down, keys::Down, keys::Return});
  EXPECT_EQ(RunAccountMenu(t), Next::MainMenu);
  EXPECT_EQ(t.console.Beeps(), 1);
  EXPECT_EQ(t.Snapshot(), before);
  EXPECT_EQ(t.console.Line(12, 22, 35), std::string(35, ' '));

  TestMachine u;
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunAccountMenu(u); }));
  EXPECT_EQ(u.console.Line(7, 4, 20), " KONTEN ANLEGEN     ");
  EXPECT_EQ(u.console.Line(8, 4, 20), " KONTEN ANSCHAUEN   ");
  EXPECT_EQ(u.console.Line(9, 4, 20), " ZURÜCK ZUM MENUE   ");
  // The menu starts afresh on its first item, and Up goes round to the last one, the way back.
  u.console.Press({keys::Up, keys::Return});
  EXPECT_EQ(RunAccountMenu(u), Next::MainMenu);
  EXPECT_TRUE(u.Snapshot().empty());

  // "KONTEN ANSCHAUEN" with no accounts shows the empty record; Return closes it.
  TestMachine w;
  w.console.Press({keys::Down, keys::Return, keys::Return});
  EXPECT_EQ(RunAccountMenu(w), Next::MainMenu);
  // Looking at the accounts must not create the file.
  EXPECT_FALSE(w.Exists("KONTO.DAT"));
}

}  // namespace
}  // namespace talkas::test
