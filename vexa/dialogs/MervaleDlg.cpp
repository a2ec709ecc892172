/*
 * Supplies the Mervale page's empty child-dialog table and fixed battery answers: unknown
 * chemistry, and two cells of size N.
 */
#include "vexa/dialogs/MervaleDlg.h"

namespace ormid::vexa {

const platform::qt::DialogTemplate& mervalePageTemplate()
{
    // Built on the first call and shared by every page made from it.
    static const platform::qt::DialogTemplate kTable{
        L"140", L"Mervale", {306, 168}, L"MS Shell Dlg", 8, platform::qt::DialogStyle::Child, {}};
    return kTable;
}

MervaleDlg::MervaleDlg(QWidget* parent) : Dialog(mervalePageTemplate(), parent) { setWindowFlags(Qt::Widget); }

BatteryChemistry MervaleDlg::getBatteryChemistry()
{
    BatteryChemistry unknown = BatteryChemistry::Unknown;
    return unknown;
}

BatteryConfig MervaleDlg::getBatteryConfig()
{
    BatteryConfig config;
    config.cellCount = 2;
    config.size = BatterySize::N;
    return config;
}

} // namespace ormid::vexa
