/*
 * Checks how records move between a Qt form and a record through two handler lists.
 * ExchangeInterface runs its handlers in order, loading each field into its control or saving it
 * from the control into the record through the record's getter and setter. CompareInterface reads
 * the same controls and compares them with a record: allEqual, isModified, and apply, which writes
 * only the values that differ into a target record. The fixture builds one form, registers one
 * exchange and one compare handler per field under the same control ids, and installs a scripted
 * user that records message boxes. Each test covers one rule: the round trip, empty lists,
 * failures part way, early stop, NaN, and handler ownership.
 */
#include "foundation/ui/Ddx.h"
#include "foundation/ui/UiHelpers.h"

#include "platform/qt/Controls.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/ScriptedUserInteraction.h"

#include <QLineEdit>
#include <QSlider>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace kem::windows::ui::ddx;
using ormid::platform::qt::ControlClass;
using ormid::platform::qt::DialogStyle;

namespace {

// Each field has a getter and a setter, and every setter call also increments setterCalls. Tests
// use that count to tell which fields a run actually wrote, not just which values ended up equal.
struct Record {
    float frequency = 0;
    int mode = 0;
    unsigned short onWidth = 0;
    int setterCalls = 0;

    float getFrequency() const { return frequency; }
    // The comma joins the store and the count in one statement, so a setter can never write the
    // value without also counting the call.
    void setFrequency(const float& value) { frequency = value, ++setterCalls; }
    int getMode() const { return mode; }
    void setMode(const int& value) { mode = value, ++setterCalls; }
    unsigned short getOnWidth() const { return onWidth; }
    void setOnWidth(const unsigned short& value) { onWidth = value, ++setterCalls; }
};

using Frequency = Attribute<Record, Record, float>;
using Mode = Attribute<Record, Record, int>;
using OnWidth = Attribute<Record, Record, unsigned short>;

// These three attribute objects are shared by the exchange and compare handlers, so both paths
// read and write the record through the same getters and setters.
const Frequency kFrequency{&Record::getFrequency, &Record::setFrequency};
const Mode kMode{&Record::getMode, &Record::setMode};
const OnWidth kOnWidth{&Record::getOnWidth, &Record::setOnWidth};

// These wrappers pick one DDX_Text overload per value type, so each can be passed as a plain
// function of the exact signature ExchangeFunctor takes.
void floatText(DataExchange& dx, int id, float& value) { ormid::platform::qt::DDX_Text(dx, id, value); }
void intText(DataExchange& dx, int id, int& value) { ormid::platform::qt::DDX_Text(dx, id, value); }

// A form with the three controls of the record: frequency and mode edits and a width trackbar.
class DdxTest : public ::testing::Test {
protected:
    DdxTest()
    {
        // The ids 1805, 1807 and 1320 must match the ids the handlers below are bound to, or
        // findControl finds no control for them.
        ormid::platform::qt::buildControls(_form, {L"form",
                                                   L"",
                                                   {200, 60},
                                                   L"MS Shell Dlg",
                                                   8,
                                                   DialogStyle::Child,
                                                   {{1805, ControlClass::Edit, L"", {0, 0, 60, 12}},
                                                    {1807, ControlClass::Edit, L"", {0, 14, 60, 12}},
                                                    {1320, ControlClass::Trackbar, L"", {0, 28, 100, 15}}}});
        // QSlider clamps its value to its range, and the default maximum is 99. Widening the range
        // lets the widths 300, 42 and 7 used below survive without being clamped.
        qobject_cast<QSlider*>(control(1320))->setRange(0, 511);
        // addHandler takes a reference and the list keeps its own copy (see
        // OwnsCopiesAndDeletesThemLastToFirst), so the returned vector may die at the end of this
        // statement.
        for (const auto& handler : exchangeHandlers())
            _exchange.addHandler(*handler);
        _compare.addHandler(CompareHandler<Record, Record, Frequency, ExchangeFunctor<float>>(
            1805, kFrequency, ExchangeFunctor<float>(floatText)));
        _compare.addHandler(
            CompareHandler<Record, Record, Mode, ExchangeFunctor<int>>(1807, kMode, ExchangeFunctor<int>(intText)));
        _compare.addHandler(CompareHandler<Record, Record, OnWidth, ExchangeFunctor<unsigned short>>(
            1320, kOnWidth, ExchangeFunctor<unsigned short>(kem::windows::ui::DDX_TrackbarPos)));
    }

    // Each handler is built as a temporary and turned into an owning base pointer through clone().
    // Handlers are added in frequency, mode, width order, and Save runs them in that order.
    static std::vector<std::unique_ptr<ExchangeHandlerBase<Record>>> exchangeHandlers()
    {
        std::vector<std::unique_ptr<ExchangeHandlerBase<Record>>> handlers;
        handlers.push_back(
            ExchangeHandler<Frequency, ExchangeFunctor<float>>(1805, kFrequency, ExchangeFunctor<float>(floatText))
                .clone());
        handlers.push_back(
            ExchangeHandler<Mode, ExchangeFunctor<int>>(1807, kMode, ExchangeFunctor<int>(intText)).clone());
        handlers.push_back(ExchangeHandler<OnWidth, ExchangeFunctor<unsigned short>>(
                               1320, kOnWidth, ExchangeFunctor<unsigned short>(kem::windows::ui::DDX_TrackbarPos))
                               .clone());
        return handlers;
    }

    QWidget* control(int id) { return ormid::platform::qt::findControl(_form, id); }
    void setText(int id, const wchar_t* text) { ormid::platform::qt::setWindowText(*control(id), text); }

    // A fresh DataExchange over the whole form is made for each run, carrying the direction: Load
    // writes the record into the controls, and Save reads the controls into the record.
    void run(Record& record, DataExchange::Direction direction)
    {
        DataExchange dx(_form, direction);
        _exchange.exchange(record, dx);
    }

    // _user is declared before _installed, which refers to it. Members are destroyed in reverse
    // order, so the interaction is uninstalled before _user goes away.
    ormid::platform::qt::ScriptedUserInteraction _user;
    ormid::platform::qt::ScopedUserInteraction _installed{_user};
    QWidget _form;
    ExchangeInterface<Record> _exchange;
    CompareInterface<Record, Record> _compare;
};

// Load shows 17.578 as the text "17.578" and the width 300 as the slider position. Save into an
// empty record reads the same values back, and compare agrees with the original.
TEST_F(DdxTest, LoadThenSaveRoundTrips)
{
    Record shown{17.578f, 1, 300};
    run(shown, DataExchange::Direction::Load);
    EXPECT_EQ(ormid::platform::qt::windowText(*control(1805)), L"17.578");
    EXPECT_EQ(ormid::platform::qt::windowText(*control(1807)), L"1");
    EXPECT_EQ(qobject_cast<QSlider*>(control(1320))->value(), 300);

    Record read;
    run(read, DataExchange::Direction::Save);
    EXPECT_FLOAT_EQ(read.frequency, 17.578f);
    EXPECT_EQ(read.mode, 1);
    EXPECT_EQ(read.onWidth, 300);
    EXPECT_TRUE(_compare.allEqual(shown, _form));
}

// With no handlers nothing is read or written. allEqual is therefore true even though 1805 holds
// text that would not parse.
TEST_F(DdxTest, EmptyInterfaceDoesNothing)
{
    ExchangeInterface<Record> none;
    CompareInterface<Record, Record> noComparisons;
    Record record{1.5f, 2, 3};
    DataExchange dx(_form, DataExchange::Direction::Save);
    none.exchange(record, dx);
    EXPECT_EQ(record.setterCalls, 0);
    setText(1805, L"not a number");
    EXPECT_TRUE(noComparisons.allEqual(record, _form));
    Record target = record;
    noComparisons.apply(record, target, _form);
    EXPECT_EQ(target.setterCalls, 0);
}

// Save runs in add order. The frequency is set to 9.5, and then "Pulse" fails to parse as an int
// and throws DataExchangeFailure. The trackbar handler is never reached, so onWidth stays 0 and
// setterCalls is exactly 1.
TEST_F(DdxTest, FailureOfTheSecondHandlerLeavesOnlyTheFirstFieldSet)
{
    setText(1805, L"9.5");
    setText(1807, L"Pulse");
    qobject_cast<QSlider*>(control(1320))->setValue(42);
    Record record;
    EXPECT_THROW(run(record, DataExchange::Direction::Save), DataExchangeFailure);
    EXPECT_FLOAT_EQ(record.frequency, 9.5f);
    EXPECT_EQ(record.mode, 0);
    EXPECT_EQ(record.onWidth, 0);
    EXPECT_EQ(record.setterCalls, 1);
    EXPECT_EQ(_user.messageBoxes().size(), 1u) << "the form's own exchange tells the user";
}

// The compare path treats a control it cannot read as modified. It throws nothing and shows no
// message, unlike the exchange path in the test above.
TEST_F(DdxTest, UnreadableControlComparesAsModifiedWithoutAMessage)
{
    Record record{9.5f, 1, 0};
    run(record, DataExchange::Direction::Load);
    EXPECT_FALSE(_compare.isModified(record, _form));

    setText(1807, L"Pulse");
    EXPECT_NO_THROW(EXPECT_TRUE(_compare.isModified(record, _form)));
    EXPECT_TRUE(_user.messageBoxes().empty());
}

// First call: 1 differs from 5 on the first handler, so only 1 read is made. Second call: both
// fields match, adding 2 reads for a total of 3.
TEST_F(DdxTest, ComparisonStopsAtTheFirstDifference)
{
    int reads = 0;
    CompareInterface<Record, Record> counted;
    const ExchangeFunctor<float> countingFloat([&](DataExchange& dx, int id, float& value) {
        ++reads;
        floatText(dx, id, value);
    });
    const ExchangeFunctor<int> countingInt([&](DataExchange& dx, int id, int& value) {
        ++reads;
        intText(dx, id, value);
    });
    counted.addHandler(
        CompareHandler<Record, Record, Frequency, ExchangeFunctor<float>>(1805, kFrequency, countingFloat));
    counted.addHandler(CompareHandler<Record, Record, Mode, ExchangeFunctor<int>>(1807, kMode, countingInt));
    setText(1805, L"1");
    setText(1807, L"2");
    EXPECT_FALSE(counted.allEqual(Record{5.0f, 2, 0}, _form));
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(counted.allEqual(Record{1.0f, 2, 0}, _form));
    EXPECT_EQ(reads, 3);
}

// The text "nan" reads as NaN, and NaN never equals the reference, so the frequency is written.
// Mode 1 equals reference 1, so target keeps 5. Slider 7 differs from reference 8, so 7 is
// written. That makes 2 setter calls.
TEST_F(DdxTest, ApplyCopiesOnlyDifferingFieldsAndAlwaysANaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    setText(1805, L"nan");
    setText(1807, L"1");
    qobject_cast<QSlider*>(control(1320))->setValue(7);

    const Record reference{nan, 1, 8};
    Record target{2.0f, 5, 9};
    _compare.apply(reference, target, _form);
    EXPECT_TRUE(std::isnan(target.frequency)) << "NaN never equals, so it is written";
    EXPECT_EQ(target.mode, 5) << "equal to the reference: not written";
    EXPECT_EQ(target.onWidth, 7);
    EXPECT_EQ(target.setterCalls, 2);
    EXPECT_TRUE(_compare.isModified(reference, _form));
}

// "fast" does not parse as a float. apply passes the resulting DataExchangeFailure on instead of
// treating the field as modified.
TEST_F(DdxTest, ApplyLetsAFailurePropagate)
{
    setText(1805, L"fast");
    Record target;
    EXPECT_THROW(_compare.apply(Record{}, target, _form), DataExchangeFailure);
}

// Handlers are deleted from the last to the first.
struct Tracked : ExchangeHandlerBase<Record> {
    Tracked(int id, std::vector<int>* log) : id(id), log(log) {}
    // Only instances whose log is set record their id, so the test can tell the list's copies from
    // the originals.
    ~Tracked() override
    {
        if (log)
            log->push_back(id);
    }
    // The copy takes the current log pointer, so whether a clone reports its deletion is fixed at
    // the moment addHandler clones it.
    std::unique_ptr<ExchangeHandlerBase<Record>> clone() const override { return std::make_unique<Tracked>(id, log); }
    void exchange(Record&, DataExchange&) const override {}
    int id;
    std::vector<int>* log;
};

// The log is set only while addHandler clones, so only the list's copies log their deletion. The
// stack original is destroyed with a null log and leaves no entry. When the list dies, the ids
// come back as 3, 2, 1.
TEST(DdxInterface, OwnsCopiesAndDeletesThemLastToFirst)
{
    std::vector<int> deleted;
    {
        ExchangeInterface<Record> list;
        for (int id : {1, 2, 3}) {
            Tracked onStack(id, nullptr);
            onStack.log = &deleted;
            list.addHandler(onStack);
            onStack.log = nullptr;
        }
        EXPECT_EQ(list.size(), 3u);
        EXPECT_TRUE(deleted.empty()) << "the list keeps its own copies";
    }
    EXPECT_EQ(deleted, (std::vector<int>{3, 2, 1}));
}

} // namespace
