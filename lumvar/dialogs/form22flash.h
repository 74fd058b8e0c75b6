#pragma once

#include "lumvar/datetime/tdatetime.h"

#include <functional>

// Test seams of the removable-drive copy window (TLumvar::Form22Flash).
// Never used by the product.
namespace flash {

// The clock the countdown reads; null restores the local time.
void setClock(std::function<TDateTime()> clock);
// The countdown's length in seconds; 0 or less restores 30.
void setCountdownSeconds(int seconds);

} // namespace flash
