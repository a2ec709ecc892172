#pragma once

// What differs, as data, between the two programs' builds of the dongle link: Configurator's
// transmitter record (TransmitterConfig) and the Vexa program's earlier form (KorrinConfig).

#include "dongle/VocabularyTables.h"

#include <cstdint>

struct ConfiguratorLink {
    using Model = TransmitterModel;  // the model table that bounds the valid family codes

    static constexpr std::uint16_t defaultFamily = 300;
    static constexpr float defaultDutyCycle = 50.0f;

    // Normalisation of the repeat counts: an on-repeat count above the maximum becomes
    // onRepeatsAboveMax, an off-repeat count above its maximum becomes 0.
    static constexpr std::uint16_t maxOnRepeats = 10;
    static constexpr std::uint16_t onRepeatsAboveMax = 10;
    static constexpr std::uint16_t maxOffRepeats = 20;

    // A transmitter-list reply's empty slots (associated byte 0 or serial number 0) are skipped.
    static constexpr bool skipsEmptySlots = true;
    static constexpr const wchar_t* dutyCycleLogFormat = L"Duty Cycle             : %2.3f";
};

struct VexaLink {
    using Model = VexaModel;

    static constexpr std::uint16_t defaultFamily = 100;
    static constexpr float defaultDutyCycle = 1.0f;

    static constexpr std::uint16_t maxOnRepeats = 32;
    static constexpr std::uint16_t onRepeatsAboveMax = 1;
    static constexpr std::uint16_t maxOffRepeats = 32;

    static constexpr bool skipsEmptySlots = false;
    static constexpr const wchar_t* dutyCycleLogFormat = L"Duty Cycle             : %2.0f";
};
