#include "gfx/TruncToInt.h"

#include <cmath>
#include <cstdint>

namespace lumi::gfx {

int TruncToInt(long double x) {
    // 2^63 is exactly representable; anything at or beyond it (or NaN) has no 64-bit value.
    constexpr long double limit = 9223372036854775808.0L;
    if (!(x > -limit - 1.0L && x < limit))
        return 0;
    const auto wide = static_cast<std::int64_t>(x); // truncates toward zero
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

} // namespace lumi::gfx
