/*
 * Tests the application's configuration keys. It checks their ids, names, default texts and
 * temporary flags, and their registration with ConfigDefault. Firmware minimums are stored as the
 * bits of a float and rounded to five decimals when read. loadConfiguration and saveConfiguration
 * run against a scoped registry, where temporary keys are reset and not saved.
 * AutomaticPollingPause turns polling off for its lifetime and then puts back what was there.
 */
#include "configurator/common/ConfigKeys.h"

#include "../ShellTestSupport.h"
#include "platform/messaging/Queue.h"
#include "zq/ShippedDigests.h"

#include <gtest/gtest.h>

#include <boost/variant/get.hpp>

namespace {

using namespace ormid::configurator_keys;
using kem::windows::config::ConfigMgr;
using kem::windows::config::ConfigValue;

// Each default text is the value type's tag, a bar and the value. The gets below show 0 for the
// bool Debug.Logging, 1 for the ints and 3 for the strings.
TEST(ConfigKeysTest, TheNineKeysAreDeclaredInIdOrderWithTheirDefaults)
{
    const std::string digest = kShippedConfigDigest;
    const struct {
        int id;
        const wchar_t* key;
        std::wstring text;
        bool temporary;
    } expected[] = {
        {1, L"Debug.Logging", L"0|0", true},
        {2, L"Debug.LogLocation", L"3|%TEMP%", false},
        {3, L"Debug.LogFilter", L"1|65535", false},
        {4, L"Vexa.MinFWRev", L"1|990486567", false},
        {5, L"Vexa.AutomaticPolling", L"0|1", false},
        {6, L"UOM", L"1|1", true},
        {7, L"ConfigHash", L"3|" + std::wstring(digest.begin(), digest.end()), false},
        {8, L"ZQ.MinFWRev", L"1|992204554", false},
        {9, L"ZQ.VirtualZQ", L"1|31030", false},
    };
    const auto keys = applicationKeys();
    ASSERT_EQ(keys.size(), std::size(expected));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[i]->id, expected[i].id);
        EXPECT_EQ(keys[i]->key, expected[i].key);
        EXPECT_EQ(keys[i]->defaultText(), expected[i].text);
        EXPECT_EQ(keys[i]->temporary, expected[i].temporary);
        // Looking up each id finds the very object applicationKeys returned, so every key is
        // registered.
        EXPECT_EQ(kem::windows::config::ConfigDefault::find(expected[i].id), keys[i]);
    }
    EXPECT_EQ(digest.size(), 64u);
}

TEST(ConfigKeysTest, FirmwareMinimumsAreFloatBitsRoundedToFiveDecimals)
{
    // floatBits gives the float's bit pattern as an int, and floatFromBits turns it back into the
    // same float.
    EXPECT_EQ(floatBits(0.0021f), 990486567);
    EXPECT_EQ(floatBits(0.0025f), 992204554);
    EXPECT_EQ(floatFromBits(990486567), 0.0021f);
    const struct {
        float stored;
        float rounded;
    } cases[] = {{0.0021f, 0.0021f}, {0.0025f, 0.0025f}, {0.002104f, 0.0021f}, {0.002106f, 0.00211f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(roundFirmwareMinimum(c.stored), c.rounded);
    }
}

class ConfigKeysStoreTest : public ::testing::Test {
protected:
    static ConfigValue stored(ConfigMgr& settings, const wchar_t* key)
    {
        // A key with no entry gives a default-built ConfigValue.
        const auto entry = settings.entry(key);
        return entry ? entry->value : ConfigValue();
    }

    // Each test saves and loads through a registry that lasts only for that test.
    ormid::shell_testing::ScopedRegistry _registry;
};

TEST_F(ConfigKeysStoreTest, FirmwareMinimumOfAnotherTypeIsTheDefault)
{
    ConfigMgr settings;
    EXPECT_EQ(firmwareMinimum(settings, kVexaMinFWRev), 0.0021f);
    EXPECT_EQ(firmwareMinimum(settings, kZQMinFWRev), 0.0025f);
    // A string stored under a firmware key reads as that key's default, while the bits of 0.003
    // read back as 0.003.
    settings.set(kVexaMinFWRev, std::wstring(L"not a number"));
    EXPECT_EQ(firmwareMinimum(settings, kVexaMinFWRev), 0.0021f);
    settings.set(kZQMinFWRev, floatBits(0.003f));
    EXPECT_EQ(firmwareMinimum(settings, kZQMinFWRev), 0.003f);
}

TEST_F(ConfigKeysStoreTest, LoadingResetsTemporaryKeysAndAddsEveryMissingDefault)
{
    {
        // A saved, non-default value is given for two temporary keys and two other keys before
        // loading.
        ConfigMgr previous;
        previous.set(kUOM, 2);
        previous.set(kDebugLogging, true);
        previous.set(kConfigHash, std::wstring(L""));
        previous.set(kZQVirtualZQ, 21020);
        ASSERT_EQ(0u, previous.save(kSettingsRoot));
    }
    ConfigMgr settings;
    loadConfiguration(settings, false);
    // Temporary keys ignore the saved values: UOM returns to 1 and Debug.Logging to false.
    EXPECT_EQ(boost::get<int>(stored(settings, kUOM)), 1) << "temporary: reset at every start";
    EXPECT_EQ(boost::get<bool>(stored(settings, kDebugLogging)), false);
    EXPECT_TRUE(settings.entries().at(kUOM).temporary);
    EXPECT_EQ(boost::get<std::wstring>(stored(settings, kConfigHash)), L"") << "an emptied digest survives";
    EXPECT_EQ(boost::get<int>(stored(settings, kZQVirtualZQ)), 21020);
    for (const auto* key : applicationKeys())
        EXPECT_TRUE(settings.contains(key->key)) << std::string(key->key.begin(), key->key.end());
    // Keys that were never saved are added with their defaults.
    EXPECT_EQ(boost::get<std::wstring>(stored(settings, kDebugLogLocation)), L"%TEMP%");
    EXPECT_EQ(boost::get<int>(stored(settings, kVexaMinFWRev)), 990486567);
}

TEST_F(ConfigKeysStoreTest, DebugModeWantsTheLogFileInAFolder)
{
    const struct {
        const char* name;
        bool debug;
        std::optional<std::wstring> location; // nothing: none stored
        std::wstring expected;
    } cases[] = {
        {"debug, empty folder", true, L"", L"%TEMP%"},
        {"debug, folder kept", true, L"/var/log/ormid", L"/var/log/ormid"},
        {"not debug, empty folder stays", false, L"", L""},
        {"debug, no folder stored", true, std::nullopt, L"%TEMP%"},
        {"not debug, no folder stored", false, std::nullopt, L"%TEMP%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A registry per case keeps one case's saved folder out of the next.
        ormid::shell_testing::ScopedRegistry registry;
        if (c.location) {
            ConfigMgr previous;
            previous.set(kDebugLogLocation, *c.location);
            ASSERT_EQ(0u, previous.save(kSettingsRoot));
        }
        ConfigMgr settings;
        loadConfiguration(settings, c.debug);
        EXPECT_EQ(boost::get<std::wstring>(stored(settings, kDebugLogLocation)), c.expected);
        // Debug.Logging is set to the debug flag given to loadConfiguration.
        EXPECT_EQ(readBool(settings, kDebugLogging, false), c.debug);
    }
}

TEST_F(ConfigKeysStoreTest, ExitSavesAutomaticPollingOnInDebugModeAndNoTemporaryKey)
{
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        ConfigMgr settings;
        loadConfiguration(settings, debug);
        // Polling is turned off during the run, so the saved value shows how saving treats it.
        settings.set(kVexaAutomaticPolling, false);
        EXPECT_EQ(0u, saveConfiguration(settings, debug));

        ConfigMgr next;
        ASSERT_EQ(0u, next.load(kSettingsRoot));
        // The fallback !debug is the opposite of the expected value, so a missing key also fails.
        // In debug mode true is saved despite the false set above; otherwise false is saved.
        EXPECT_EQ(readBool(next, kVexaAutomaticPolling, !debug), debug);
        EXPECT_FALSE(next.contains(kUOM)) << "temporary keys are not written";
        EXPECT_EQ(next.contains(kDebugLogging), debug) << "set during the run in debug mode";
        EXPECT_TRUE(next.contains(kConfigHash));
    }
}

TEST_F(ConfigKeysStoreTest, PollingPauseTurnsAutomaticPollingOffForItsLifetime)
{
    ConfigMgr settings;
    settings.set(kVexaAutomaticPolling, true);
    {
        // While the pause lives polling reads false, and when it ends the earlier true is put
        // back.
        AutomaticPollingPause paused(settings);
        EXPECT_FALSE(readBool(settings, kVexaAutomaticPolling, true));
    }
    EXPECT_TRUE(readBool(settings, kVexaAutomaticPolling, false));
    settings.set(kVexaAutomaticPolling, false);
    {
        // A pause that starts with polling off leaves it off after it ends.
        AutomaticPollingPause paused(settings);
        EXPECT_FALSE(readBool(settings, kVexaAutomaticPolling, true));
    }
    EXPECT_FALSE(readBool(settings, kVexaAutomaticPolling, true)) << "a manual setting stays manual";
}

} // namespace
