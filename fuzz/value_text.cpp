// Fuzz target: the value texts of the settings store ("1|42", "2|1.500000", "3|text"), as the
// registry holds them; the input is the text in UTF-8. A text that is read must be written back as
// a text that reads as the same value.

#include "FuzzSupport.h"

#include "foundation/config/ConfigValue.h"
#include "platform/kernel/Errors.h"
#include "platform/text/CodePage.h"

#include <boost/variant/get.hpp>

#include <cmath>

using kem::windows::config::ConfigValue;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring text = ormid::platform::text::ansiToWide(ormid::fuzzing::text(data, size));
    ConfigValue value;
    if (kem::windows::config::parseValueText(text, value) != ormid::platform::ERROR_SUCCESS)
        return 0;
    const std::wstring written = kem::windows::config::formatValueText(value);
    ConfigValue again;
    FUZZ_CHECK(kem::windows::config::parseValueText(written, again) == ormid::platform::ERROR_SUCCESS);
    FUZZ_CHECK(again.which() == value.which());
    if (const double* real = boost::get<double>(&value)) {
        FUZZ_CHECK(std::isfinite(*real));
        // Written with six decimals: the same value to that precision.
        FUZZ_CHECK(std::fabs(boost::get<double>(again) - *real) <= 5e-7 * std::fmax(1.0, std::fabs(*real)));
    } else {
        FUZZ_CHECK(again == value);
    }
    return 0;
}
