// Texts and templates that several booking and account dialogs share.
#pragma once

#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace talkas::texts {

inline constexpr std::string_view kPressKey = "Bitte Taste drücken ..."_cp;
inline constexpr std::string_view kReturnHint = "Suchen mit 'return' beenden.";
inline constexpr std::string_view kInputOk = "Eingabe O.K.  (J)a  (N)ein";
inline constexpr std::string_view kAmountTemplate = "#,###,###.## DM";
inline constexpr std::string_view kBookingNumberTemplate = "BUCHUNGSNUMMER:      ###,###";
inline constexpr std::string_view kCashTemplate = "KASSENSTAND   : #,###,###.## DM";

// "Bitte mit Pfeiltasten ", the arrows up (24) and down (25) with a blank between, " suchen".
inline std::string ArrowHint() { return std::string("Bitte mit Pfeiltasten \x18 \x19 suchen"); }

inline std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count > 0 ? count : 0), ' '); }

}  // namespace talkas::texts
