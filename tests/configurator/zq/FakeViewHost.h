#pragma once

// A host for the ZQ editor's widget tests: a main window of its own, the scripted radio link, and
// a record of everything the view asks of the frame and the device list (status texts, waits,
// modified flags, snappers). The tests fire the selection and view-update signals themselves.

#include "configurator/host/ViewHost.h"
#include "support/link/FakeVexaLink.h"

#include <QWidget>

#include <boost/signals2.hpp>

#include <string>
#include <vector>

namespace ormid::zq::view::testing {

class FakeViewHost : public ViewHost {
public:
    FakeViewHost() { window.resize(800, 600); }

    // ---- what the test sets ----
    QWidget window;
    testing_support::FakeVexaLink radio;
    ProgramSwitches programSwitches;
    bool frameClosing = false;

    // ---- what was asked ----
    std::vector<std::wstring> statusTexts; // "Ready" for every idle message
    int waitsBegun = 0;
    int waitsEnded = 0;
    std::vector<bool> modifiedFlags;
    std::vector<QWidget*> snappers;
    std::vector<QWidget*> removedSnappers;

    bool modified() const { return !modifiedFlags.empty() && modifiedFlags.back(); }
    std::wstring status() const { return statusTexts.empty() ? std::wstring() : statusTexts.back(); }

    // ---- the device list's and the frame's signals ----
    void select(TransmitterConfig* config) { _selection(config); }
    void updateAllViews(QWidget* sender = nullptr) { _updateAllViews(sender, 0); }
    std::size_t selectionSubscribers() const { return _selection.num_slots(); }
    std::size_t updateSubscribers() const { return _updateAllViews.num_slots(); }

    // ---- ViewHost ----
    QWidget* mainWindow() override { return &window; }
    VexaInterface& link() override { return radio; }
    ProgramSwitches switches() const override { return programSwitches; }
    void setStatusText(const std::wstring& text) override { statusTexts.push_back(text); }
    void showIdleStatus() override { statusTexts.push_back(L"Ready"); }
    void beginWait() override { ++waitsBegun; }
    void endWait() override { ++waitsEnded; }
    void setModified(bool modified) override { modifiedFlags.push_back(modified); }
    boost::signals2::connection connectSelectionChanged(const std::function<SelectionSlot>& slot) override
    {
        return _selection.connect(slot);
    }
    boost::signals2::connection connectUpdateAllViews(const std::function<UpdateAllViewsSlot>& slot) override
    {
        return _updateAllViews.connect(slot);
    }
    void addSnapper(QWidget* snapper) override { snappers.push_back(snapper); }
    void removeSnapper(QWidget* snapper) override { removedSnappers.push_back(snapper); }
    bool closing() const override { return frameClosing; }

private:
    boost::signals2::signal<SelectionSlot> _selection;
    boost::signals2::signal<UpdateAllViewsSlot> _updateAllViews;
};

} // namespace ormid::zq::view::testing
