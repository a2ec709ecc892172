#pragma once

// The pulse train of a ZQ transmitter in pulse mode: bursts of on pulses, each followed by an off
// gap, then a silent stretch of further periods. The four counts of a configuration (on-pulse and
// off-gap widths in half-cycles of the carrier, on and off repeats) describe it; this is the timing
// of one burst as the pulse preview draws it, 16 pixels to the second.

#include "dongle/TransmitterConfig.h"
#include "dongle/VocabularyTables.h"

// The limits of the pulse and gap widths on one channel, in half-cycles.
struct ZQPulseLimits {
    int minOnWidth = 0;
    int maxOnWidth = 0;
    int minOffWidth = 0;
    int maxOffWidth = 0;
};

struct ZQPulseTrain {
    explicit ZQPulseTrain(const TransmitterConfig& config);

    DeviceChannel channel; // the channel of the configuration's frequency
    int onWidth = 0;
    int offWidth = 0;
    int onRepeats = 0;
    int offRepeats = 0;
    float onSeconds = 0.0f;
    float offSeconds = 0.0f;
    int onPixels = 0;
    int offPixels = 0;
    int leadingPixels = 0;  // one second before the first pulse
    int trailingPixels = 0; // one second after a burst that has no gap at all

    static constexpr int kPixelsPerSecond = 16;
};
