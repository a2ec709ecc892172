#include "dongle/KorrinConfig.h"

#include <cmath>

int KorrinConfig::getDutyCycle() const
{
    // A normalised duty lies within 0 to 100; a value set directly that no int holds gives 0.
    if (!(std::fabs(dutyCycle) < 2147483648.0f))
        return 0;
    return static_cast<int>(dutyCycle);
}

template <typename Body>
KorrinConfig KorrinConfig::fromBody(const Body& body)
{
    KorrinConfig config;
    config.assignWireFields(body);
    config.normalize();
    return config;
}

KorrinConfig KorrinConfig::fromWire26(const WireRecord26& body) { return fromBody(body); }

KorrinConfig KorrinConfig::fromWire30(const WireRecord30& body) { return fromBody(body); }
