// Amounts of money and VAT rates, both exact: an amount is a whole number of Pfennig, a rate a whole
// number of hundredths of a percent. Neither is ever held as a binary fraction, so every sum of amounts
// is exact at every size the files can hold.
#pragma once

#include <compare>
#include <cstdint>
#include <limits>

namespace talkas {

class Money {
 public:
  constexpr Money() = default;
  static constexpr Money Pfennig(std::int64_t pfennig) {
    Money m;
    m.pfennig_ = pfennig;
    return m;
  }
  static constexpr Money Dm(std::int64_t dm) { return Pfennig(dm * 100); }
  static constexpr Money Max() { return Pfennig(std::numeric_limits<std::int64_t>::max()); }
  static constexpr Money Min() { return Pfennig(-std::numeric_limits<std::int64_t>::max()); }

  constexpr std::int64_t InPfennig() const { return pfennig_; }
  constexpr bool IsZero() const { return pfennig_ == 0; }

  // Sums saturate instead of wrapping: a damaged file may hold amounts whose sum leaves 64 bits, and a
  // saturated sum is refused by every width check before it could be stored.
  friend constexpr Money operator+(Money a, Money b) { return Pfennig(SaturatedAdd(a.pfennig_, b.pfennig_)); }
  friend constexpr Money operator-(Money a, Money b) { return Pfennig(SaturatedAdd(a.pfennig_, -b.pfennig_)); }
  friend constexpr Money operator-(Money a) { return Pfennig(-a.pfennig_); }
  constexpr Money& operator+=(Money b) { return *this = *this + b; }
  constexpr Money& operator-=(Money b) { return *this = *this - b; }
  friend constexpr auto operator<=>(Money, Money) = default;

 private:
  // Both operands stay within +-(2^63 - 1): Min() is the negative of Max(), so negating never overflows.
  static constexpr std::int64_t SaturatedAdd(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    if (b > 0 && a > kMax - b) return kMax;
    if (b < 0 && a < -kMax - b) return -kMax;
    return a + b;
  }
  std::int64_t pfennig_ = 0;
};

class VatRate {
 public:
  constexpr VatRate() = default;
  static constexpr VatRate Hundredths(std::int64_t hundredths) {
    VatRate r;
    r.hundredths_ = hundredths;
    return r;
  }
  static constexpr VatRate Percent(std::int64_t percent) { return Hundredths(percent * 100); }
  constexpr std::int64_t InHundredths() const { return hundredths_; }
  constexpr bool IsZero() const { return hundredths_ == 0; }
  friend constexpr auto operator<=>(VatRate, VatRate) = default;

 private:
  std::int64_t hundredths_ = 0;
};

// The VAT split of a gross amount, commercial rounding: net = gross x 100 / (100 + rate), rounded half
// up to whole Pfennig (for the rates in use an exact half cannot occur); VAT = gross - net. Rate 0 (and any rate of -100 % or below, which no
// rate text of the program holds) keeps the whole amount as net.
struct VatSplit {
  Money net;
  Money vat;
};
VatSplit SplitVat(Money gross, VatRate rate);

}  // namespace talkas
