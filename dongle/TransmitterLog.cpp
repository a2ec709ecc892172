/*
 * Builds the Debug3 log blocks for transmitter records as LogLines that the caller hands to the
 * logger. Both block kinds share the header, the settings lines from addSettings and the closing
 * rule. The polled block adds association, RSSI, voltage and firmware revision. Record::Link
 * supplies the model table and the duty-cycle format, so one template serves both record classes.
 * The templates are defined here and instantiated explicitly at the end for the two config
 * classes.
 */
#include "dongle/TransmitterLog.h"

#include "dongle/KorrinConfig.h"
#include "dongle/TransmitterConfig.h"
#include "dongle/WireRecord.h"
#include "foundation/system/FormatString.h"

using kem::windows::system::formatString;
using ormid::wire::LogLevel;
using ormid::wire::LogLine;
using ormid::wire::LogLines;

namespace {

// A rule of 60 hyphens frames each block above and below.
const std::wstring kRule(60, L'-');

const wchar_t* trueFalse(bool value) { return value ? L"True" : L"False"; }

template <typename... Args>
void add(LogLines& lines, const wchar_t* format, const Args&... args)
{
    // Every line of these blocks is logged at Debug3.
    lines.push_back(LogLine::message(LogLevel::Debug3, formatString(format, args...)));
}

void addText(LogLines& lines, std::wstring text)
{
    lines.push_back(LogLine::message(LogLevel::Debug3, std::move(text)));
}

void addHeader(LogLines& lines)
{
    addText(lines, kRule);
    addText(lines, L"                 TRANSMITTER CONFIGURATION");
    addText(lines, kRule);
}

// Family, the configuration bits, paused, frequency, duty cycle and the four counts.
template <typename Record>
void addSettings(LogLines& lines, const Record& config)
{
    // The name comes from the link's own model table, so the same family code can print a
    // different name for each record class; a code with no entry prints "Unknown".
    const auto* model = Record::Link::Model::find(config.family);
    add(lines, L"Family                 : %s", model ? model->name.c_str() : L"Unknown");
    // Each configuration flag is printed as 0 or 1, not as the raw masked bit value.
    add(lines, L"    KORRIN            : %d", (config.configBits & ormid::config_bits::kKorrinRadio) ? 1 : 0);
    add(lines, L"    Mervale           : %d", (config.configBits & ormid::config_bits::kMervaleRadio) ? 1 : 0);
    add(lines, L"    High Pressure      : %d", (config.configBits & ormid::config_bits::kHighPressure) ? 1 : 0);
    add(lines, L"    Pressure Switch    : %d", (config.configBits & ormid::config_bits::kPressureSwitch) ? 1 : 0);
    add(lines, L"    Battery Chemistry  : %d", static_cast<int>(ormid::config_bits::chemistry(config.configBits)));
    add(lines, L"    Battery Count      : %d", static_cast<int>(ormid::config_bits::batteryCount(config.configBits)));
    add(lines, L"Paused                 : %s", trueFalse(config.paused));
    const DeviceChannel* channel = findDeviceChannelByFrequency(config.frequency);
    // Prints both the channel name and the raw frequency to three decimals; a frequency with no
    // channel entry prints as "Unknown (value)".
    add(lines, L"Frequency              : %s (%.3f)", channel ? channel->name.c_str() : L"Unknown", config.frequency);
    // The format comes from the link: a duty of 50 prints as "50.000" for Configurator and "50"
    // for Vexa.
    add(lines, Record::Link::kDutyCycleLogFormat, config.dutyCycle);
    // The 16-bit counts are cast so that each argument matches %d.
    add(lines, L"On Pulse Repeat        : %d", static_cast<int>(config.onRepeats));
    add(lines, L"Off Pulse Repeat       : %d", static_cast<int>(config.offRepeats));
    add(lines, L"On Pulse Width         : %d", static_cast<int>(config.onWidth));
    add(lines, L"Off Pulse Width        : %d", static_cast<int>(config.offWidth));
}

} // namespace

template <typename Record>
LogLines polledTransmitterLog(std::uint16_t serialNumber, bool associated, const Record& config, std::size_t bodySize)
{
    LogLines lines;
    addHeader(lines);
    add(lines, L"Associated             : %s", trueFalse(associated));
    add(lines, L"RSSI                   : %d", static_cast<int>(config.rssi));
    add(lines, L"Serial Number          : %u", static_cast<unsigned>(serialNumber));
    addSettings(lines, config);
    add(lines, L"Battery Voltage        : %u", static_cast<unsigned>(config.batteryVoltage));
    // The choice rests on the body size, not on the record: a 26-byte body has no revision, so the
    // 0.002 placeholder set when decoding is never printed.
    if (bodySize == WireRecord26::kSize)
        addText(lines, L"Firmware Revision      : DEPRECATED");
    else
        add(lines, L"Firmware Revision      : %2.4f", config.firmwareRevision);
    addText(lines, kRule);
    return lines;
}

template <typename Record>
LogLines savedTransmitterLog(std::uint16_t serialNumber, const Record& config)
{
    LogLines lines;
    addHeader(lines);
    add(lines, L"Serial No              : %u", static_cast<unsigned>(serialNumber));
    addSettings(lines, config);
    addText(lines, kRule);
    return lines;
}

// Because the definitions stay in this file, only these four instantiations exist, so any other
// record type fails to link.
template LogLines polledTransmitterLog(std::uint16_t, bool, const TransmitterConfig&, std::size_t);
template LogLines polledTransmitterLog(std::uint16_t, bool, const KorrinConfig&, std::size_t);
template LogLines savedTransmitterLog(std::uint16_t, const TransmitterConfig&);
template LogLines savedTransmitterLog(std::uint16_t, const KorrinConfig&);
