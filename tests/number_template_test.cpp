// Number templates: how amounts, booking numbers and rates look on the screen and on paper.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "datafiles/number_text.h"
#include "screen/number_template.h"

namespace talkas::test {
namespace {

// An exact amount from its decimal text.
Money N(std::string_view decimal) { return ParseNumberText(decimal); }

// The cast is there because std::string takes an unsigned count. A negative n would turn into a
// huge size and make the constructor throw, so n must be zero or more. Calls spell out the padding
// in front of a number: in a field with nine places before the point, "0.00" uses one of them, so
// eight blanks come first.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Takes plain literals, built strings and CP437 literals ("Umsätze"_cp) alike.
struct Text : std::string {
  // The three constructors are not explicit, because the rows of the tables below turn into Text
  // by implicit conversion inside braces. Without this one a plain literal would need two
  // conversions, first to std::string and then to Text, which C++ does not chain. The pointer must
  // not be null, and the text ends at the first zero byte.
  Text(const char* s) : std::string(s) {}
  // Serves sums such as Blanks(8) + "0.00 DM", which are temporary strings; taking the string by
  // value and moving it avoids a second copy.
  Text(std::string s) : std::string(std::move(s)) {}
  // Copies the characters, so the viewed text need not outlive the row.
  Text(std::string_view s) : std::string(s) {}
};

// An aggregate without constructors, so the order of the members is the order of the entries in
// each row: name, template, values, expected output. Moving a member means changing the tables
// too.
struct TemplateCase {
  const char* name;
  Text templ;
  // One entry for each field, from left to right. Money, VatRate and plain int all convert to the
  // element type, as the rows with N(...), VatRate::Hundredths(725) and 12 show. An empty list is
  // a case of its own: a template formatted with no values.
  std::vector<TemplateValue> values;
  // The complete output, including blanks at both ends, since the comparison is exact.
  Text expected;
};

// A braced list has its length fixed in the source, while the size of the vector is known only at
// run time, so each size gets its own call. A row with four values needs a further case here.
std::string Format(const TemplateCase& c) {
  switch (c.values.size()) {
    case 0: return FormatTemplate(c.templ, {});
    case 1: return FormatTemplate(c.templ, {c.values[0]});
    case 2: return FormatTemplate(c.templ, {c.values[0], c.values[1]});
    case 3: return FormatTemplate(c.templ, {c.values[0], c.values[1], c.values[2]});
    // ADD_FAILURE records the failure without leaving the function, which is why it can stand in
    // one that returns a value; the empty string then goes on to the comparison.
    default: ADD_FAILURE() << "more values than the cases use"; return {};
  }
}

// EXPECT_EQ rather than ASSERT_EQ lets the remaining rows run after a mismatch. A failure in any
// row reports this same source line, so the name and template in the message are what identify the
// row. The quotes make blanks at the ends of the template visible.
void ExpectAll(std::initializer_list<TemplateCase> cases) {
  for (const auto& c : cases) EXPECT_EQ(Format(c), std::string(c.expected)) << c.name << ": \"" << c.templ << '"';
}

// "#,###,###.## DM": L = 9, R = 2, grouped.
TEST(NumberTemplate, AmountField) {
  // Commas and a minus sign use up places like digits do. "1,234,567" is nine characters and just
  // fits; "12,345,678" and "-1,234,567" are ten, so "%" goes in front and the number is written in
  // full. "-234,567" is eight and leaves one blank.
  const char* t = "#,###,###.## DM";
  ExpectAll({
      {"Zero", t, {N("0")}, Blanks(8) + "0.00 DM"},
      {"Grouped", t, {N("1234.5")}, Blanks(4) + "1,234.50 DM"},
      {"Negative", t, {N("-85.3")}, Blanks(6) + "-85.30 DM"},
      {"FillsExactly", t, {N("1234567")}, "1,234,567.00 DM"},
      {"OverflowKeepsGrouping", t, {N("12345678")}, "%12,345,678.00 DM"},
      {"MinusBeforeZero", t, {N("-0.5")}, Blanks(7) + "-0.50 DM"},
      {"MinusCountsAsPosition", t, {N("-1234567")}, "%-1,234,567.00 DM"},
      {"NegativeSixDigits", t, {N("-234567")}, " -234,567.00 DM"},
      {"OneCent", t, {N("0.01")}, Blanks(8) + "0.01 DM"},
      {"Hundred", t, {N("100")}, Blanks(6) + "100.00 DM"},
      {"Thousand", t, {N("1000")}, Blanks(4) + "1,000.00 DM"},
      {"TypedPfennig", t, {Money::Pfennig(12345)}, Blanks(6) + "123.45 DM"},
      {"NineDigitInput", t, {Money::Pfennig(999999999)}, "9,999,999.99 DM"},
      {"ExactBeyondSevenDigits", t, {Money::Pfennig(37264709)}, "  372,647.09 DM"},
  });
}

// Halves go away from zero, judged on the exact value: amounts with Pfennig in fields with fewer
// decimals, and rates in whole-number fields.
TEST(NumberTemplate, RoundsHalvesAwayFromZero) {
  // Rounding comes before the width check and the sign. 999.95 with one decimal becomes 1000.0:
  // "1,000" fits the five places of "#,###", but "1000" does not fit "###" and gets the "%".
  // Likewise -16.5 becomes "-17", which fits three places and overflows two.
  ExpectAll({
      {"ExactHalf", "###.#", {N("0.25")}, "  0.3"},
      {"NegativeExactHalf", "###.#", {N("-0.25")}, " -0.3"},
      {"BelowHalfDown", "###.#", {N("0.24")}, "  0.2"},
      {"CarryIntoGrouping", "#,###.#", {N("999.95")}, "1,000.0"},
      {"CarryIntoOverflow", "###.#", {N("999.95")}, "%1000.0"},
      // The sign belongs to the rounded value: what shows as zero has none.
      {"TinyNegativeIsZero", "###.#", {N("-0.04")}, "  0.0"},
      {"NegativeHalfShowsSign", "###.#", {N("-0.05")}, " -0.1"},
      {"WholeHalfUp", "##", {N("16.5")}, "17"},
      {"WholeHalfDown", "##", {N("16.49")}, "16"},
      {"NegativeWholeHalf", "###", {N("-16.5")}, "-17"},
      {"NegativeWholeHalfOverflows", "##", {N("-16.5")}, "%-17"},
      {"OneDecimal", "##.#", {VatRate::Hundredths(725)}, " 7.3"},
      {"RateHalfInAWholeField", "##", {VatRate::Hundredths(1650)}, "17"},
      {"MorePlacesThanTheValue", "##.###", {N("7.5")}, " 7.500"},
      {"WholeNumberWithPlaces", "###.##", {12}, " 12.00"},
  });
}

TEST(NumberTemplate, GroupingAndWidth) {
  // One comma anywhere before the point turns on grouping by thousands for the whole field and
  // also adds a place: "####,##" has seven, so "1,234" gets two blanks. The last two rows show a
  // range that is symmetric around zero, as Money::Min() prints the same digits as Money::Max().
  ExpectAll({
      {"FillsSixDigits", "###,###.## DM", {N("999999")}, "999,999.00 DM"},
      {"NegativeFillsExactly", "###,###.## DM", {N("-34567")}, "-34,567.00 DM"},
      {"OneMillionOverflows", "###,###.## DM", {N("1000000")}, "%1,000,000.00 DM"},
      {"CommaPositionDoesNotMatter", "####,##", {N("1234")}, "  1,234"},
      {"CommaAtTheEnd", "######,", {N("123456")}, "123,456"},
      {"NoCommaNoGrouping", "#######", {N("1234567")}, "1234567"},
      {"NoCommaOverflow", "######", {N("1234567")}, "%1234567"},
      {"WholeField", "######", {N("12")}, "    12"},
      {"ZeroInWholeField", "###", {N("0")}, "  0"},
      {"BelowOneGetsZero", "###.##", {N("0.5")}, "  0.50"},
      // Every digit of the exact value, up to the largest amount there is.
      {"LargestAmount", "#,###,###.##", {Money::Max()}, "%92,233,720,368,547,758.07"},
      {"SmallestAmount", "#,###,###.##", {Money::Min()}, "%-92,233,720,368,547,758.07"},
  });
}

// Every template the dialogs and reports use, with the values they are given.
TEST(NumberTemplate, TheSystemsTemplates) {
  // Blanks in a template are text and come on top of the padding. In the first row six are copied,
  // then "12" gets five more in its seven-place field. Template and expected text must both carry
  // _cp when they hold an umlaut, because the comparison goes byte by byte.
  ExpectAll({
      {"BookingNumber", "BUCHUNGSNUMMER:      ###,###", {N("12")}, "BUCHUNGSNUMMER:" + Blanks(6) + Blanks(5) + "12"},
      {"BookingNumberGrouped", "BUCHUNGSNUMMER:      ###,###", {N("1234")}, "BUCHUNGSNUMMER:" + Blanks(6) + "  1,234"},
      {"CashBalance", "KASSENSTAND   : #,###,###.## DM", {N("100")}, "KASSENSTAND   : " + Blanks(6) + "100.00 DM"},
      {"Amount", "BETRAG      : #,###,###.## DM", {N("115")}, "BETRAG      : " + Blanks(6) + "115.00 DM"},
      {"OldBalance", "Alter Kassenstand: #,###,###.## DM", {N("0")}, "Alter Kassenstand: " + Blanks(8) + "0.00 DM"},
      {"NewBalance", "Neuer Kassenstand: #,###,###.## DM", {N("2.5")}, "Neuer Kassenstand: " + Blanks(8) + "2.50 DM"},
      {"TurnoverWithoutTax", "         Umsätze ohne Vorsteuer: ###,###.## DM"_cp, {N("1234.56")},
       "         Umsätze ohne Vorsteuer:   1,234.56 DM"_cp},
      {"TurnoverWithRate", "         Umsätze mit ##.# %    : ###,###.## DM"_cp, {N("15"), N("100")},
       "         Umsätze mit 15.0 %    :     100.00 DM"_cp},
      {"TurnoverWithSmallRate", "         Umsätze mit ##.# %    : ###,###.## DM"_cp, {N("7"), N("9.35")},
       "         Umsätze mit  7.0 %    :       9.35 DM"_cp},
      {"TurnoverOtherRate", "         Umsätze sonstiger Satz: ###,###.## DM"_cp, {N("0")},
       "         Umsätze sonstiger Satz:       0.00 DM"_cp},
      {"TaxWithRate", "         Umsatzsteuer ##.# %   : ###,###.## DM", {N("7"), N("0.65")},
       "         Umsatzsteuer  7.0 %   :       0.65 DM"},
      {"TaxOther", "         Umsatzsteuer sonst.   : ###,###.## DM", {N("1.5")},
       "         Umsatzsteuer sonst.   :       1.50 DM"},
      {"InputTax", "         Vorsteuerabzug        : ###,###.## DM", {N("15")},
       "         Vorsteuerabzug        :      15.00 DM"},
      {"GrossAndNet", "###,###.## DM  -  ###,###.## DM", {N("115"), N("100")}, "    115.00 DM  -      100.00 DM"},
      {"ReceiptNumber", "I ###### I ", {N("12")}, "I     12 I "},
      {"ReceiptNumberFull", "I ###### I ", {N("123456")}, "I 123456 I "},
      {"BookingNumberAndRate", " I  ######  I ## % I", {N("100000"), N("7")}, " I  100000  I  7 % I"},
      {"RateRoundedToWhole", " I  ######  I ## % I", {N("12"), N("16.5")}, " I      12  I 17 % I"},
      {"JournalAmounts", " ###,###.## DM I ###,###.## DM I ###,###.## DM I ", {N("115"), N("15"), N("100")},
       "     115.00 DM I      15.00 DM I     100.00 DM I "},
      {"OpeningAndClosingCash",
       "I KASSENANFANGSBESTAND: ###,###.## DM          KASSENENDBESTAND: ###,###.## DM I", {N("1000"), N("885")},
       "I KASSENANFANGSBESTAND:   1,000.00 DM          KASSENENDBESTAND:     885.00 DM I"},
      {"MonthMovement",
       "I KONTENBEWEGUNG IM MONAT (BRUTTO): ###,###.## DM  KONTENBEWEGUNG IM MONAT (NETTO): ###,###.## DM  ",
       {N("-115"), N("-100")},
       "I KONTENBEWEGUNG IM MONAT (BRUTTO):    -115.00 DM  KONTENBEWEGUNG IM MONAT (NETTO):    -100.00 DM  "},
      {"VatRate", "##.#", {N("7")}, " 7.0"},
      {"VatRateTwoDigits", "##.#", {N("15")}, "15.0"},
      {"VatRateWithDecimal", "##.#", {N("7.5")}, " 7.5"},
      {"VatRateEmptyRecord", "##.#", {N("0")}, " 0.0"},
      {"VatRateHighest", "##.#", {N("99")}, "99.0"},
      {"MonthTotal", "#,###,###.##", {N("1234.5")}, "    1,234.50"},
      {"ClosingTurnover", "Umsätze ohne Vorsteuer   :  DM ###,###.##"_cp, {N("0")},
       "Umsätze ohne Vorsteuer   :  DM       0.00"_cp},
      {"ClosingTaxable", "Steuerpflichtige Umsätze :  DM ###,###.##"_cp, {N("115")},
       "Steuerpflichtige Umsätze :  DM     115.00"_cp},
      {"ClosingSum", "Summe der Umsätze        :  DM ###,###.##"_cp, {N("250.5")},
       "Summe der Umsätze        :  DM     250.50"_cp},
      {"ClosingTax", "Umsatzsteuer             :  DM ###,###.##", {N("15")}, "Umsatzsteuer             :  DM      15.00"},
      {"ClosingInputTax", "Vorsteuerabzug           :  DM ###,###.##", {N("0.13")}, "Vorsteuerabzug           :  DM       0.13"},
  });
}

TEST(NumberTemplate, OverflowShiftsTheRestOfTheLine) {
  // An overflowing number is never cut, so its field grows. "%1,234,567.00" has 13 characters
  // where "###,###.##" has 10, which moves the rest three columns to the right, while the other
  // fields keep their own width. In "%100 %" the first sign marks the overflow and the second is
  // text from the template.
  ExpectAll({
      {"FirstOfTwo", "###,###.## DM  -  ###,###.## DM", {N("1234567"), N("100")},
       "%1,234,567.00 DM  -      100.00 DM"},
      {"SecondOfTwo", "###,###.## DM  -  ###,###.## DM", {N("100"), N("1234567")},
       "    100.00 DM  -  %1,234,567.00 DM"},
      {"BookingNumberTooWide", " I  ######  I ## % I", {N("1234567"), N("15")}, " I  %1234567  I 15 % I"},
      {"RateTooWide", " I  ######  I ## % I", {N("12"), N("100")}, " I      12  I %100 % I"},
      {"MiddleOfThree", " ###,###.## DM I ###,###.## DM I ###,###.## DM I ", {N("1"), N("1000000"), N("2")},
       "       1.00 DM I %1,000,000.00 DM I       2.00 DM I "},
      {"VatRateHundred", "##.#", {N("100")}, "%100.0"},
  });
}

TEST(NumberTemplate, LiteralTextAndValueCount) {
  // A point belongs to a field only when a "#" follows it, so "###." is a three-place whole number
  // and then a full stop. A blank ends a field, which makes "## ##" two fields that take two
  // values.
  ExpectAll({
      // A "-" in the text is never a sign, and "%" in the text is only text.
      {"LiteralsStay", "(#) - I: %", {N("5")}, "(5) - I: %"},
      // A full stop after a field is text, not the field's point.
      {"FullStopAfterField", "Nr. ###.", {N("12")}, "Nr.  12."},
      {"NoField", "ZURÜCK"_cp, {}, "ZURÜCK"_cp},
      {"NoFieldValueUnused", "ABC", {N("1")}, "ABC"},
      // Output ends before the first field without a value; the text up to it is written.
      {"FewerValuesThanFields", "###,###.## DM  -  ###,###.## DM", {N("5")}, "      5.00 DM  -  "},
      {"NoValues", "BETRAG: ###.## DM", {}, "BETRAG: "},
      {"ExtraValueUnused", "##.#", {N("7"), N("8")}, " 7.0"},
      {"FieldsBackToBack", "## ##", {N("1"), N("2")}, " 1  2"},
  });
}

}  // namespace
}  // namespace talkas::test
