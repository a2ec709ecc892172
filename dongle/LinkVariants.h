#pragma once

// What differs, as data, between the two programs' builds of the dongle link: Configurator's
// transmitter record (TransmitterConfig) and the Vexa program's earlier form (KorrinConfig), and the
// radio link's registered message names, settings keys and log texts.

#include "dongle/VocabularyTables.h"

#include <cstdint>

// The registered names (a name, a hyphen and a GUID in braces) of the radio link's messages: the
// window messages that report to the UI thread and the thread messages of the messaging thread.
// Null where a program has no such message.
struct LinkMessageNames {
    const wchar_t* onDCEQuery;
    const wchar_t* dceSave;
    const wchar_t* dtePolling;
    const wchar_t* dteAdd;
    const wchar_t* dteDrop;
    const wchar_t* dteUpdate;
    const wchar_t* dteSave;
    const wchar_t* queryDCE;
    const wchar_t* saveDCEConfig;
    const wchar_t* enableDCEBootloader;
    const wchar_t* resetDCE;
    const wchar_t* queryDTEList;
    const wchar_t* resetDTEList;
    const wchar_t* saveDTEConfig;
};

struct ConfiguratorLink {
    using Model = TransmitterModel; // the model table that bounds the valid family codes

    static constexpr std::uint16_t kDefaultFamily = 300;
    static constexpr float kDefaultDutyCycle = 50.0f;

    // Normalisation of the repeat counts: an on-repeat count above the maximum becomes
    // kOnRepeatsAboveMax, an off-repeat count above its maximum becomes 0.
    static constexpr std::uint16_t kMaxOnRepeats = 10;
    static constexpr std::uint16_t kOnRepeatsAboveMax = 10;
    static constexpr std::uint16_t kMaxOffRepeats = 20;

    static constexpr const wchar_t* kDutyCycleLogFormat = L"Duty Cycle             : %2.3f";

    static constexpr LinkMessageNames kMessageNames{
        L"WM_ON_DCE_QUERY-{49124FAA-A259-49C6-BA11-22B043DBB6BA}",
        L"WM_DCE_SAVE-{8247A12D-A6F8-4908-A911-E9AD0D8F2E89}",
        L"WM_DTE_POLLING-{04BD8675-E170-426E-9A04-F5C281EF7415}",
        L"WM_DTE_ADD-{281E779E-D261-46B4-A93A-020F34B788AF}",
        L"WM_DTE_DROP-{5146A766-61B3-463C-9E7B-4F563921CA92}",
        L"WM_DTE_UPDATE-{A4F0FCCB-9186-46B4-B3DA-8CFA63A197C3}",
        L"WM_DTE_SAVE-{F39244B6-23FB-401E-9A08-93D8162E7BBF}",
        L"TM_DCE_QUERY-{2EB13FF1-7417-4110-9BE1-39A502E700C4}",
        L"TM_DCE_SAVE_CONFIG-{2BE1B7D2-0E7C-4892-9A81-5F0559516598}",
        L"TM_DCE_ENABLE_BOOTLOADER-{95231EAB-BCB3-44AC-92FE-124D3E966C86}",
        L"TM_DCE_RESET-{41B1E231-AC81-4443-8F7E-403114E347E5}",
        L"TM_DTE_QUERY-{2EB37238-ABED-43BB-9CF9-F05376631E9C}",
        L"TM_DTE_RESET_LIST-{BDC80154-D8EF-490D-813B-A36CD4E8B1A1}",
        L"TM_DTE_SAVE_CONFIG-{15B36823-4742-438F-ADC7-BA0C2CEB88B5}",
    };
    // Prepended to every settings key of the radio link.
    static constexpr const wchar_t* kSettingsPrefix = L"";
    // The start and end of a poll tell whether the user asked for it.
    static constexpr bool kPollCarriesUserRequest = true;
    static constexpr const wchar_t* kPendingQuerySkipText = L"Skipping due to DTE query pending.";
    // The polling thread reads and logs the automatic-polling setting and the next poll time.
    static constexpr bool kPollingThreadWatchesAutomaticPolling = true;
};

struct VexaLink {
    using Model = VexaModel;

    static constexpr std::uint16_t kDefaultFamily = 100;
    static constexpr float kDefaultDutyCycle = 1.0f;

    static constexpr std::uint16_t kMaxOnRepeats = 32;
    static constexpr std::uint16_t kOnRepeatsAboveMax = 1;
    static constexpr std::uint16_t kMaxOffRepeats = 32;

    static constexpr const wchar_t* kDutyCycleLogFormat = L"Duty Cycle             : %2.0f";

    // The same GUIDs under older names. The serial-number save is reported too, so that a dialog can
    // wait for it before the dongle is let go.
    static constexpr LinkMessageNames kMessageNames{
        L"WM_VEXA_ON_USB_INFO-{49124FAA-A259-49C6-BA11-22B043DBB6BA}",
        L"WM_VEXA_ON_USB_SAVED-{8247A12D-A6F8-4908-A911-E9AD0D8F2E89}",
        L"WM_VEXA_ON_DEVICE_POLLING-{04BD8675-E170-426E-9A04-F5C281EF7415}",
        L"WM_VEXA_ON_DEVICE_ADD-{281E779E-D261-46B4-A93A-020F34B788AF}",
        L"WM_VEXA_ON_DEVICE_DROP-{5146A766-61B3-463C-9E7B-4F563921CA92}",
        L"WM_VEXA_ON_DEVICE_UPDATE-{A4F0FCCB-9186-46B4-B3DA-8CFA63A197C3}",
        L"WM_VEXA_ON_DEVICE_SAVED-{F39244B6-23FB-401E-9A08-93D8162E7BBF}",
        L"TM_VEXA_POLL_USB_INFO-{2EB13FF1-7417-4110-9BE1-39A502E700C4}",
        L"TM_VEXA_SAVE_USB_CONFIG-{2BE1B7D2-0E7C-4892-9A81-5F0559516598}",
        L"TM_VEXA_UPDATE_USB_FIRMWARE-{95231EAB-BCB3-44AC-92FE-124D3E966C86}",
        L"TM_VEXA_RESET_USB_DEVICE-{41B1E231-AC81-4443-8F7E-403114E347E5}",
        L"TM_VEXA_POLL_DEVICES-{2EB37238-ABED-43BB-9CF9-F05376631E9C}",
        L"TM_VEXA_RESET_DEVICE_LIST-{BDC80154-D8EF-490D-813B-A36CD4E8B1A1}",
        L"TM_VEXA_SAVE_CONFIG-{15B36823-4742-438F-ADC7-BA0C2CEB88B5}",
    };
    static constexpr const wchar_t* kSettingsPrefix = L"Application.";
    static constexpr bool kPollCarriesUserRequest = false;
    static constexpr const wchar_t* kPendingQuerySkipText = L"Skipping due to polling event pending.";
    static constexpr bool kPollingThreadWatchesAutomaticPolling = false;
};
