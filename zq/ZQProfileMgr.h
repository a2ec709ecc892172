#pragma once

// Profiles: small XML files that keep the user's settings of a ZQ transmitter (model, chemistry,
// channel, power, transmit mode and pulse counts) to apply them to another transmitter later.
// Every file read is validated against the schema zq.xsd. The predefined profiles shipped with the
// product are recognised by their file names: they are never overwritten and are loaded only while
// their digest is the known one, unless the caller accepts an altered file.

#include "dongle/TransmitterConfig.h"
#include "foundation/system/ConstantTable.h"
#include "platform/kernel/ThreadChecker.h"
#include "platform/xml/XmlLibrary.h"
#include "platform/xml/XmlSupport.h"
#include "zq/ZQHWConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A profile shipped with the product: its name (the file name without extension) and the SHA-256
// of the shipped file as read in text mode.
struct PredefinedProfile : kem::RegisteredConstant<PredefinedProfile> {
    int id;
    std::wstring name;
    std::string digest;

    PredefinedProfile(int id, std::wstring name, std::string digest)
        : id(id), name(std::move(name)), digest(std::move(digest))
    {
        registerConstant();
    }
    PredefinedProfile(const PredefinedProfile&) = delete;
    PredefinedProfile& operator=(const PredefinedProfile&) = delete;

    static const PredefinedProfile Standard;
};

class ZQProfileMgr {
public:
    ZQProfileMgr() = delete;

    // Collects the validating parser's problems; each is also logged as an error, "Line %d, column %d,
    // message %s" with its place and the parser's message.
    class ErrorHandler : public ormid::platform::xml::MessageCollector {
    public:
        void handler(const xercesc::SAXParseException& problem) override;
    };

    // A profile manager over a hardware table. The program has one (manager()); the static
    // functions below work on it. initialize runs once, before any load, on any thread whose end the
    // later callers wait for (the program loads the schema on its start-up worker). load and save
    // belong to the first thread that calls either (the UI thread in the programs): a call from any
    // other thread is reported as a failed soft check (platform/kernel/SoftCheck.h) and returns
    // ERROR_INVALID_THREAD_ID with nothing done.
    class Manager {
    public:
        explicit Manager(const ZQHWConfig::Table& table);
        ~Manager();
        Manager(const Manager&) = delete;
        Manager& operator=(const Manager&) = delete;

        // Loads the schema every later load validates against. ERROR_SUCCESS;
        // ERROR_ALREADY_INITIALIZED when already initialised; ERROR_FILE_NOT_FOUND when the schema
        // does not exist, ERROR_ACCESS_DENIED when it may not be read; ERROR_OPEN_FAILED when it is
        // no usable schema, `messages` then holding the parser's texts. `messages` (may be null) is
        // emptied otherwise.
        [[nodiscard]] std::uint32_t initialize(std::vector<std::wstring>* messages, const std::string& schemaPath);

        // Applies the profile at `path` to a copy of `current` and hands it to `out`. ERROR_SUCCESS;
        // ERROR_INVALID_HW_PROFILE when the profile was applied but was made for another model or
        // chemistry ("Transmitter Series", "Battery Chemistry" in `messages`); ERROR_INVALID_STATE
        // before initialize; ERROR_FILE_NOT_FOUND or ERROR_ACCESS_DENIED for a missing or
        // unreadable file; ERROR_CRC for an altered predefined profile (load again with
        // `skipDigest`); ERROR_FILE_TOO_LARGE for a file above 2,147,483,647 bytes; ERROR_NOT_FOUND
        // when the hardware table has no entry for `current`; ERROR_XML_PARSE_ERROR for a file that
        // is no valid profile, with the messages why.
        [[nodiscard]] std::uint32_t load(const std::string& path, const TransmitterConfig& current,
                                         TransmitterConfig* out, bool skipDigest, std::vector<std::wstring>* messages);

        // Writes `config` as a profile at `path`, replacing the file only once the whole profile
        // is written. ERROR_SUCCESS; ERROR_PATH_NOT_FOUND when the folder does not exist;
        // ERROR_ACCESS_DENIED when it or the file may not be written; ERROR_NOT_ALLOWED_ON_SYSTEM_FILE
        // for the name of a predefined profile; ERROR_NOT_FOUND when the hardware table has no entry
        // for `config`; ERROR_WRITE_FAULT when the XML library fails; the file system's error when
        // writing fails. Messages are added to `messages` (may be null).
        [[nodiscard]] std::uint32_t save(std::vector<std::wstring>* messages, const std::string& path,
                                         const TransmitterConfig& config);

    private:
        [[nodiscard]] std::uint32_t loadProfile(const std::string& path, const TransmitterConfig& current,
                                                TransmitterConfig& working, bool skipDigest,
                                                std::vector<std::wstring>& messages,
                                                std::vector<std::wstring>& compatibility);
        [[nodiscard]] std::uint32_t saveProfile(std::vector<std::wstring>& messages, const std::string& path,
                                                const TransmitterConfig& config);

        const ZQHWConfig::Table& _table;
        bool _initialized = false;
        // Taken with the parser and kept while the manager lives: the parser is made of the library.
        std::optional<ormid::platform::xml::XmlLibraryUse> _xml;
        xercesc::SecurityManager _security;
        ErrorHandler _handler;
        std::unique_ptr<xercesc::XercesDOMParser> _parser;
        ormid::platform::kernel::ThreadChecker _thread{ormid::platform::kernel::ThreadChecker::Binding::FirstCall};
    };

    // The program's manager, over the program's hardware table.
    static Manager& manager();

    [[nodiscard]] static std::uint32_t initialize(std::vector<std::wstring>* messages, const std::string& schemaPath)
    {
        return manager().initialize(messages, schemaPath);
    }
    [[nodiscard]] static std::uint32_t load(const std::string& path, const TransmitterConfig& current,
                                            TransmitterConfig* out, bool skipDigest,
                                            std::vector<std::wstring>* messages)
    {
        return manager().load(path, current, out, skipDigest, messages);
    }
    [[nodiscard]] static std::uint32_t save(std::vector<std::wstring>* messages, const std::string& path,
                                            const TransmitterConfig& config)
    {
        return manager().save(messages, path, config);
    }
};
