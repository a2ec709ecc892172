/*
 * Checks the frame's size arithmetic and its ModalGate. `clientSize` and `leftPaneWidth` add up
 * the frame's parts from a FrameMetrics, and `statusBarHeight` scales a fixed height by the
 * display percentage. ModalGate takes questions through `show`. It asks a question at once when no
 * dialog is open. Otherwise it holds the question until the dialog opened by `run`, or another
 * window's modal dialog, closes, and then asks the held questions in the order they came.
 */
#include "configurator/frame/FrameLayout.h"
#include "configurator/frame/ModalGate.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QTimer>

namespace {

using namespace ormid::frame_layout;

TEST(FrameLayoutTest, ClientSizeAddsThePartsOfTheFrame)
{
    FrameMetrics metrics;
    metrics.border = QSize(1, 1);
    metrics.toolbarImageHeight = 24;
    metrics.statusBarHeight = 22;
    metrics.splitterBar = QSize(4, 5);
    metrics.deviceListWidth = 120;
    metrics.scrollBarWidth = 15;
    metrics.propertyForm = QSize(350, 120);
    metrics.defaultForm = QSize(350, 300);
    // The toolbar part of the height is the image height plus 8: 24 gives 32 and 48 gives 56. A
    // missing image (-1) counts as 24, so it also gives 32.
    EXPECT_EQ(clientSize(metrics), QSize(4 + 4 + 120 + 15 + 350, 4 + 32 + 22 + 5 + 120 + 300));
    // The left pane is the device list plus its scroll bar: 120 + 15 = 135.
    EXPECT_EQ(leftPaneWidth(metrics), 135);
    metrics.toolbarImageHeight = -1;
    EXPECT_EQ(clientSize(metrics).height(), 4 + 32 + 22 + 5 + 120 + 300) << "24 + 8 without an image";
    metrics.toolbarImageHeight = 48;
    EXPECT_EQ(clientSize(metrics).height(), 4 + 56 + 22 + 5 + 120 + 300);
}

TEST(FrameLayoutTest, StatusBarFollowsTheDisplayScale)
{
    // With the scaling flag off the height stays 22 at any percentage. With it on, 22 is scaled
    // and rounded: 150% gives 33, and 125% gives 27.5, rounded to 28.
    EXPECT_EQ(statusBarHeight(false, 200), 22);
    EXPECT_EQ(statusBarHeight(true, 100), 22);
    EXPECT_EQ(statusBarHeight(true, 150), 33);
    EXPECT_EQ(statusBarHeight(true, 125), 28);
}

// `run` opens the gate around its callable and returns that callable's result. Questions shown
// during it are asked only after it returns, in order. A held question that shows another makes
// that one wait too, because a question being asked counts as an open dialog.
TEST(ModalGateTest, QuestionsWaitForTheOpenDialogAndComeInOrder)
{
    ModalGate gate;
    std::vector<int> asked;
    gate.show([&] { asked.push_back(1); });
    EXPECT_EQ(asked, std::vector<int>{1}) << "nothing open: asked at once";
    const int answer = gate.run([&] {
        EXPECT_TRUE(gate.open());
        gate.show([&] { asked.push_back(2); });
        gate.show([&] {
            asked.push_back(3);
            EXPECT_TRUE(gate.open()) << "a question counts as an open dialog itself";
            gate.show([&] { asked.push_back(4); });
            // Three entries here mean question 4 has not been asked while question 3 is still
            // running.
            EXPECT_EQ(asked.size(), 3u);
        });
        EXPECT_EQ(asked, std::vector<int>{1});
        EXPECT_EQ(gate.waiting(), 2u);
        return 7;
    });
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(gate.open());
    EXPECT_EQ(gate.waiting(), 0u);
}

TEST(ModalGateTest, AnotherWindowsModalDialogHoldsQuestionsUntilItCloses)
{
    ModalGate gate;
    QDialog other;
    std::vector<int> asked;
    bool seenOpen = false;
    // The zero-delay timer fires only once `exec` has started its loop, so `gate.open()` sees
    // another window's modal dialog open and the question is held until `accept` closes it.
    QTimer::singleShot(0, &other, [&] {
        seenOpen = gate.open();
        gate.show([&] { asked.push_back(1); });
        EXPECT_TRUE(asked.empty());
        other.accept();
    });
    other.exec();
    EXPECT_TRUE(seenOpen);
    // The held question arrives through the event loop after the dialog closes, so it is waited
    // for rather than checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !asked.empty(); }, 10000 * ormid::testing::waitScale()));
    EXPECT_EQ(asked, std::vector<int>{1});
}

} // namespace
