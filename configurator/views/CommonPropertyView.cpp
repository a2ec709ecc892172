/*
 * Shows the transmitter record chosen in the device list in a form and draws the radio logos above
 * it. A selection stores the record pointer, rewrites every field's text from the record and the
 * link's facts, and repaints only the logo strip and the form. Command updates answer field by
 * field and ask the link only for the revision field. The two logos are loaded once, at
 * construction, and scaled by the display scale each time they are drawn.
 */
#include "configurator/views/CommonPropertyView.h"

#include "configurator/views/ViewImages.h"
#include "configurator/views/ViewTemplates.h"
#include "dongle/link/VexaInterface.h"
#include "dongle/link/VexaLinkCore.h"
#include "foundation/logging/Log.h"
#include "foundation/ui/DpiScaling.h"
#include "foundation/ui/GdiPlus.h"
#include "platform/qt/Controls.h"

#include <QPainter>

#include <cmath>

using kem::windows::logging::LogVerbosity;

namespace {

int scalePercent()
{
    // Only the vertical scale is returned; the horizontal one is read but dropped.
    int scaleX = 100, scaleY = 100;
    kem::windows::ui::getDpiScale(scaleX, scaleY);
    return scaleY;
}

// std::lround rounds halves away from zero, so 27.5 gives 28 and -2.5 gives -3.
int roundHalfAway(double value) { return static_cast<int>(std::lround(value)); }

QImage loadLogo(int id)
{
    kem::windows::gdiplus::GdiPlusBitmapEx bitmap;
    // A failed load or a missing bitmap yields a null image, and the logo rects treat a null image
    // as not drawn.
    return bitmap.load(id) && bitmap.bitmap() ? *bitmap.bitmap() : QImage();
}

} // namespace

CommonPropertyView::CommonPropertyView(ViewHost& host, QWidget* parent)
    : FormView(ormid::view_templates::commonPropertyForm(), host.switches().layoutDebug, parent), _host(host)
{
    // Runs before the two loads below, which look the logos up by id.
    registerViewImages();
    _korrinLogo = loadLogo(ormid::view_images::kKorrinLogo);
    _mervaleLogo = loadLogo(ormid::view_images::kMervaleLogo);
    _updateConnection = host.connectUpdateAllViews([](QWidget*, long) {});
    // The scoped connection is cut when the view is destroyed, so the lambda holding this never
    // runs afterwards.
    _selectionConnection =
        host.connectSelectionChanged([this](TransmitterConfig* config) { onDeviceSelChange(config); });
}

QWidget* CommonPropertyView::field(int id) const { return ormid::platform::qt::findControl(*this, id); }

void CommonPropertyView::onDeviceSelChange(TransmitterConfig* config)
{
    // Only the pointer is kept; the record stays owned by the device list.
    _config = config;
    refreshFields();
    // The strip is 6 plus the Korrin logo's height times scale/400. A 110-pixel logo at 100 %
    // gives 6 + 28 = 34 pixels, which covers the logo drawn at 22 pixels from y = 6.
    update(QRect(0, 0, width(), logoStripHeight()));
    update(formRect());
}

ormid::property_fields::LinkFacts CommonPropertyView::linkFacts() const
{
    ormid::property_fields::LinkFacts facts;
    VexaInterface& link = _host.link();
    facts.connected = link.isConnected();
    // The DCE info is read only from a connected link; otherwise the facts stay
    // default-constructed.
    if (facts.connected) {
        const DCEInfo info = link.getDCEInfo();
        facts.dongleFirmware = info.firmwareRevision;
        facts.bootloaderDongle = isBootloaderDongle(info);
    }
    return facts;
}

void CommonPropertyView::refreshFields()
{
    const ormid::property_fields::LinkFacts facts = linkFacts();
    // Ids with no control in the form are skipped.
    for (const int id : ormid::property_fields::kFieldIds)
        if (QWidget* control = field(id))
            ormid::platform::qt::setWindowText(*control, ormid::property_fields::fieldText(id, _config, facts));
}

bool CommonPropertyView::onUpdateCommand(ormid::platform::qt::CommandUi& ui)
{
    const auto& ids = ormid::property_fields::kFieldIds;
    // Returns false for any id that is not a field id; it returns true once the text is set.
    if (std::find(ids.begin(), ids.end(), ui.id()) == ids.end())
        return false;
    // The link is asked only for the field that shows its state.
    const ormid::property_fields::LinkFacts facts =
        ui.id() == ormid::property_fields::kRevision ? linkFacts() : ormid::property_fields::LinkFacts{};
    ui.setText(ormid::property_fields::fieldText(ui.id(), _config, facts));
    return true;
}

QSize CommonPropertyView::logoSize(const QImage& logo) const
{
    // At 100 % the factor is 0.2. A 400 x 110 logo at 125 % uses 0.25 and comes out 100 x 28.
    const double factor = scalePercent() / 500.0;
    return QSize(roundHalfAway(logo.width() * factor), roundHalfAway(logo.height() * factor));
}

int CommonPropertyView::logoStripHeight() const
{
    return 6 + roundHalfAway(_korrinLogo.height() * scalePercent() / 400.0);
}

QRect CommonPropertyView::korrinLogoRect() const
{
    // Returns an empty rect when there is no record, the Korrin bit is clear or the image is null.
    // paintEvent skips empty rects.
    if (!_config || !(_config->configBits & ormid::config_bits::kKorrinRadio) || _korrinLogo.isNull())
        return {};
    return QRect(QPoint(6, 6), logoSize(_korrinLogo));
}

QRect CommonPropertyView::mervaleLogoRect() const
{
    if (!_config || !(_config->configBits & ormid::config_bits::kMervaleRadio) || _mervaleLogo.isNull())
        return {};
    const QSize size = logoSize(_mervaleLogo);
    // The logo is right-aligned with a 6-pixel margin: in a 500-wide view, an 80-wide logo starts
    // at x = 414.
    return QRect(QPoint(width() - 6 - size.width(), 6), size);
}

void CommonPropertyView::paintEvent(QPaintEvent* event)
{
    kem::windows::logging::logMessage(
        "CommonPropertyView::OnPaint", LogVerbosity::Debug4,
        L"Client rect(l, t, r, b) Pane rect(l, t, r, b) Client(%d, %d, %d, %d), Pane(%d, %d, %d, %d)", 0, 0, width(),
        height(), 0, 0, width(), height());
    // The form is painted first so the logos lie on top of it.
    FormView::paintEvent(event);
    QPainter painter(this);
    // Smooth scaling, since each logo is drawn shrunk into its rect.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (const QRect korrin = korrinLogoRect(); !korrin.isEmpty())
        painter.drawImage(korrin, _korrinLogo);
    if (const QRect mervale = mervaleLogoRect(); !mervale.isEmpty())
        painter.drawImage(mervale, _mervaleLogo);
}
