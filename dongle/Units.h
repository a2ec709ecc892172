#pragma once

// Units of battery voltages and distances, and the conversions between them; and the signal
// strength of a transmitter's signal reading. Voltages pass through volts, distances through
// centimetres. The factors are exact decimal constants and the
// conversions multiply or divide by them, never by their reciprocals, so that for example 3048 cm
// in metres is exactly 30.48.

#include "foundation/system/ConstantTable.h"

#include <cstdint>
#include <string>

struct VoltageUnit : kem::RegisteredConstant<VoltageUnit> {
    int id = -1;
    std::wstring name;

    VoltageUnit() = default; // a blank value, not registered
    VoltageUnit(int id, std::wstring name) : id(id), name(std::move(name)) { registerConstant(); }

    static const VoltageUnit Picovolts;
    static const VoltageUnit Nanovolts;
    static const VoltageUnit Microvolts;
    static const VoltageUnit Millivolts;
    static const VoltageUnit Centivolts;
    static const VoltageUnit Volts;
    static const VoltageUnit Kilovolts;
    static const VoltageUnit Megavolts;
    static const VoltageUnit Gigavolts;
    static const VoltageUnit Teravolts;
};

inline const VoltageUnit VoltageUnit::Picovolts{1, L"pV"};
inline const VoltageUnit VoltageUnit::Nanovolts{2, L"nV"};
inline const VoltageUnit VoltageUnit::Microvolts{3, L"\u00B5V"};
inline const VoltageUnit VoltageUnit::Millivolts{4, L"mV"};
inline const VoltageUnit VoltageUnit::Centivolts{5, L"cV"};
inline const VoltageUnit VoltageUnit::Volts{6, L"V"};
inline const VoltageUnit VoltageUnit::Kilovolts{7, L"kV"};
inline const VoltageUnit VoltageUnit::Megavolts{8, L"MV"};
inline const VoltageUnit VoltageUnit::Gigavolts{9, L"GV"};
inline const VoltageUnit VoltageUnit::Teravolts{10, L"TV"};

struct DistanceUnit : kem::RegisteredConstant<DistanceUnit> {
    int id = -1;
    std::wstring name;

    DistanceUnit() = default; // a blank value, not registered
    DistanceUnit(int id, std::wstring name) : id(id), name(std::move(name)) { registerConstant(); }

    static const DistanceUnit Centimetres;
    static const DistanceUnit Metres;
    static const DistanceUnit Kilometres;
    static const DistanceUnit Inches;
    static const DistanceUnit Feet;
    static const DistanceUnit Miles;
    static const DistanceUnit NauticalMiles;
};

inline const DistanceUnit DistanceUnit::Centimetres{1, L"cm"};
inline const DistanceUnit DistanceUnit::Metres{2, L"m"};
inline const DistanceUnit DistanceUnit::Kilometres{3, L"km"};
inline const DistanceUnit DistanceUnit::Inches{4, L"in"};
inline const DistanceUnit DistanceUnit::Feet{5, L"ft"};
inline const DistanceUnit DistanceUnit::Miles{6, L"mi"};
inline const DistanceUnit DistanceUnit::NauticalMiles{7, L"nm"};

// A voltage in `unit` into volts. A unit that is none of the table's is taken as volts.
double toVolts(double value, const VoltageUnit& unit);
// Volts into `unit`. A unit that is none of the table's leaves the value in volts.
double fromVolts(double volts, const VoltageUnit& unit);
// A distance in `unit` into centimetres. A unit that is none of the table's is taken as centimetres.
double toCentimetres(double value, const DistanceUnit& unit);
// Centimetres into `unit`; a unit that is none of the table's is taken as nautical miles.
double fromCentimetres(double centimetres, const DistanceUnit& unit);

// The signal strength in dBm of a transmitter's signal reading: (reading - 16) / 1.8 - 120, kept
// within -120..0 and truncated toward zero.
int signalStrengthDbm(std::uint8_t reading);
