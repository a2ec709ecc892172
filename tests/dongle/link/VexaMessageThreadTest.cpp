/*
 * Runs the messaging thread against one emulated dongle on a test USB bus driven by a manual
 * clock, using the MessagingTest fixture. Each test posts a request (a dongle query, a list query,
 * a transmitter or dongle save, a reset, or the bootloader command). It then waits for the
 * notifications collected in _seen and checks their codes and results, the requests the emulated
 * dongle received, and the log. Replies can be shaped beforehand with shapeNextReply so that they
 * go unanswered, arrive in parts or are replaced with given bytes. Requests only go through once
 * the thread has been started.
 */
#include "LinkTestSupport.h"

#include "dongle/WireProtocol.h"
#include "platform/kernel/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ormid::link_testing;
using kem::windows::config::ConfigMgr;
namespace k = ormid::platform::kernel;

namespace {

using VexaMessageThreadTest = MessagingTest;

} // namespace

// The three serials are treated differently. Only "12345" is sent a dongle query request. "99999"
// and "ABC~" are answered without one, with revisions 0.002 and 0.0 instead of the emulated
// 0.0025, and the notification and getDongleInfo must agree in every case.
TEST_F(VexaMessageThreadTest, DongleQueryAsksOnlyDonglesThatAreQueried)
{
    struct Case {
        const char* serial;
        float firmware;
        std::size_t queries;
        float reported;
    };
    const Case cases[] = {
        {"12345", 0.0025f, 1, 0.0025f},
        {"99999", 0.0025f, 0, 0.002f},
        {"ABC~", 0.0025f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        // Each case starts with an empty _seen and a freshly attached dongle, so counts from one
        // case never reach the next.
        _seen.clear();
        plugIn(dongle(c.serial, c.firmware));
        ASSERT_EQ(0u, messaging().queryDCE(true));
        ASSERT_TRUE(awaitSeen(1));
        EXPECT_EQ(L"NotifyDCEQuery", _seen[0].code);
        EXPECT_EQ(0, _seen[0].result);
        EXPECT_EQ((DCEInfo{c.serial, c.reported}), _seen[0].dceInfo);
        // Expected to be 1 for "12345" and 0 for the two serials that are answered without asking.
        EXPECT_EQ(c.queries, written(ormid::wire::dceQueryRequest()));
        EXPECT_EQ((DCEInfo{c.serial, c.reported}), messaging().getDongleInfo());
        // Teardown runs in the order thread, connection, bus, so the next case's plugIn starts on
        // an empty bus.
        stop(_thread);
        (void)_dongle.disconnect(); // closed either way
        _usb.bus->detach(_emulated);
    }
}

TEST_F(VexaMessageThreadTest, RepliesArrivingInPiecesAreReadWhole)
{
    plugIn(dongle("12345", 0.0025f, {transmitter(4), transmitter(7), transmitter(9)}));
    // The next reply is shaped to reach the thread in parts over time. A decoded revision of
    // 0.0025 shows the parts were joined before decoding.
    _emulated.shapeNextReply(pu::ReplyShape{false, {}, 3, 100ms, {}});
    ASSERT_EQ(0u, messaging().queryDCE(true));
    ASSERT_TRUE(awaitSeen(1));
    EXPECT_EQ(0, _seen[0].result);
    EXPECT_EQ(0.0025f, _seen[0].dceInfo.firmwareRevision);

    _seen.clear();
    _emulated.shapeNextReply(pu::ReplyShape{false, {}, 3, 300ms, {}});
    ASSERT_EQ(0u, messaging().queryDTEList(1));
    // Five notifications are expected: the poll's start, one add per transmitter in serial order,
    // and the poll's end.
    ASSERT_TRUE(awaitSeen(5));
    EXPECT_EQ((std::vector<std::wstring>{L"NotifyDTEPolling", L"NotifyDTEAdd 4", L"NotifyDTEAdd 7", L"NotifyDTEAdd 9",
                                         L"NotifyDTEPolling"}),
              codes(_seen));
    EXPECT_EQ(3, messaging().getDTECount());
}

TEST_F(VexaMessageThreadTest, ShortDongleQueryReplyGivesReadFaultAfterAFlush)
{
    plugIn(dongle("12345"));
    // This reply is five bytes, one short of the six-byte dongle query reply, delivered in one
    // part.
    _emulated.shapeNextReply(pu::ReplyShape{false, {}, 1, {}, ormid::wire::Bytes{0, 1, 0x3B, 0x23, 0xD7}});
    ASSERT_EQ(0u, messaging().queryDCE(true));
    ASSERT_TRUE(awaitSeen(1));
    // 30 is the read fault named in the test's title. The dongle info stays default-constructed,
    // since nothing was decoded.
    EXPECT_EQ(30, _seen[0].result);
    EXPECT_EQ(DCEInfo{}, _seen[0].dceInfo);
    // Pumped so that the lines the thread logged reach _log before they are counted.
    kem::windows::logging::pumpLogMessages();
    EXPECT_EQ(2, _log.count(L"Flushing buffers.")) << "one before the request, one after the failed read";
}

TEST_F(VexaMessageThreadTest, UnansweredDongleQueryIsAskedOnceMoreThenTimesOut)
{
    plugIn(dongle("12345"));
    // Two shapes, because both the first request and its single retry must go unanswered.
    _emulated.shapeNextReply(pu::ReplyShape{true});
    _emulated.shapeNextReply(pu::ReplyShape{true});
    const k::Clock::Duration start = _usb.clock->now();
    ASSERT_EQ(0u, messaging().queryDCE(true));
    ASSERT_TRUE(awaitSeen(1, 50ms));
    // 258 is the time-out result, reported once after both waits.
    EXPECT_EQ(258, _seen[0].result);
    EXPECT_EQ(2u, written(ormid::wire::dceQueryRequest()));
    EXPECT_GE(_usb.clock->now() - start, 10s) << "two waits of five seconds";
    // Six seconds more would cover a third five-second wait, so this shows that no further request
    // or report follows the retry.
    advanceBy(*_usb.clock, 6s, 50ms);
    EXPECT_EQ(1u, _seen.size()) << "the retry's outcome is the only report";
}

TEST_F(VexaMessageThreadTest, PollsReportDropsThenAddsAndUpdatesInSerialOrder)
{
    // The transmitters are given as 9 then 7, yet the adds come as 7 then 9, so the thread reports
    // in serial-number order.
    plugInAndQuery(dongle("12345", 0.0025f, {transmitter(9, 19.531f), transmitter(7)}));
    ASSERT_EQ(0u, messaging().queryDTEList(1));
    ASSERT_TRUE(awaitSeen(4));
    EXPECT_EQ(
        (std::vector<std::wstring>{L"NotifyDTEPolling", L"NotifyDTEAdd 7", L"NotifyDTEAdd 9", L"NotifyDTEPolling"}),
        codes(_seen));
    // The argument to queryDTEList decides the automatic flag: 1 gives a poll reported as not
    // automatic, and 0 (used for the second poll below) gives one reported as automatic.
    EXPECT_FALSE(_seen[0].automatic);
    EXPECT_TRUE(_seen[0].started);
    EXPECT_FALSE(_seen[3].started);
    EXPECT_FLOAT_EQ(19.531f, _seen[2].frequency);

    _seen.clear();
    // Against the known set {7, 9}, the new set {5, 7} drops 9, adds 5 and updates 7. The drop is
    // reported before the add, and the add before the update.
    _emulated.setTransmitters({transmitter(7, 27.342f), transmitter(5)});
    ASSERT_EQ(0u, messaging().queryDTEList(0));
    ASSERT_TRUE(awaitSeen(5));
    EXPECT_EQ((std::vector<std::wstring>{L"NotifyDTEPolling", L"NotifyDTEDrop 9", L"NotifyDTEAdd 5",
                                         L"NotifyDTEUpdate 7", L"NotifyDTEPolling"}),
              codes(_seen));
    EXPECT_TRUE(_seen[0].automatic);
    EXPECT_EQ(0, _seen[4].result);
    EXPECT_FLOAT_EQ(27.342f, _seen[3].frequency);
    const VexaMessageThread::DTEMap known = messaging().getDTEList();
    ASSERT_EQ(2u, known.size());
    EXPECT_TRUE(known.count(5) && known.count(7));
}

TEST_F(VexaMessageThreadTest, ListReplyOfUnknownLengthKeepsTheKnownTransmitters)
{
    plugInAndQuery(dongle("12345", 0.0025f, {transmitter(7)}));
    ASSERT_EQ(0u, messaging().queryDTEList(1));
    ASSERT_TRUE(awaitSeen(3));
    _seen.clear();

    // Forty bytes of 1 are not a whole number of 28- or 32-byte records. The poll still ends with
    // result 0 and keeps transmitter 7 instead of clearing the list.
    _emulated.shapeNextReply(pu::ReplyShape{false, {}, 1, {}, ormid::wire::Bytes(40, 1)});
    ASSERT_EQ(0u, messaging().queryDTEList(1));
    ASSERT_TRUE(awaitSeen(2));
    EXPECT_EQ((std::vector<std::wstring>{L"NotifyDTEPolling", L"NotifyDTEPolling"}), codes(_seen));
    EXPECT_EQ(0, _seen[1].result);
    EXPECT_EQ(1, messaging().getDTECount());
}

TEST_F(VexaMessageThreadTest, ListQueryIsSkippedWhileOneIsPending)
{
    plugInAndQuery(dongle("12345", 0.0025f, {transmitter(7)}));
    // The second query is posted before the first has been handled. It returns 0 yet writes
    // nothing, and the extra second on the clock shows that no late second poll follows.
    ASSERT_EQ(0u, messaging().queryDTEList(0));
    EXPECT_EQ(0u, messaging().queryDTEList(1)) << "skipped, not failed";
    ASSERT_TRUE(awaitSeen(3));
    advanceBy(*_usb.clock, 1s);
    EXPECT_EQ(3u, _seen.size()) << "one poll only";
    EXPECT_EQ(1u, written(ormid::wire::dteListQueryRequest()));
    kem::windows::logging::pumpLogMessages();
    EXPECT_EQ(1, _log.count(L"Skipping due to DTE query pending."));

    // Handled: the next query goes out again.
    ASSERT_EQ(0u, messaging().queryDTEList(0));
    // awaitSeen counts everything since the last clear, so 6 means three more notifications from
    // the new poll.
    ASSERT_TRUE(awaitSeen(6));
    EXPECT_EQ(2u, written(ormid::wire::dteListQueryRequest()));
}

TEST_F(VexaMessageThreadTest, RequestThatCannotBePostedReportsWhyAndLeavesNothingPending)
{
    // Attached and connected by hand but never started, so posting fails at once with
    // ERROR_INVALID_THREAD_ID and no notification is sent.
    _emulated = _usb.bus->attach(dongle("12345", 0.002f, {transmitter(7)}));
    ASSERT_EQ(0, _dongle.connect(usbx::testing::enumerated(0), 0).status);
    EXPECT_EQ(ormid::platform::ERROR_INVALID_THREAD_ID, messaging().queryDTEList(0));
    EXPECT_EQ(ormid::platform::ERROR_INVALID_THREAD_ID, messaging().queryDCE(true));

    start();
    // Had the failed list query left its pending mark, this query would be skipped as in the
    // pending test, and nothing would be written.
    ASSERT_EQ(0u, messaging().queryDTEList(0)) << "the failed query is not pending";
    ASSERT_TRUE(awaitSeen(3));
    EXPECT_EQ(1u, written(ormid::wire::dteListQueryRequest()));
}

TEST_F(VexaMessageThreadTest, SaveAnswersBecomeResults)
{
    struct Case {
        std::optional<std::uint8_t> answer;
        int result;
    };
    // nullopt leaves the emulator's own answer in place, which gives result 0. Forced answers 0, 2
    // and 3 give 29, 6 and 30, the same pairs ForcedSaveAnswerTest lists as ERROR_WRITE_FAULT,
    // ERROR_INVALID_HANDLE and ERROR_READ_FAULT.
    const Case cases[] = {{std::nullopt, 0}, {0, 29}, {2, 6}, {3, 30}};
    plugIn(dongle("12345", 0.0025f, {transmitter(7)}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        _seen.clear();
        _emulated.setSaveAnswer(c.answer);
        ASSERT_EQ(0u, messaging().saveDTEConfig(7, validConfig(), true));
        ASSERT_TRUE(awaitSeen(1));
        EXPECT_EQ(L"NotifyDTESave", _seen[0].code);
        EXPECT_EQ(7, _seen[0].serialNumber);
        EXPECT_EQ(c.result, _seen[0].result);
    }
    // Every case writes its save exactly once, four in all, whatever the answer.
    EXPECT_EQ(4u, savesWritten());
}

TEST_F(VexaMessageThreadTest, InvalidSaveRecordIsRefusedWithoutWriting)
{
    plugIn(dongle("12345", 0.0025f, {transmitter(7)}));
    TransmitterConfig noBatteries = validConfig();
    // The variable's name marks 0x0401 as a record without batteries. It is refused with 87 before
    // any request reaches the emulated dongle.
    noBatteries.configBits = 0x0401;
    ASSERT_EQ(0u, messaging().saveDTEConfig(7, noBatteries, true));
    ASSERT_TRUE(awaitSeen(1));
    EXPECT_EQ(87, _seen[0].result);
    EXPECT_TRUE(_emulated.requests().empty());
}

TEST_F(VexaMessageThreadTest, SlowSaveIsWaitedForAndSentOnce)
{
    plugIn(dongle("12345", 0.0025f, {transmitter(7)}));
    pu::EmulatedTiming timing = _usb.bus->timing();
    // A 12 s reply is longer than the five-second waits of the dongle query. It must still fall
    // inside the save time-out, since it is waited for, answered with 0 and never sent again.
    timing.saveReply = 12s;
    _usb.bus->setTiming(timing);
    ASSERT_EQ(0u, messaging().saveDTEConfig(7, validConfig(), true));
    ASSERT_TRUE(awaitSeen(1, 50ms));
    EXPECT_EQ(0, _seen[0].result);
    EXPECT_EQ(1u, savesWritten());
}

TEST_F(VexaMessageThreadTest, UnansweredSaveIsSentOnceMoreThenTimesOut)
{
    // A 2000 ms save time-out keeps this test's two waits short.
    ConfigMgr::instance().set(L"Vexa.Messaging.SaveTimeout", 2000);
    plugIn(dongle("12345", 0.0025f, {transmitter(7)}));
    _emulated.shapeNextReply(pu::ReplyShape{true});
    _emulated.shapeNextReply(pu::ReplyShape{true});
    ASSERT_EQ(0u, messaging().saveDTEConfig(7, validConfig(), true));
    // Both saves go unanswered, so the retry times out as well and 258 is reported.
    ASSERT_TRUE(awaitSeen(1, 50ms));
    EXPECT_EQ(258, _seen[0].result);
    EXPECT_EQ(2u, savesWritten());
}

TEST_F(VexaMessageThreadTest, SaveCutShortByAShutdownIsNotSentAgain)
{
    plugIn(dongle("12345", 0.0025f, {transmitter(7)}));
    _emulated.shapeNextReply(pu::ReplyShape{true});
    ASSERT_EQ(0u, messaging().saveDTEConfig(7, validConfig(), true));
    // Written, and the thread is waiting for the answer.
    ASSERT_TRUE(advanceUntil(*_usb.clock, [&] {
        return std::any_of(_log.lines.begin(), _log.lines.end(),
                           [](const std::wstring& line) { return line.starts_with(L"Timeout timestamp: "); });
    }));
    // Stopped with the clock held, so that the save cannot run into its time-out first, however
    // long the thread takes to get to its wait.
    bool stopped = false;
    ASSERT_TRUE(usbx::testing::returnsWithTheClockHeld(*_usb.clock, [&] { stopped = _thread.shutdown(2000); }));
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(awaitSeen(1));
    EXPECT_EQ(L"NotifyDTESave", _seen[0].code);
    // The shutdown ends the wait with the time-out result, and the save is not written a second
    // time.
    EXPECT_EQ(258, _seen[0].result);
    EXPECT_EQ(1u, savesWritten());
}

TEST_F(VexaMessageThreadTest, DongleSerialNumberMustFitADescriptorInPlainAscii)
{
    plugIn(dongle("12345"));
    // A string descriptor's length byte is 2 plus 2 per character. 126 characters give 254, while
    // 127 would need 256, which does not fit in a byte. A non-ASCII é and an embedded NUL are
    // refused too, with 87 returned by the call itself, nothing written and nothing notified.
    EXPECT_EQ(87u, messaging().saveDCEConfig(std::string(127, 'A')));
    EXPECT_EQ(87u, messaging().saveDCEConfig("12\xC3\xA9"));
    EXPECT_EQ(87u, messaging().saveDCEConfig(std::string("1\0002", 3)));
    advanceBy(*_usb.clock, 100ms);
    EXPECT_TRUE(_emulated.requests().empty());
    EXPECT_TRUE(_seen.empty());

    // Both saves are accepted. The 126-character one is the first request written, which is why
    // index 0 is read below.
    ASSERT_EQ(0u, messaging().saveDCEConfig(std::string(126, 'A')));
    ASSERT_EQ(0u, messaging().saveDCEConfig("AB"));
    ASSERT_TRUE(awaitSeen(2));
    EXPECT_EQ(L"NotifyDCESave", _seen[1].code);
    EXPECT_EQ(0, _seen[1].result);
    // Byte 5 holds the descriptor length, 6 for "AB" (2 + 2×2), and byte 6 holds the descriptor
    // type. The characters follow as UTF-16LE.
    EXPECT_EQ(1u, written(ormid::wire::Bytes{0x01, 0, 0, 0, 0x08, 0x06, 0x03, 'A', 0, 'B', 0}));
    EXPECT_EQ(254u, _emulated.requests().at(0)[5]) << "126 characters fill the descriptor";
}

TEST_F(VexaMessageThreadTest, TimeoutSettingsAreKeptInRangeAndFollowedOnEveryRun)
{
    struct Case {
        int value;
        int kept;
    };
    // Values are held to the range 100 to 600000. 0, -5 and 99 become 100, 1000000000 becomes
    // 600000, and values inside the range are kept as they are.
    const Case cases[] = {{0, 100}, {-5, 100}, {99, 100}, {250, 250}, {600000, 600000}, {1000000000, 600000}};
    auto& settings = ConfigMgr::instance();
    for (const Case& c : cases) {
        settings.set(L"Vexa.Messaging.PollingTimeout", c.value);
        // Dispatched so that the setting change reaches the thread's object before it is read
        // back.
        ormid::platform::messaging::dispatchPendingMessages();
        EXPECT_EQ(c.kept, messaging().getPollingTimeout()) << c.value;
    }
    settings.set(L"Vexa.Messaging.SaveTimeout", std::wstring(L"soon"));
    ormid::platform::messaging::dispatchPendingMessages();
    // The string is not taken as a number, so the time-out stays at 30000.
    EXPECT_EQ(30000, messaging().getSaveTimeout()) << "a value of another type is ignored";

    // A thread that ran and ended still follows the settings.
    plugIn(dongle("12345"));
    stop(_thread);
    settings.set(L"Vexa.Messaging.WriteTimeout", 2500);
    ormid::platform::messaging::dispatchPendingMessages();
    EXPECT_EQ(2500, messaging().getWriteTimeout());
}

TEST_F(VexaMessageThreadTest, ResetIsWrittenWithoutFlushOrReply)
{
    plugIn(dongle("12345~"));
    ASSERT_EQ(0u, messaging().resetDCE());
    // A reset expects no reply, so the test waits for the write itself. It then lets 100 ms more
    // pass to show that no notification and no "Flushing buffers." line follow.
    ASSERT_TRUE(advanceUntil(*_usb.clock, [&] { return written(ormid::wire::dceResetRequest()) == 1; }));
    advanceBy(*_usb.clock, 100ms);
    EXPECT_TRUE(_seen.empty());
    kem::windows::logging::pumpLogMessages();
    EXPECT_EQ(0, _log.count(L"Flushing buffers."));
}

TEST_F(VexaMessageThreadTest, BootloaderCommandIsWrittenWithoutReply)
{
    plugIn(dongle("12346", 0.0025f));
    ASSERT_EQ(0u, messaging().enableDCEBootloader());
    // As with the reset, only the written command is awaited, and no notification may follow it.
    ASSERT_TRUE(advanceUntil(*_usb.clock, [&] { return written(ormid::wire::dceEnableBootloaderRequest()) == 1; }));
    advanceBy(*_usb.clock, 100ms);
    EXPECT_TRUE(_seen.empty());
}
