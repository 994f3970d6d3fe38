// "#,###,###.## DM"-style templates: the one way amounts and numbers reach the screen and the printer.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/money.h"

namespace talkas {

// One value of a template: an exact decimal, units x 10^-scale. Amounts, rates and whole numbers each
// become one without any rounding.
class TemplateValue {
 public:
  TemplateValue(Money amount) : units_(amount.InPfennig()), scale_(2) {}              // NOLINT: implicit
  TemplateValue(VatRate rate) : units_(rate.InHundredths()), scale_(2) {}             // NOLINT: implicit
  template <std::integral Whole>
  TemplateValue(Whole whole) : units_(static_cast<std::int64_t>(whole)), scale_(0) {}  // NOLINT: implicit
  // A number exact to the hundredth that is neither an amount nor a rate (the receipt number).
  static TemplateValue Hundredths(std::int64_t hundredths) { return TemplateValue(Money::Pfennig(hundredths)); }
  std::int64_t Units() const { return units_; }
  int Scale() const { return scale_; }

 private:
  std::int64_t units_;
  int scale_;
};

// Runs of "#" (with "," among them and optionally "." and more "#") are numeric fields, filled from left
// to right with the values; everything else is literal. Rounds the exact value once, halves away from
// zero; a number too wide for its field is written as "%" and the whole number, and the rest of the
// line moves right.
std::string FormatTemplate(std::string_view templ, std::initializer_list<TemplateValue> values);
// The same, appended to `out`: a line built in a string kept from line to line costs no allocation.
void AppendTemplate(std::string& out, std::string_view templ, std::initializer_list<TemplateValue> values);

// A template read once, for a line printed many times: AppendTo gives what FormatTemplate gives.
class NumberTemplate {
 public:
  explicit NumberTemplate(std::string_view templ);
  void AppendTo(std::string& out, std::initializer_list<TemplateValue> values) const;

  struct Field {
    int left = 0;        // "#" and "," before the point, each one position
    int decimals = 0;    // "#" after the point
    bool point = false;  // the field shows a point and its decimals
    bool grouping = false;
  };

 private:
  struct Part {
    std::string literal;  // the text before the field
    bool hasField = false;
    Field field;
  };
  std::vector<Part> parts_;
};

// An amount grouped with two decimals and no padding ("999,999.99"), for a text that names it.
std::string PlainAmount(Money amount);

}  // namespace talkas
