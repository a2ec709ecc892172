// Every dialog as the user sees it: each control lies inside its window, no two controls of a
// window overlap, and every caption fits its control. With ORMID_DIALOG_PICTURES naming a folder,
// each dialog is also saved there as a picture at device pixel ratios 1 and 2.

#include "configurator/dialogs/ConfiguratorDialogs.h"
#include "configurator/dialogs/TreePropSheet.h"

#include "DialogTestSupport.h"
#include "controls/ProgramVersion.h"
#include "platform/qt/Controls.h"
#include "platform/qt/DialogTemplate.h"
#include "support/link/FakeVexaLink.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace {

using namespace ormid::configurator_dialogs;
using namespace ormid::dialogs_testing;
using TreePropSheet::CTreePropSheet;

// The controls built from a table (they carry an id) and the property pages, directly inside
// `parent`.
std::vector<QWidget*> controlsOf(QWidget& parent)
{
    // Only direct children are collected, so checkLayout compares each control against its
    // siblings. It then reaches deeper levels by recursion.
    std::vector<QWidget*> found;
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if ((child->property("controlId").isValid() || qobject_cast<TreePropSheet::CPropertyPage*>(child)) &&
            !child->isHidden())
            found.push_back(child);
    return found;
}

std::string nameOf(const QWidget& control)
{
    // windowText is used when it is not empty, and otherwise the object name. The class name is
    // added so failures can be told apart.
    const QString text = ormid::platform::qt::windowText(control).empty()
                             ? control.objectName()
                             : QString::fromStdWString(ormid::platform::qt::windowText(control));
    return text.toStdString() + " (" + control.metaObject()->className() + ")";
}

// The width a control needs to show its caption on one line.
int captionWidth(const QWidget& control)
{
    // Check boxes use their size hint, so the indicator is counted. Buttons and edits get 8 pixels
    // of margin on top of the text.
    const QFontMetrics metrics(control.font());
    if (const auto* box = qobject_cast<const QCheckBox*>(&control))
        return box->sizeHint().width();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return metrics.horizontalAdvance(button->text()) + 8;
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text().isEmpty() || label->wordWrap() ? 0 : metrics.horizontalAdvance(label->text());
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control))
        return metrics.horizontalAdvance(edit->text()) + 8;
    // Other control types always pass the caption check.
    return 0;
}

void checkLayout(QWidget& window)
{
    const std::vector<QWidget*> controls = controlsOf(window);
    for (QWidget* control : controls) {
        SCOPED_TRACE(nameOf(*control));
        // Child geometry is relative to the parent, so it is compared with the parent's rect,
        // which starts at 0,0.
        EXPECT_TRUE(window.rect().contains(control->geometry())) << "outside its window";
        EXPECT_LE(captionWidth(*control), control->width()) << "caption cut";
        if (const auto* label = qobject_cast<const QLabel*>(control);
            label && label->wordWrap() && !label->text().isEmpty()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "wrapped text cut";
        }
        // Group boxes frame other controls, so they are skipped on both sides of the overlap
        // check.
        if (qobject_cast<QGroupBox*>(control))
            continue;
        for (QWidget* other : controls) {
            if (other == control || qobject_cast<QGroupBox*>(other))
                continue;
            EXPECT_FALSE(control->geometry().intersects(other->geometry())) << "overlaps " << nameOf(*other);
        }
        // Recursion checks the children of each control, such as the contents of a group box or a
        // property page, against their own parent.
        checkLayout(*control);
    }
}

void savePicture(QWidget& window, const std::string& name)
{
    const char* folder = std::getenv("ORMID_DIALOG_PICTURES");
    // Pictures are written only when the environment variable is set, and the layout checks run
    // either way.
    if (!folder)
        return;
    // Pending events are handled first, so the picture is rendered from the dialog's current
    // state.
    QCoreApplication::processEvents();
    for (const int ratio : {1, 2}) {
        QPixmap picture(window.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::white);
        window.render(&picture);
        picture.save(QString::fromStdString(std::string(folder) + "/" + name + "@" + std::to_string(ratio) + "x.png"));
    }
}

class DialogLayoutTest : public DialogTest {
protected:
    DialogLayoutTest()
    {
        registerConfiguratorVersion();
        shippedTable();
        // The link is set connected and given DCE info before any dialog opens, so each dialog is
        // checked with those values in place.
        _link.connected = true;
        _link.dceInfo = {"10001", 0.0025f};
    }

    SystemInfoSources sources() { return reportSources(_link, _settings, _record); }

    // Answers the next dialog by checking and picturing it.
    void look(const std::string& name)
    {
        // name is captured by value, because the callback runs later, once the dialog has opened.
        _user.answerDialog([name](QDialog& dialog) {
            SCOPED_TRACE(name);
            checkLayout(dialog);
            savePicture(dialog, name);
        });
    }

    ormid::testing_support::FakeVexaLink _link;
    kem::windows::config::ConfigMgr _settings;
    TransmitterConfig _record = listedTransmitter();
};

TEST_F(DialogLayoutTest, About)
{
    look("about");
    showAboutDialog(nullptr, sources());
}

TEST_F(DialogLayoutTest, SystemInfo)
{
    look("system-info");
    showSystemInfoDialog(nullptr, sources());
}

TEST_F(DialogLayoutTest, VexaConfiguration)
{
    look("vexa-configuration");
    runVexaConfigDialog(nullptr, _link);
}

TEST_F(DialogLayoutTest, DeviceConfiguration)
{
    look("device-configuration");
    runDeviceConfigDialog(nullptr, _link, _record);
}

TEST_F(DialogLayoutTest, PreferencesPages)
{
    // Both settings are set before the sheet opens, so the edits on its pages hold text that
    // captionWidth then measures.
    _settings.set(L"ConfigHash", std::wstring(L"0f3c5a0e9d8b7c6a5f4e3d2c1b0a99887766554433221100ffeeddccbbaa9988"));
    _settings.set(L"Debug.LogLocation", std::wstring(L"%TEMP%"));
    _user.answerDialog([](QDialog& dialog) {
        auto& sheet = static_cast<CTreePropSheet&>(dialog);
        for (int page = 0; page < sheet.GetPageCount(); ++page) {
            // Each page is made active in turn, because controlsOf skips hidden children.
            ASSERT_TRUE(sheet.SetActivePage(page));
            SCOPED_TRACE(page);
            checkLayout(sheet);
            savePicture(sheet, "preferences-" + std::to_string(page));
        }
    });
    showPreferences(nullptr, {{}, [] { return false; }, &_settings});
}

} // namespace
