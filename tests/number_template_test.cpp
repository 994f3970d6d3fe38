// Number templates: how amounts, booking numbers and rates look on the screen and on paper.
#include <gtest/gtest.h>

#include <cfloat>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "screen/number_template.h"

namespace talkas::test {
namespace {

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Takes plain literals, built strings and CP437 literals ("Umsätze"_cp) alike.
struct Text : std::string {
  Text(const char* s) : std::string(s) {}
  Text(std::string s) : std::string(std::move(s)) {}
  Text(std::string_view s) : std::string(s) {}
};

struct TemplateCase {
  const char* name;
  Text templ;
  std::vector<float> values;
  Text expected;
};

std::string Format(const TemplateCase& c) {
  switch (c.values.size()) {
    case 0: return FormatTemplate(c.templ, {});
    case 1: return FormatTemplate(c.templ, {c.values[0]});
    case 2: return FormatTemplate(c.templ, {c.values[0], c.values[1]});
    case 3: return FormatTemplate(c.templ, {c.values[0], c.values[1], c.values[2]});
    default: ADD_FAILURE() << "more values than the cases use"; return {};
  }
}

void ExpectAll(std::initializer_list<TemplateCase> cases) {
  for (const auto& c : cases) EXPECT_EQ(Format(c), std::string(c.expected)) << c.name << ": \"" << c.templ << '"';
}

// "#,###,###.## DM": L = 9, R = 2, grouped.
TEST(NumberTemplate, AmountField) {
  const char* t = "#,###,###.## DM";
  ExpectAll({
      {"Zero", t, {0.0f}, Blanks(8) + "0.00 DM"},
      {"Grouped", t, {1234.5f}, Blanks(4) + "1,234.50 DM"},
      {"Negative", t, {-85.3f}, Blanks(6) + "-85.30 DM"},
      {"FillsExactly", t, {1234567.0f}, "1,234,567.00 DM"},
      {"OverflowKeepsGrouping", t, {12345678.0f}, "%12,345,678.00 DM"},
      {"MinusBeforeZero", t, {-0.5f}, Blanks(7) + "-0.50 DM"},
      {"MinusCountsAsPosition", t, {-1234567.0f}, "%-1,234,567.00 DM"},
      {"NegativeSixDigits", t, {-234567.0f}, " -234,567.00 DM"},
      {"OneCent", t, {0.01f}, Blanks(8) + "0.01 DM"},
      {"Hundred", t, {100.0f}, Blanks(6) + "100.00 DM"},
      {"Thousand", t, {1000.0f}, Blanks(4) + "1,000.00 DM"},
      {"TypedPfennig", t, {12345.0f / 100.0f}, Blanks(6) + "123.45 DM"},
      {"NineDigitInput", t, {999999999.0f / 100.0f}, "%10,000,000.00 DM"},
  });
}

// Halves go away from zero, judged on the decimal that the float stands for (what the user typed and
// the data file shows), not on its binary approximation.
TEST(NumberTemplate, RoundsHalvesAwayFromZero) {
  const char* t = "#,###,###.## DM";
  ExpectAll({
      {"ExactHalf", t, {0.125f}, Blanks(8) + "0.13 DM"},
      {"NegativeExactHalf", t, {-0.125f}, Blanks(7) + "-0.13 DM"},
      {"TypedHalfPfennig", t, {100.5f / 100.0f}, Blanks(8) + "1.01 DM"},
      {"DecimalHalfBelowInBinary", t, {1.005f}, Blanks(8) + "1.01 DM"},
      {"NegativeDecimalHalf", t, {-1.005f}, Blanks(7) + "-1.01 DM"},
      {"Typed1Point5", t, {1.5f / 100.0f}, Blanks(8) + "0.02 DM"},
      {"DecimalHalfAboveInBinary", t, {2.345f}, Blanks(8) + "2.35 DM"},
      {"AnotherHalfBelowInBinary", t, {2.675f}, Blanks(8) + "2.68 DM"},
      {"BelowHalfDown", t, {0.124f}, Blanks(8) + "0.12 DM"},
      {"CarryIntoGrouping", t, {999.995f}, Blanks(4) + "1,000.00 DM"},
      {"CarryIntoOverflow", t, {9999999.5f}, "%10,000,000.00 DM"},
      {"DepositOnBalance", t, {100.0f + 12.5f / 100.0f}, Blanks(6) + "100.13 DM"},
      // The sign belongs to the rounded value: what shows as zero has none.
      {"TinyNegativeIsZero", t, {-0.004f}, Blanks(8) + "0.00 DM"},
      {"NegativeHalfCentShowsSign", t, {-0.005f}, Blanks(7) + "-0.01 DM"},
  });
  ExpectAll({
      {"WholeHalfUp", "##", {16.5f}, "17"},
      {"WholeHalfDown", "##", {16.4999f}, "16"},
      {"NegativeWholeHalf", "###", {-16.5f}, "-17"},
      {"NegativeWholeHalfOverflows", "##", {-16.5f}, "%-17"},
      {"OneDecimal", "##.#", {7.25f}, " 7.3"},
  });
}

TEST(NumberTemplate, GroupingAndWidth) {
  ExpectAll({
      {"FillsSixDigits", "###,###.## DM", {999999.0f}, "999,999.00 DM"},
      {"NegativeFillsExactly", "###,###.## DM", {-34567.0f}, "-34,567.00 DM"},
      {"OneMillionOverflows", "###,###.## DM", {1000000.0f}, "%1,000,000.00 DM"},
      {"CommaPositionDoesNotMatter", "####,##", {1234.0f}, "  1,234"},
      {"CommaAtTheEnd", "######,", {123456.0f}, "123,456"},
      {"NoCommaNoGrouping", "#######", {1234567.0f}, "1234567"},
      {"NoCommaOverflow", "######", {1234567.0f}, "%1234567"},
      {"WholeField", "######", {12.0f}, "    12"},
      {"ZeroInWholeField", "###", {0.0f}, "  0"},
      {"BelowOneGetsZero", "###.##", {0.5f}, "  0.50"},
      // Whole floats beyond seven digits show every digit of their value.
      {"LargestFloat", "#,###,###.##", {FLT_MAX}, "%340,282,346,638,528,859,811,704,183,484,516,925,440.00"},
      {"InfinityAsLargest", "#,###,###.##", {-std::numeric_limits<float>::infinity()},
       "%-340,282,346,638,528,859,811,704,183,484,516,925,440.00"},
      {"NanAsZero", "##.#", {std::numeric_limits<float>::quiet_NaN()}, " 0.0"},
  });
}

// Every template the dialogs and reports use, with the values they are given.
TEST(NumberTemplate, TheSystemsTemplates) {
  ExpectAll({
      {"BookingNumber", "BUCHUNGSNUMMER:      ###,###", {12.0f}, "BUCHUNGSNUMMER:" + Blanks(6) + Blanks(5) + "12"},
      {"BookingNumberGrouped", "BUCHUNGSNUMMER:      ###,###", {1234.0f}, "BUCHUNGSNUMMER:" + Blanks(6) + "  1,234"},
      {"CashBalance", "KASSENSTAND   : #,###,###.## DM", {100.0f}, "KASSENSTAND   : " + Blanks(6) + "100.00 DM"},
      {"Amount", "BETRAG      : #,###,###.## DM", {115.0f}, "BETRAG      : " + Blanks(6) + "115.00 DM"},
      {"OldBalance", "Alter Kassenstand: #,###,###.## DM", {0.0f}, "Alter Kassenstand: " + Blanks(8) + "0.00 DM"},
      {"NewBalance", "Neuer Kassenstand: #,###,###.## DM", {2.5f}, "Neuer Kassenstand: " + Blanks(8) + "2.50 DM"},
      {"TurnoverWithoutTax", "         Umsätze ohne Vorsteuer: ###,###.## DM"_cp, {1234.56f},
       "         Umsätze ohne Vorsteuer:   1,234.56 DM"_cp},
      {"TurnoverWithRate", "         Umsätze mit ##.# %    : ###,###.## DM"_cp, {15.0f, 100.0f},
       "         Umsätze mit 15.0 %    :     100.00 DM"_cp},
      {"TurnoverWithSmallRate", "         Umsätze mit ##.# %    : ###,###.## DM"_cp, {7.0f, 9.35f},
       "         Umsätze mit  7.0 %    :       9.35 DM"_cp},
      {"TurnoverOtherRate", "         Umsätze sonstiger Satz: ###,###.## DM"_cp, {0.0f},
       "         Umsätze sonstiger Satz:       0.00 DM"_cp},
      {"TaxWithRate", "         Umsatzsteuer ##.# %   : ###,###.## DM", {7.0f, 0.65f},
       "         Umsatzsteuer  7.0 %   :       0.65 DM"},
      {"TaxOther", "         Umsatzsteuer sonst.   : ###,###.## DM", {1.5f},
       "         Umsatzsteuer sonst.   :       1.50 DM"},
      {"InputTax", "         Vorsteuerabzug        : ###,###.## DM", {15.0f},
       "         Vorsteuerabzug        :      15.00 DM"},
      {"GrossAndNet", "###,###.## DM  -  ###,###.## DM", {115.0f, 100.0f}, "    115.00 DM  -      100.00 DM"},
      {"ReceiptNumber", "I ###### I ", {12.0f}, "I     12 I "},
      {"ReceiptNumberFull", "I ###### I ", {123456.0f}, "I 123456 I "},
      {"BookingNumberAndRate", " I  ######  I ## % I", {100000.0f, 7.0f}, " I  100000  I  7 % I"},
      {"RateRoundedToWhole", " I  ######  I ## % I", {12.0f, 16.5f}, " I      12  I 17 % I"},
      {"JournalAmounts", " ###,###.## DM I ###,###.## DM I ###,###.## DM I ", {115.0f, 15.0f, 100.0f},
       "     115.00 DM I      15.00 DM I     100.00 DM I "},
      {"OpeningAndClosingCash",
       "I KASSENANFANGSBESTAND: ###,###.## DM          KASSENENDBESTAND: ###,###.## DM I", {1000.0f, 885.0f},
       "I KASSENANFANGSBESTAND:   1,000.00 DM          KASSENENDBESTAND:     885.00 DM I"},
      {"MonthMovement",
       "I KONTENBEWEGUNG IM MONAT (BRUTTO): ###,###.## DM  KONTENBEWEGUNG IM MONAT (NETTO): ###,###.## DM  ",
       {-115.0f, -100.0f},
       "I KONTENBEWEGUNG IM MONAT (BRUTTO):    -115.00 DM  KONTENBEWEGUNG IM MONAT (NETTO):    -100.00 DM  "},
      {"VatRate", "##.#", {7.0f}, " 7.0"},
      {"VatRateTwoDigits", "##.#", {15.0f}, "15.0"},
      {"VatRateWithDecimal", "##.#", {7.5f}, " 7.5"},
      {"VatRateEmptyRecord", "##.#", {0.0f}, " 0.0"},
      {"VatRateHighest", "##.#", {99.0f}, "99.0"},
      {"MonthTotal", "#,###,###.##", {1234.5f}, "    1,234.50"},
      {"ClosingTurnover", "Umsätze ohne Vorsteuer   :  DM ###,###.##"_cp, {0.0f},
       "Umsätze ohne Vorsteuer   :  DM       0.00"_cp},
      {"ClosingTaxable", "Steuerpflichtige Umsätze :  DM ###,###.##"_cp, {115.0f},
       "Steuerpflichtige Umsätze :  DM     115.00"_cp},
      {"ClosingSum", "Summe der Umsätze        :  DM ###,###.##"_cp, {250.5f},
       "Summe der Umsätze        :  DM     250.50"_cp},
      {"ClosingTax", "Umsatzsteuer             :  DM ###,###.##", {15.0f}, "Umsatzsteuer             :  DM      15.00"},
      {"ClosingInputTax", "Vorsteuerabzug           :  DM ###,###.##", {0.13f}, "Vorsteuerabzug           :  DM       0.13"},
  });
}

TEST(NumberTemplate, OverflowShiftsTheRestOfTheLine) {
  ExpectAll({
      {"FirstOfTwo", "###,###.## DM  -  ###,###.## DM", {1234567.0f, 100.0f},
       "%1,234,567.00 DM  -      100.00 DM"},
      {"SecondOfTwo", "###,###.## DM  -  ###,###.## DM", {100.0f, 1234567.0f},
       "    100.00 DM  -  %1,234,567.00 DM"},
      {"BookingNumberTooWide", " I  ######  I ## % I", {1234567.0f, 15.0f}, " I  %1234567  I 15 % I"},
      {"RateTooWide", " I  ######  I ## % I", {12.0f, 100.0f}, " I      12  I %100 % I"},
      {"MiddleOfThree", " ###,###.## DM I ###,###.## DM I ###,###.## DM I ", {1.0f, 1000000.0f, 2.0f},
       "       1.00 DM I %1,000,000.00 DM I       2.00 DM I "},
      {"VatRateHundred", "##.#", {100.0f}, "%100.0"},
  });
}

TEST(NumberTemplate, LiteralTextAndValueCount) {
  ExpectAll({
      // A "-" in the text is never a sign, and "%" in the text is only text.
      {"LiteralsStay", "(#) - I: %", {5.0f}, "(5) - I: %"},
      // A full stop after a field is text, not the field's point.
      {"FullStopAfterField", "Nr. ###.", {12.0f}, "Nr.  12."},
      {"NoField", "ZURÜCK"_cp, {}, "ZURÜCK"_cp},
      {"NoFieldValueUnused", "ABC", {1.0f}, "ABC"},
      // Output ends before the first field without a value; the text up to it is written.
      {"FewerValuesThanFields", "###,###.## DM  -  ###,###.## DM", {5.0f}, "      5.00 DM  -  "},
      {"NoValues", "BETRAG: ###.## DM", {}, "BETRAG: "},
      {"ExtraValueUnused", "##.#", {7.0f, 8.0f}, " 7.0"},
      {"FieldsBackToBack", "## ##", {1.0f, 2.0f}, " 1  2"},
  });
}

}  // namespace
}  // namespace talkas::test
