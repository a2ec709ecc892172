#pragma once

// The upper right pane: the properties of the transmitter selected in the device list (form 310)
// and the logos of the radios it carries (the Korrin logo at the left when bit 0 is set, the
// Mervale logo at the right when bit 1 is set). It follows the device list's selection through its
// host; the record it shows belongs to the device list and stays valid until the item is removed,
// when the list announces the next selection (or none).
//
// The value fields are refreshed at once after a selection and by the program's command updates
// (it answers the update of each field id with the field's text), so that they follow the radio
// link's state too.
//
// UI thread only.

#include "configurator/host/ViewHost.h"
#include "configurator/views/FormViews.h"
#include "configurator/views/PropertyFields.h"
#include "platform/qt/CommandRouter.h"

#include <QImage>

#include <boost/signals2.hpp>

class CommonPropertyView : public FormView, public ormid::platform::qt::CommandTarget {
public:
    CommonPropertyView(ViewHost& host, QWidget* parent = nullptr);

    // Slot of the device list's selection.
    void onDeviceSelChange(TransmitterConfig* config);
    const TransmitterConfig* config() const { return _config; }

    // The value field of an id; null for any other id.
    QWidget* field(int id) const;
    // Sets every field's text from the selected record and the link's state.
    void refreshFields();
    ormid::property_fields::LinkFacts linkFacts() const;

    // Where each logo is drawn for the selected record (empty when it is not drawn).
    QRect korrinLogoRect() const;
    QRect mervaleLogoRect() const;

    bool onCommand(int) override { return false; }
    bool onUpdateCommand(ormid::platform::qt::CommandUi& ui) override;
    bool hasHandler(int) const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool outlineShown() const override { return layoutOutline() && _config; }

private:
    QSize logoSize(const QImage& logo) const;
    int logoStripHeight() const;

    ViewHost& _host;
    QImage _korrinLogo;
    QImage _mervaleLogo;
    boost::signals2::scoped_connection _updateConnection;
    boost::signals2::scoped_connection _selectionConnection;
    TransmitterConfig* _config = nullptr;
};
