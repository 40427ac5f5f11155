// Decimal numbers on the command lines of the settings tools.
#pragma once

namespace statora {

// The leading decimal number of `text`: an optional sign and the digits up
// to the first other character, saturated to the signed 32-bit range; 0 when
// there are no digits. `whole` (when given) tells whether the text is exactly
// such a number, within the range.
int leadingDecimal(const char* text, bool* whole = nullptr);

}  // namespace statora
