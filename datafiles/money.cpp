#include "datafiles/money.h"

namespace talkas {

namespace {
__extension__ typedef __int128 Wide;  // gross x 10,000 leaves 64 bits for the largest amounts
}  // namespace

VatSplit SplitVat(Money gross, VatRate rate) {
  const std::int64_t hundredths = rate.InHundredths();
  if (hundredths == 0 || hundredths <= -10000) return {gross, Money()};
  // net = gross x 10,000 / (10,000 + rate in hundredths), half up: floor((2 x g x 10,000 + d) / 2d).
  const Wide divisor = Wide{10000} + hundredths;
  const Wide numerator = Wide{2} * gross.InPfennig() * 10000 + divisor;
  Wide net = numerator / (2 * divisor);
  if (numerator % (2 * divisor) < 0) --net;  // floor, not truncation, for a negative gross
  const Money netAmount = Money::Pfennig(static_cast<std::int64_t>(net));
  return {netAmount, gross - netAmount};
}

}  // namespace talkas
