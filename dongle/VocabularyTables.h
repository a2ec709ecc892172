#pragma once

// The small fixed vocabularies shared by the radio link, the ZQ editor and both programs' views:
// radio types, the two frequency-channel tables, device families, transmit modes, transmitter
// models, battery sizes and chemistries and polling modes. Every entry is a static constant that
// registers itself in its type's table at static initialisation; lookups return a pointer to the
// entry (valid for the whole run) or null.

#include "foundation/system/ConstantTable.h"

#include <cstdint>
#include <string>

// A Windows COLORREF: 0x00BBGGRR.
using ColourRef = std::uint32_t;

constexpr ColourRef makeColourRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<ColourRef>(red) | (static_cast<ColourRef>(green) << 8) | (static_cast<ColourRef>(blue) << 16);
}

struct RadioType : kem::RegisteredConstant<RadioType> {
    int id = -1;
    std::wstring name;

    RadioType() = default; // a blank value, not registered
    RadioType(int id, std::wstring name) : id(id), name(std::move(name)) { registerConstant(); }

    static const RadioType Auto;
    static const RadioType Korrin;
    static const RadioType Legacy;
    static const RadioType Magnetic;
};

inline const RadioType RadioType::Auto{0, L"AUTO"};
inline const RadioType RadioType::Korrin{1, L"KORRIN"};
inline const RadioType RadioType::Legacy{2, L"Legacy"};
inline const RadioType RadioType::Magnetic{3, L"Magnetic"};

// Channel table A: the channels offered for a transmitter's radio. `frequency` is the value stored
// in a configuration and sent to the transmitter, `displayFrequency` the one shown beside the name.
struct FrequencyChannel : kem::RegisteredConstant<FrequencyChannel> {
    int id = -1;
    std::wstring name;
    std::wstring key;
    float frequency = 0.0f;
    float displayFrequency = 0.0f;
    ColourRef colour = 0;
    const RadioType* radio = nullptr;

    FrequencyChannel() = default; // a blank value, not registered
    FrequencyChannel(int id, std::wstring name, std::wstring key, float frequency, float displayFrequency,
                     ColourRef colour, const RadioType& radio)
        : id(id),
          name(std::move(name)),
          key(std::move(key)),
          frequency(frequency),
          displayFrequency(displayFrequency),
          colour(colour),
          radio(&radio)
    {
        registerConstant();
    }

    static const FrequencyChannel Auto;
    static const FrequencyChannel Korrin1; // the default channel of a new configuration
    static const FrequencyChannel Korrin2;
    static const FrequencyChannel Korrin3;
    static const FrequencyChannel Korrin4;
    static const FrequencyChannel Korrin5;
    static const FrequencyChannel Korrin6;
    static const FrequencyChannel Korrin7;
    static const FrequencyChannel Mag;
    static const FrequencyChannel Legacy;
};

inline const FrequencyChannel FrequencyChannel::Auto{0,    L"Auto Select",         L"Auto",        0.0f,
                                                     0.0f, makeColourRef(0, 0, 0), RadioType::Auto};
inline const FrequencyChannel FrequencyChannel::Korrin1{
    1, L"KORRIN 1", L"1", 17.578f, 17.578f, makeColourRef(255, 46, 36), RadioType::Korrin};
inline const FrequencyChannel FrequencyChannel::Korrin2{
    2, L"KORRIN 2", L"2", 19.531f, 19.531f, makeColourRef(0, 169, 80), RadioType::Korrin};
inline const FrequencyChannel FrequencyChannel::Korrin3{
    3, L"KORRIN 3", L"3", 23.437f, 23.437f, makeColourRef(255, 240, 32), RadioType::Korrin};
inline const FrequencyChannel FrequencyChannel::Korrin4{
    4, L"KORRIN 4", L"4", 25.391f, 25.391f, makeColourRef(0, 86, 171), RadioType::Korrin};
inline const FrequencyChannel FrequencyChannel::Korrin5{
    5, L"KORRIN 5", L"5", 27.342f, 27.342f, makeColourRef(198, 17, 137), RadioType::Korrin};
inline const FrequencyChannel FrequencyChannel::Korrin6{
    6, L"KORRIN 6", L"6", 29.297f, 29.297f, makeColourRef(139, 211, 245), RadioType::Korrin};
inline const FrequencyChannel FrequencyChannel::Korrin7{
    7, L"KORRIN 7", L"7", 31.25f, 31.25f, makeColourRef(234, 175, 15), RadioType::Korrin};
inline const FrequencyChannel FrequencyChannel::Mag{
    8, L"Mag", L"Mag", 0.0f, 0.0f, makeColourRef(108, 121, 143), RadioType::Magnetic};
inline const FrequencyChannel FrequencyChannel::Legacy{
    9, L"Legacy", L"Leg", 21.768f, 22.0f, makeColourRef(245, 246, 248), RadioType::Legacy};

struct DeviceFamily : kem::RegisteredConstant<DeviceFamily> {
    int id = -1;
    std::wstring name;

    DeviceFamily() = default; // a blank value, not registered
    DeviceFamily(int id, std::wstring name) : id(id), name(std::move(name)) { registerConstant(); }

    static const DeviceFamily Magnetic;
    static const DeviceFamily Legacy;
    static const DeviceFamily ZQSeries;
};

inline const DeviceFamily DeviceFamily::Magnetic{1, L"Magnetic"};
inline const DeviceFamily DeviceFamily::Legacy{2, L"Legacy"};
inline const DeviceFamily DeviceFamily::ZQSeries{3, L"ZQ-Series"};

// Channel table B: the channels of the ZQ hardware; the ids are the channel digit of a hardware key.
struct DeviceChannel : kem::RegisteredConstant<DeviceChannel> {
    int id = -1;
    std::wstring name;
    std::wstring key;
    const DeviceFamily* family = nullptr;
    float frequency = 0.0f;
    ColourRef colour = 0;

    DeviceChannel() = default; // a blank value (id -1), not registered
    DeviceChannel(int id, std::wstring name, std::wstring key, const DeviceFamily& family, float frequency,
                  ColourRef colour)
        : id(id), name(std::move(name)), key(std::move(key)), family(&family), frequency(frequency), colour(colour)
    {
        registerConstant();
    }

    static const DeviceChannel Legacy;
    static const DeviceChannel Korrin1;
    static const DeviceChannel Korrin2;
    static const DeviceChannel Korrin3;
    static const DeviceChannel Korrin4;
    static const DeviceChannel Korrin5;
    static const DeviceChannel Korrin6;
    static const DeviceChannel Korrin7;
};

inline const DeviceChannel DeviceChannel::Legacy{
    0, L"Legacy", L"Leg", DeviceFamily::Legacy, FrequencyChannel::Legacy.frequency, FrequencyChannel::Legacy.colour};
inline const DeviceChannel DeviceChannel::Korrin1{1,
                                                  L"KORRIN 1",
                                                  L"1",
                                                  DeviceFamily::ZQSeries,
                                                  FrequencyChannel::Korrin1.frequency,
                                                  FrequencyChannel::Korrin1.colour};
inline const DeviceChannel DeviceChannel::Korrin2{2,
                                                  L"KORRIN 2",
                                                  L"2",
                                                  DeviceFamily::ZQSeries,
                                                  FrequencyChannel::Korrin2.frequency,
                                                  FrequencyChannel::Korrin2.colour};
inline const DeviceChannel DeviceChannel::Korrin3{3,
                                                  L"KORRIN 3",
                                                  L"3",
                                                  DeviceFamily::ZQSeries,
                                                  FrequencyChannel::Korrin3.frequency,
                                                  FrequencyChannel::Korrin3.colour};
inline const DeviceChannel DeviceChannel::Korrin4{4,
                                                  L"KORRIN 4",
                                                  L"4",
                                                  DeviceFamily::ZQSeries,
                                                  FrequencyChannel::Korrin4.frequency,
                                                  FrequencyChannel::Korrin4.colour};
inline const DeviceChannel DeviceChannel::Korrin5{5,
                                                  L"KORRIN 5",
                                                  L"5",
                                                  DeviceFamily::ZQSeries,
                                                  FrequencyChannel::Korrin5.frequency,
                                                  FrequencyChannel::Korrin5.colour};
inline const DeviceChannel DeviceChannel::Korrin6{6,
                                                  L"KORRIN 6",
                                                  L"6",
                                                  DeviceFamily::ZQSeries,
                                                  FrequencyChannel::Korrin6.frequency,
                                                  FrequencyChannel::Korrin6.colour};
inline const DeviceChannel DeviceChannel::Korrin7{7,
                                                  L"KORRIN 7",
                                                  L"7",
                                                  DeviceFamily::ZQSeries,
                                                  FrequencyChannel::Korrin7.frequency,
                                                  FrequencyChannel::Korrin7.colour};

// A configuration holds a copy of one of these; the copy is not registered.
struct TransmitMode : kem::RegisteredConstant<TransmitMode> {
    int id = -1;
    std::wstring name;

    TransmitMode() = default; // a blank value, not registered
    TransmitMode(int id, std::wstring name) : id(id), name(std::move(name)) { registerConstant(); }

    static const TransmitMode Constant;
    static const TransmitMode Pulse;
};

inline const TransmitMode TransmitMode::Constant{0, L"Constant"};
inline const TransmitMode TransmitMode::Pulse{1, L"Pulse"};

struct BatterySize : kem::RegisteredConstant<BatterySize> {
    std::uint16_t id = 0;
    std::wstring name;

    BatterySize() = default; // a blank value, not registered
    BatterySize(std::uint16_t id, std::wstring name) : id(id), name(std::move(name)) { registerConstant(); }

    static const BatterySize N;
    static const BatterySize AA;
    static const BatterySize C;
    static const BatterySize D;

    // The cell size of a family (model code): below 200 N, below 300 AA, below 400 C, otherwise D.
    static const BatterySize& ofFamily(std::uint16_t family);
};

inline const BatterySize BatterySize::N{1, L"N"};
inline const BatterySize BatterySize::AA{2, L"AA"};
inline const BatterySize BatterySize::C{3, L"C"};
inline const BatterySize BatterySize::D{4, L"D"};

inline const BatterySize& BatterySize::ofFamily(std::uint16_t family)
{
    return family < 200 ? N : family < 300 ? AA : family < 400 ? C : D;
}

// The model table of Configurator, keyed by the series code; its first and last codes bound the
// valid family codes of a configuration.
struct TransmitterModel : kem::RegisteredConstant<TransmitterModel> {
    std::uint16_t code = 0;
    std::wstring name;
    std::uint16_t batterySize = 0; // id of the BatterySize entry of the model's cells
    static constexpr auto kConstantKey = &TransmitterModel::code;

    TransmitterModel() = default; // a blank value, not registered
    TransmitterModel(std::uint16_t code, std::wstring name, std::uint16_t batterySize)
        : code(code), name(std::move(name)), batterySize(batterySize)
    {
        registerConstant();
    }

    static const TransmitterModel ZQ100;
    static const TransmitterModel ZQ200;
    static const TransmitterModel ZQ300;
    static const TransmitterModel ZQ400;
};

inline const TransmitterModel TransmitterModel::ZQ100{100, L"ZQ100", 1};
inline const TransmitterModel TransmitterModel::ZQ200{200, L"ZQ200", 2};
inline const TransmitterModel TransmitterModel::ZQ300{300, L"ZQ300", 3};
inline const TransmitterModel TransmitterModel::ZQ400{400, L"ZQ400", 4};

// The model table of the Vexa program: no battery size, and a fifth model.
struct VexaModel : kem::RegisteredConstant<VexaModel> {
    std::uint16_t code = 0;
    std::wstring name;
    static constexpr auto kConstantKey = &VexaModel::code;

    VexaModel() = default; // a blank value, not registered
    VexaModel(std::uint16_t code, std::wstring name) : code(code), name(std::move(name)) { registerConstant(); }

    static const VexaModel ZQ100;
    static const VexaModel ZQ200;
    static const VexaModel ZQ300;
    static const VexaModel ZQ400;
    static const VexaModel ZQ500;
};

inline const VexaModel VexaModel::ZQ100{100, L"ZQ100"};
inline const VexaModel VexaModel::ZQ200{200, L"ZQ200"};
inline const VexaModel VexaModel::ZQ300{300, L"ZQ300"};
inline const VexaModel VexaModel::ZQ400{400, L"ZQ400"};
inline const VexaModel VexaModel::ZQ500{500, L"ZQ500"};

// The two-bit chemistry field of a configuration; the first and last ids bound the valid values.
struct BatteryChemistry : kem::RegisteredConstant<BatteryChemistry> {
    int id = -1;
    std::wstring name;

    BatteryChemistry() = default; // a blank value, not registered
    BatteryChemistry(int id, std::wstring name) : id(id), name(std::move(name)) { registerConstant(); }

    static const BatteryChemistry Unknown;
    static const BatteryChemistry Alkaline;
    static const BatteryChemistry Lithium;
};

inline const BatteryChemistry BatteryChemistry::Unknown{0, L"Unknown"};
inline const BatteryChemistry BatteryChemistry::Alkaline{1, L"Alkaline"};
inline const BatteryChemistry BatteryChemistry::Lithium{2, L"Lithium"};

struct PollingMode : kem::RegisteredConstant<PollingMode> {
    int id = -1;
    std::wstring name;

    PollingMode() = default; // a blank value, not registered
    PollingMode(int id, std::wstring name) : id(id), name(std::move(name)) { registerConstant(); }

    static const PollingMode Manual;
    static const PollingMode Automatic;
};

inline const PollingMode PollingMode::Manual{1, L"Manual"};
inline const PollingMode PollingMode::Automatic{2, L"Automatic"};

// Lookups. Frequencies are compared as 32-bit floats, exactly; the scan runs in ascending key
// order, so 0.0 finds channel "Auto Select" before "Mag".
const TransmitMode* findTransmitMode(int id);
const TransmitterModel* findModelBySeries(std::uint16_t code);
const FrequencyChannel* findChannelByFrequency(float frequency); // channel table A
const DeviceChannel* findDeviceChannel(int id);                  // channel table B
bool isDeviceChannel(int id);
const DeviceChannel* findDeviceChannelByFrequency(float frequency);
