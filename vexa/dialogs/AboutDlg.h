#pragma once

// The Vexa program's About box: the program's title and version, the version resource's legal
// notice and the maker's web address as a link. UI thread only.

#include "platform/qt/Dialog.h"

namespace vexa {

const platform::qt::DialogTemplate& aboutTemplate();

class AboutDlg : public platform::qt::Dialog {
    Q_OBJECT
public:
    static constexpr int kVersion = 1100;
    static constexpr int kLegalNotice = 1101;
    static constexpr int kWebLink = 1102;

    explicit AboutDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
};

} // namespace vexa
