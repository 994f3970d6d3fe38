/*
 * Plays rate numbers and percentages into the dialog for VAT rates and checks the list on the
 * screen and the bytes of MWST.DAT. The file holds 8-byte records, rate number n in record n + 1,
 * each with the percentage in front and a short rate code at the end. A full pass needs the rate
 * number, the percentage and one more key, in that order; leaving out the later keys stops the
 * dialog at the stage to be checked. The other tests cover the rate code by itself, the rates
 * offered to new accounts and the way into the dialog after a new start.
 */
#include <gtest/gtest.h>

#include "main/accounts/account_menu.h"
#include "main/admin/company_data.h"
#include "main/admin/vat_rates.h"
#include "main/main_program.h"
#include "screen/kit.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// MWST.DAT as the new start writes it: rates 0, 15 and 7 with the codes 1, 2 and 3.
const std::string kAfterNewStart = " 0    1 " " 15   2 " " 7    3 ";

// Queues the text and its Return without running anything; the dialog called afterwards takes the
// keys in this order.
void TypeLine(TestMachine& t, std::string_view text) {
  t.console.Type(text);
  t.console.Press(keys::Return);
}

TEST(VatRates, TheListAfterANewStart) {
  TestMachine t;
  t.WriteFile("MWST.DAT", kAfterNewStart);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeVatRates(t); }));
  // The file has three records but the list shows nine rates: numbers 3 to 8 have no record and
  // read as 0.
  const char* rates[] = {" 0.0", "15.0", " 7.0", " 0.0", " 0.0", " 0.0", " 0.0", " 0.0", " 0.0"};
  // Rate number i stands in screen row 7 + i.
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(t.console.Line(7 + i, 32, 30),
              "MEHRWERTSTEUERSATZ  " + std::to_string(i) + " : " + rates[i] + " %")
        << i;
  EXPECT_EQ(t.console.Line(6, 30, 1), "┌");
  EXPECT_EQ(t.console.Line(16, 71, 1), "┘");
  EXPECT_EQ(t.console.Line(7, 5, 17), "WELCHEN MEHRWERT-");
  EXPECT_EQ(t.console.Line(8, 5, 18), "STEUERSATZ MÖCHTEN");
  EXPECT_EQ(t.console.Line(9, 5, 11), "SIE ÄNDERN?");
  EXPECT_EQ(t.console.Line(10, 7, 12), "(9 = zurück)");
  EXPECT_EQ(t.console.Line(11, 8, 9), "   > <   ");
  // Column 12 is the single input place between the two marks.
  EXPECT_EQ(t.console.At(11, 12).bg, 0);
  EXPECT_EQ(t.console.At(7, 56).fg, 7);
}

TEST(VatRates, SettingRateNumberThreeGrowsTheFileAndShowsTheRate) {
  TestMachine t;
  t.WriteFile("MWST.DAT", kAfterNewStart);
  // Three machines stop at three stages: at the question for the percentage, after the rate is
  // stored, and after the closing key.
  TypeLine(t, "3");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeVatRates(t); }));
  EXPECT_EQ(t.console.Line(13, 8, 13), "PROZENTSATZ ?");
  EXPECT_EQ(t.console.Line(15, 8, 10), "  >    <  ");

  TestMachine u;
  u.WriteFile("MWST.DAT", kAfterNewStart);
  TypeLine(u, "3");
  TypeLine(u, "16");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeVatRates(u); }));
  // Rate 3 belongs in record 4 at offset 24, just where the old file ends, so it grows by one
  // record. The code .8 is 100 / 116 = .862 cut after one place.
  EXPECT_EQ(u.ReadFile("MWST.DAT"), kAfterNewStart + " 16   .8");  // written before the key
  EXPECT_EQ(u.console.Line(10, 32, 30), "MEHRWERTSTEUERSATZ  3 : 16.0 %");

  u.console.Press("x");
  TestMachine w;
  w.WriteFile("MWST.DAT", kAfterNewStart);
  TypeLine(w, "3");
  TypeLine(w, "16");
  w.console.Press("x");
  EXPECT_EQ(ChangeVatRates(w), Next::MainMenu);
  EXPECT_EQ(w.console.At(10, 60).bg, 1);  // the work area is cleared
  EXPECT_EQ(w.console.PendingKeys(), 0u);
}

TEST(VatRates, ASetRateIsOfferedToNewAccountsAndARateSetBackToZeroNoLonger) {
  TestMachine t;
  t.WriteFile("MWST.DAT", kAfterNewStart);
  TypeLine(t, "3");
  TypeLine(t, "16");
  t.console.Press("x");
  EXPECT_EQ(ChangeVatRates(t), Next::MainMenu);
  // These are record numbers counted from 1, so record 4 is rate number 3.
  EXPECT_EQ(LoadRateMenu(t.data).records, (std::vector<int>{1, 2, 3, 4}));

  TypeLine(t, "3");
  TypeLine(t, "0");
  t.console.Press("x");
  EXPECT_EQ(ChangeVatRates(t), Next::MainMenu);
  // Rate 3 is no longer offered, while record 1 stays in the list although its rate is 0 too.
  EXPECT_EQ(LoadRateMenu(t.data).records, (std::vector<int>{1, 2, 3}));
  // The file does not shrink: the record stays and holds rate 0 with code 1.
  EXPECT_EQ(t.ReadFile("MWST.DAT"), kAfterNewStart + " 0    1 ");
}

TEST(VatRates, AFileShorterThanTheRecordGetsZeroFilledRecordsBetween) {
  TestMachine t;
  t.WriteFile("MWST.DAT", " 0    1 ");
  TypeLine(t, "8");
  TypeLine(t, "7.5");
  t.console.Press("x");
  EXPECT_EQ(ChangeVatRates(t), Next::MainMenu);
  // Rate 8 goes to record 9 at offset 64. The file ended at 8, so the seven records between are
  // zero bytes. The code is 100 / 107.5 = .930 cut to .9.
  EXPECT_EQ(t.ReadFile("MWST.DAT"), " 0    1 " + std::string(7 * 8, '\0') + " 7.5  .9");
}

TEST(VatRates, RateNumbersOtherThanOneToEightBeepAndAreAskedAgain) {
  TestMachine t;
  t.WriteFile("MWST.DAT", kAfterNewStart);
  const auto before = t.Snapshot();
  // Three refused entries: rate 0 cannot be changed, and a lone point or an empty line gives no
  // usable number.
  TypeLine(t, "0");
  TypeLine(t, ".");
  TypeLine(t, "");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeVatRates(t); }));
  EXPECT_EQ(t.console.Beeps(), 3);
  EXPECT_EQ(t.console.Line(11, 8, 9), "   > <   ");  // the field is empty again
  // The question for the percentage has not appeared, so none of the three got past the first
  // input.
  EXPECT_EQ(t.console.Line(13, 8, 13), std::string(13, ' '));

  TestMachine u;
  u.WriteFile("MWST.DAT", kAfterNewStart);
  TypeLine(u, "0");
  // 9 leaves at once, without a percentage or a closing key.
  TypeLine(u, "9");
  EXPECT_EQ(ChangeVatRates(u), Next::MainMenu);
  // The snapshot came from the other machine, which started with the same file, so equality means
  // nothing was written here.
  EXPECT_EQ(u.Snapshot(), before);
}

TEST(VatRates, PercentagesFromZeroToNinetyNine) {
  struct Case {
    const char* typed;
    std::string stored;  // rate and rate code, 8 bytes
    const char* shown;
  };
  const Case cases[] = {
      {"16", " 16   .8", "16.0"}, {"99", " 99   .5", "99.0"}, {"7.5", " 7.5  .9", " 7.5"},
      {"0", " 0    1 ", " 0.0"}, {"", " 0    1 ", " 0.0"},  {"15", " 15   .8", "15.0"},
      {".5", " .5   .9", " 0.5"},
  };
  // The codes are cut, not rounded: 15 gives 100 / 115 = .869 and .8, and .5 gives 100 / 100.5 =
  // .995 and .9. Rate 0 gives exactly 1.
  for (const auto& c : cases) {
    TestMachine t;
    t.WriteFile("MWST.DAT", kAfterNewStart);
    TypeLine(t, "1");
    TypeLine(t, c.typed);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeVatRates(t); })) << c.typed;
    // Rate 1 is overwritten in place at offset 8, between two records that must stay the same.
    EXPECT_EQ(t.ReadFile("MWST.DAT"), " 0    1 " + c.stored + " 7    3 ") << c.typed;
    EXPECT_EQ(t.console.Line(8, 56, 4), c.shown) << c.typed;
    EXPECT_EQ(t.console.Beeps(), 0) << c.typed;
  }
}

TEST(VatRates, PercentagesAboveNinetyNineBeepAndAreAskedAgain) {
  // Just above the limit, the first three-digit number, and the largest number the four places can
  // take.
  for (const char* typed : {"99.5", "100", "9999"}) {
    TestMachine t;
    t.WriteFile("MWST.DAT", kAfterNewStart);
    const auto before = t.Snapshot();
    TypeLine(t, "2");
    TypeLine(t, typed);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeVatRates(t); })) << typed;
    EXPECT_EQ(t.console.Beeps(), 1) << typed;
    EXPECT_EQ(t.console.Line(15, 8, 10), "  >    <  ") << typed;  // the four places are blank again
    // The dialog is still waiting at this point; a refused percentage must not have reached the
    // file.
    EXPECT_EQ(t.Snapshot(), before) << typed;

    TestMachine u;  // the next try is read as usual
    u.WriteFile("MWST.DAT", kAfterNewStart);
    TypeLine(u, "2");
    TypeLine(u, typed);
    TypeLine(u, "8");
    u.console.Press("x");
    EXPECT_EQ(ChangeVatRates(u), Next::MainMenu) << typed;
    // Only the last entry counts: 100 / 108 = .925 gives the code .9 in record 3.
    EXPECT_EQ(u.ReadFile("MWST.DAT"), " 0    1 " " 15   2 " " 8    .9") << typed;
  }
}

TEST(VatRates, RateCodeIsTheCutNumberTextOfTheFactor) {
  // The factor is 100 / (100 + rate), written without a zero before the point. 25 gives .8 with
  // nothing to cut, so a result slightly too small in the arithmetic would show up as .7.
  const std::pair<VatRate, const char*> cases[] = {{VatRate(), " 1"},
                                                   {VatRate::Percent(15), " .8"},
                                                   {VatRate::Percent(7), " .9"},
                                                   {VatRate::Percent(16), " .8"},
                                                   {VatRate::Percent(99), " .5"},
                                                   {VatRate::Percent(25), " .8"},  // exactly .8
                                                   {VatRate::Hundredths(1650), " .8"}};
  for (const auto& [rate, code] : cases) EXPECT_EQ(VatRateCode(rate), code) << rate;
}

TEST(VatRates, AfterANewStartTheWorkAreaIsClearedFirst) {
  TestMachine t;
  t.console.SetColours(7, 0);
  // A mark in row 20, below the list and its frame, which only clearing the whole work area
  // removes.
  WriteAt(t.console, 20, 5, "ALT");
  t.console.Press("n");  // the company data before them kept as they are
  // EditCompanyData returns the step it was given, and Dispatch then opens the rates by the path
  // that clears the screen.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { Dispatch(t, EditCompanyData(t, Next::NewStartVatRates)); }));
  EXPECT_EQ(t.console.Line(20, 5, 3), "   ");
  EXPECT_EQ(t.console.Line(7, 56, 4), " 0.0");  // no file: every rate reads 0

  // Called directly, the dialog draws over what is there and the mark remains.
  TestMachine u;
  u.console.SetColours(7, 0);
  WriteAt(u.console, 20, 5, "ALT");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeVatRates(u); }));
  EXPECT_EQ(u.console.Line(20, 5, 3), "ALT");
}

}  // namespace
}  // namespace talkas::test
