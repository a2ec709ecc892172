#pragma once

// Saves and restores a window's placement: its normal (restored) rectangle and whether it is
// minimised or maximised. The three values live either in the configuration store, under the keys
// "<section>.Rectangle", "<section>.Iconized" and "<section>.Maximized", or in the application's
// profile, as the entries "Rectangle", "Iconized" and "Maximized" of the profile section named
// <section>. The rectangle is stored as "%04d %04d %04d %04d" (left, top, right, bottom).

#include <QPointer>
#include <QWidget>

#include <string>

namespace kem::windows::ui {

class PersistWindowPos {
public:
    PersistWindowPos(QWidget* window, std::wstring section, bool useConfigMgr);
    virtual ~PersistWindowPos() = default;
    PersistWindowPos(const PersistWindowPos&) = delete;
    PersistWindowPos& operator=(const PersistWindowPos&) = delete;

    // Applies the stored placement, the rectangle moved so that the window's whole frame lies
    // inside the available geometry of the screen it is on (keeping its size; a window not yet
    // shown takes the frame margins of its parent or of the main window); false, changing nothing,
    // when no rectangle is stored, the stored text is not four numbers of a non-empty rectangle, or
    // the rectangle lies off every screen.
    [[nodiscard]] virtual bool load();
    virtual void save();

    const std::wstring& section() const { return _section; }

private:
    QPointer<QWidget> _window;
    std::wstring _section;
    bool _useConfigMgr;
};

} // namespace kem::windows::ui
