/*
 * Converts battery voltages to and from volts and distances to and from centimetres by switching
 * on the unit's id, and maps a raw signal reading to dBm. For ids 1 to 10 fromVolts undoes
 * toVolts, and for ids 1 to 7 fromCentimetres undoes toCentimetres.
 */
#include "dongle/Units.h"

#include <algorithm>
#include <cmath>

// Each conversion tests the units in ascending id order and applies the first that matches.

double toVolts(double value, const VoltageUnit& unit)
{
    switch (unit.id) {
    // 1e12 picovolts make a volt, so 5e12 pV gives 5 V.
    case 1: return value / 1e12;
    case 2: return value / 1e9;
    case 3: return value / 1e6;
    case 4: return value / 1e3;
    // Centivolts divide by 100 rather than multiplying by 0.01, so 250 cV gives exactly 2.5 V.
    case 5: return value / 100.0;
    case 6: return value;
    case 7: return value * 1e3;
    case 8: return value * 1e6;
    case 9: return value * 1e9;
    case 10: return value * 1e12;
    default: return value;
    }
}

double fromVolts(double volts, const VoltageUnit& unit)
{
    switch (unit.id) {
    case 1: return volts * 1e12;
    case 2: return volts * 1e9;
    case 3: return volts * 1e6;
    case 4: return volts * 1e3;
    case 5: return volts * 100.0;
    case 6: return volts;
    case 7: return volts / 1e3;
    case 8: return volts / 1e6;
    case 9: return volts / 1e9;
    case 10: return volts / 1e12;
    default: return volts;
    }
}

double toCentimetres(double value, const DistanceUnit& unit)
{
    switch (unit.id) {
    case 1: return value;
    case 2: return value * 100.0;
    case 3: return value * 100000.0;
    case 4: return value * 2.54;
    case 5: return value * 30.48;
    // A mile is 160934.4 cm, so 2 mi gives 321868.8 cm.
    case 6: return value * 160934.4;
    case 7: return value * 185200.0;
    default: return value;
    }
}

double fromCentimetres(double centimetres, const DistanceUnit& unit)
{
    switch (unit.id) {
    case 1: return centimetres;
    case 2: return centimetres / 100.0;
    case 3: return centimetres / 100000.0;
    case 4: return centimetres / 2.54;
    case 5: return centimetres / 30.48;
    case 6: return centimetres / 160934.4;
    // This branch takes id 7 and every other id, including the -1 of a blank unit, so all of them
    // divide by 185200.
    default: return centimetres / 185200.0;
    }
}

int signalStrengthDbm(std::uint8_t reading)
{
    // Reading 100 gives (100 - 16) / 1.8 - 120 = -73.33. Reading 16 gives -120 and 232 gives 0.
    // Readings below 16 clamp to -120 and readings above 232 clamp to 0.
    const double dbm = std::clamp((static_cast<double>(reading) - 16.0) / 1.8 - 120.0, -120.0, 0.0);
    // Truncation toward zero turns -73.33 into -73, not -74.
    return static_cast<int>(std::trunc(dbm));
}
