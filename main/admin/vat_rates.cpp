/*
 * Shows the stored VAT rates, asks for a rate number and then a new percentage, and writes that
 * one record as a batch of its own. The rate code is derived from the percentage and stored in the
 * same record, so the two change together. Esc at either input leads to the administration menu;
 * going back with 9, a read or write failure and a finished change lead to the main menu.
 */
#include "main/admin/vat_rates.h"

#include "datafiles/account_files.h"
#include "datafiles/number_text.h"
#include "datafiles/readers.h"
#include "datafiles/write_batch.h"
#include "screen/field_editor.h"
#include "screen/kit.h"
#include "screen/number_template.h"

namespace talkas {

namespace {

constexpr int kBack = 9;  // "(9 = zurück)"

void ShowRate(Console& c, int rateNumber, VatRate rate) {
  WriteAt(c, 7 + rateNumber, 56, "    ");
  WriteAt(c, 7 + rateNumber, 56, FormatTemplate("##.#", {rate}));
}

Next LeaveVatRates(Console& c) {
  ClearWorkArea(c);
  return Next::AdminMenu;
}

}  // namespace

// The first three characters of the number text of 100 / (100 + rate): " 1" for rate 0, else a blank, the
// point and the first decimal, cut off (" .8" for 15 %, " .9" for 7 %).
std::string VatRateCode(VatRate rate) {
  const std::int64_t hundredths = rate.InHundredths();
  if (hundredths <= 0) return " 1";  // no rate below 0 is ever typed
  // For 15 % this is 100000 / 11500 = 8. Rates above 0 and up to 99 % give 9 down to 5, so one
  // digit is enough.
  const std::int64_t tenths = 100000 / (10000 + hundredths);  // floor(10 x 100 / (100 + rate))
  return std::string(" .") + static_cast<char>('0' + tenths);
}

Next ChangeVatRates(Machine& m) {
  Console& c = m.console;
  const VatRates stored = LoadVatRates(m.data);
  if (stored.error) {
    ShowReadFailure(c, stored.error);
    return Next::MainMenu;
  }
  SetColours(c, colours::Text);
  DrawFrame(c, 6, 30, 40, 9);
  for (int i = 1; i <= kVatRateRecords; ++i) {
    c.MoveCursor(6 + i, 32);
    c.WriteText("MEHRWERTSTEUERSATZ ");
    WriteNumber(c, std::int64_t{i - 1});
    c.WriteText(": .... %");
  }
  for (int i = 1; i <= kVatRateRecords; ++i) ShowRate(c, i - 1, stored.rates[static_cast<std::size_t>(i - 1)].Rate());

  DrawFrame(c, 6, 3, 20, 9);
  WriteAt(c, 7, 5, "WELCHEN MEHRWERT-");
  WriteAt(c, 8, 5, "STEUERSATZ MÖCHTEN"_cp);
  WriteAt(c, 9, 5, "SIE ÄNDERN?"_cp);
  int rateNumber = 0;
  for (;;) {
    WriteAt(c, 11, 8, "   > <   ");
    WriteAt(c, 10, 7, "(9 = zurück)"_cp);
    const std::optional<std::string> field = EditField(c, 11, 12, 1, DigitChars);
    if (!field) return LeaveVatRates(c);
    const std::int64_t typed = ParseWholeNumberText(*field);
    if (typed == kBack) {
      ClearWorkArea(c);
      return Next::MainMenu;
    }
    // 0 is refused like other unusable input, which keeps record 1 out of reach.
    if (typed >= 1 && typed <= 8) {
      rateNumber = static_cast<int>(typed);
      break;
    }
    c.Beep();
  }
  VatRate rate;
  for (;;) {
    WriteAt(c, 13, 8, "PROZENTSATZ ?");
    WriteAt(c, 15, 8, "  >    <  ");
    // The rate is written as soon as it is typed: Esc here still leaves it as it was.
    const std::optional<std::string> field = EditField(c, 15, 11, 4, DigitChars);
    if (!field) return LeaveVatRates(c);
    rate = ParseRateText(*field);
    if (rate >= VatRate() && rate <= VatRate::Percent(99)) break;
    c.Beep();
    WriteAt(c, 15, 11, "    ");
  }
  WriteBatch batch(m.data, m.system, "MWST-SATZ");
  // Rate numbers count from 0 and records from 1: rate number 3 goes to record 4.
  batch.Put(rateNumber + 1, VatRateRecord{FormatNumberText(rate), VatRateCode(rate)});
  if (FileError error = batch.Apply()) {
    ShowWriteFailure(c, error);
    return Next::MainMenu;
  }
  SetColours(c, colours::Text);
  // Reached after a successful write, so the list does not show a rate that failed to be stored.
  ShowRate(c, rateNumber, rate);
  WaitForKey(c);
  ClearWorkArea(c);
  return Next::MainMenu;
}

}  // namespace talkas
