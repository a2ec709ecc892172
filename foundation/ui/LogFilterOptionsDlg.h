#pragma once

// The log filter dialog: every verbosity of the verbosity table as a check box, in value order;
// OK gives the checked set as a 16-bit mask. The dialog keeps its position in the application's
// profile, section "Log Filter Dialog".
//
//     LogFilterOptionsDlg dialog(mask, parent);
//     if (dialog.DoModal() == platform::qt::IDOK)
//         mask = dialog.mask();

#include "foundation/ui/PersistWindowPos.h"
#include "platform/qt/Dialog.h"

#include <cstdint>
#include <memory>

class QListWidget;
class QPushButton;

namespace kem::windows::logging {

// The dialog's table "IDD_LOG_FILTER_OPTIONS_DIALOG".
const ormid::platform::qt::DialogTemplate& logFilterOptionsTemplate();

class LogFilterOptionsDlg : public ormid::platform::qt::Dialog {
    Q_OBJECT
public:
    // The mask is copied; the caller's variable is not touched.
    LogFilterOptionsDlg(const std::uint16_t& mask, QWidget* parent = nullptr);
    ~LogFilterOptionsDlg() override;

    // The chosen mask after OK; the initial one otherwise.
    std::uint16_t mask() const { return _mask; }

    static constexpr int kCheckListId = 28410;
    static constexpr int kUpdateVerbosityId = 28411;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(ormid::platform::qt::DataExchange& dx) override;
    void DestroyWindow() override;

private:
    QListWidget* _checkList = nullptr;
    QPushButton* _ok = nullptr;
    QPushButton* _updateVerbosity = nullptr;
    std::uint16_t _mask;
    std::unique_ptr<ui::PersistWindowPos> _position;
};

} // namespace kem::windows::logging
