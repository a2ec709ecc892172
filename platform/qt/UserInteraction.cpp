/*
 * Supplies the desktop form of the user-interaction service: Qt file and folder dialogs, the
 * desktop's opener for documents and addresses, the clipboard, the system beep, sounds played by
 * an external player, message boxes and task dialogs. Callers reach the service through
 * userInteraction(), which returns the one a ScopedUserInteraction has installed, else a desktop
 * instance made on first use. The public messageBox and taskDialog fill an empty caption or title
 * with the application's display name, then hand the request to the protected show methods that a
 * replacement service overrides.
 */
#include "platform/qt/UserInteraction.h"

#include "platform/qt/MessageBox.h"
#include "platform/qt/TaskDialog.h"
#include "platform/qt/WindowPlacement.h"
#include "platform/system/KnownFolders.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <atomic>

namespace ormid::platform::qt {
namespace {

// "XML Files" with "*.XML" becomes "XML Files (*.XML *.xml)": patterns match in either case, as
// the desktop's file names are case-sensitive and the programs' patterns are not.
QString filterText(const std::vector<FileFilter>& filters)
{
    QStringList parts;
    for (const FileFilter& filter : filters) {
        QStringList patterns;
        for (const QString& pattern :
             QString::fromStdWString(filter.patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            // The contains check keeps one copy where the forms coincide: "*.xml" adds itself and
            // "*.XML", not a second "*.xml".
            for (const QString& variant : {trimmed, trimmed.toLower(), trimmed.toUpper()})
                if (!patterns.contains(variant))
                    patterns << variant;
        }
        parts << QStringLiteral("%1 (%2)").arg(QString::fromStdWString(filter.description),
                                               patterns.join(QLatin1Char(' ')));
    }
    // Filters are joined with ";;", the separator setNameFilter splits on.
    return parts.join(QStringLiteral(";;"));
}

// Runs a file or folder dialog, made to fit its screen (its usual size is taller than a small screen
// at 200 %); the first path chosen, nothing when the user cancelled.
std::optional<std::wstring> runChooser(QFileDialog& dialog)
{
    fitToScreenWhenShown(dialog);
    // An accepted dialog whose first selection is missing or empty counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() ||
        dialog.selectedFiles().front().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdWString();
}

std::optional<std::wstring> runFileDialog(QWidget* owner, const FileDialogRequest& request, bool save)
{
    // Without an owner, the application's active window, if any, becomes the parent.
    QFileDialog dialog(owner ? owner : QApplication::activeWindow(), QString::fromStdWString(request.title),
                       QString::fromStdWString(request.initialFolder));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may always name a new file; opening insists on an existing file only when
    // fileMustExist is set.
    dialog.setFileMode(save || !request.fileMustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filters.empty())
        dialog.setNameFilter(filterText(request.filters));
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdWString(request.defaultExtension));
    if (!request.fileName.empty())
        dialog.selectFile(QString::fromStdWString(request.fileName));
    // The flag is inverted: overwritePrompt true leaves Qt's overwrite confirmation on.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    return runChooser(dialog);
}

std::optional<std::wstring> runFolderDialog(QWidget* owner, const FolderRequest& request)
{
    QFileDialog dialog(owner ? owner : QApplication::activeWindow(), QString::fromStdWString(request.title),
                       QString::fromStdWString(request.initialFolder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return runChooser(dialog);
}

// The players tried for a sound, in this order.
constexpr const char* kSoundPlayers[] = {"paplay", "pw-play", "aplay"};

class DesktopUserInteraction final : public UserInteraction {
public:
    std::optional<std::wstring> openFile(QWidget* owner, const FileDialogRequest& request) override
    {
        return runFileDialog(owner, request, false);
    }

    std::optional<std::wstring> saveFile(QWidget* owner, const FileDialogRequest& request) override
    {
        return runFileDialog(owner, request, true);
    }

    std::optional<std::wstring> chooseFolder(QWidget* owner, const FolderRequest& request) override
    {
        return runFolderDialog(owner, request);
    }

    int execDialog(QDialog& dialog) override { return dialog.exec(); }

    ShellOpenResult openDocument(std::wstring_view target) override
    {
        const QString text = QString::fromStdWString(std::wstring(target));
        // StrictMode leaves malformed text invalid rather than repaired, so such text falls to the
        // path branch.
        const QUrl asUrl(text, QUrl::StrictMode);
        // An address with a scheme of more than one letter; anything else is a path.
        const bool isAddress = asUrl.isValid() && asUrl.scheme().size() > 1;
        QUrl url = asUrl;
        // A one-letter scheme is a drive letter: "C:/data/x.txt" parses with scheme "c" and is
        // still handled as a path.
        if (!isAddress) {
            const QFileInfo file(text);
            if (!file.exists())
                return {QFileInfo(file.absolutePath()).isDir() ? ShellFileNotFound : ShellPathNotFound};
            if (!file.isReadable())
                return {ShellAccessDenied};
            url = QUrl::fromLocalFile(file.absoluteFilePath());
        }
        // Any false from openUrl is reported as no association, whatever the desktop's reason.
        return {QDesktopServices::openUrl(url) ? kShellOpened : ShellNoAssociation};
    }

    bool setClipboardText(std::wstring_view text) override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Without a clipboard, the text cannot be set and the call reports failure.
        if (!clipboard)
            return false;
        clipboard->setText(QString::fromStdWString(std::wstring(text)));
        return true;
    }

    std::wstring clipboardText() override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->text().toStdWString() : std::wstring();
    }

    // Every kind of beep gives the same system beep.
    void beep(BeepKind) override { QApplication::beep(); }

    bool playSound(std::wstring_view alias) override
    {
        // The sound scheme: "<alias>.wav" in the user's sound folder of the programs.
        const QString file = QString::fromStdWString(system::userAppDataFolder()) + QStringLiteral("/Ormid/sounds/") +
                             QString::fromStdWString(std::wstring(alias)) + QStringLiteral(".wav");
        // Example: the alias "Notify" looks for "Notify.wav" under the user's app data folder, in
        // "Ormid/sounds".
        if (alias.empty() || !QFileInfo(file).isFile())
            return false;
        for (const char* player : kSoundPlayers) {
            const QString program = QStandardPaths::findExecutable(QString::fromLatin1(player));
            // startDetached does not wait, so true means a player started, not that the sound
            // played; a player missing from the PATH or failing to start lets the next one be
            // tried.
            if (!program.isEmpty() && QProcess::startDetached(program, {file}))
                return true;
        }
        return false;
    }

protected:
    int showMessageBox(QWidget* owner, const MessageBoxRequest& request) override
    {
        const std::unique_ptr<QMessageBox> box = buildMessageBox(owner, request);
        // The answer is read from the box by messageBoxResult rather than taken from exec's
        // return.
        box->exec();
        return messageBoxResult(*box);
    }

    TaskDialogResult showTaskDialog(QWidget* owner, const TaskDialogRequest& request) override
    {
        TaskDialog dialog(owner, request);
        // exec's return is unused; taskResult gives IDCANCEL when no button was chosen.
        dialog.exec();
        return dialog.taskResult();
    }
};

UserInteraction& desktop()
{
    // Made on first use and kept until static destruction; the language makes a local static's
    // initialisation thread-safe.
    static const std::unique_ptr<UserInteraction> service = makeDesktopUserInteraction();
    return *service;
}

// The override installed by the innermost live ScopedUserInteraction; null means the desktop
// service is used.
std::atomic<UserInteraction*> installed{nullptr};

} // namespace

std::unique_ptr<UserInteraction> makeDesktopUserInteraction() { return std::make_unique<DesktopUserInteraction>(); }

std::wstring applicationTitle() { return QGuiApplication::applicationDisplayName().toStdWString(); }

int UserInteraction::messageBox(QWidget* owner, const MessageBoxRequest& request)
{
    // A copy, so the caller's request stays unchanged.
    MessageBoxRequest titled = request;
    if (titled.caption.empty())
        titled.caption = applicationTitle();
    return showMessageBox(owner, titled);
}

TaskDialogResult UserInteraction::taskDialog(QWidget* owner, const TaskDialogRequest& request)
{
    TaskDialogRequest titled = request;
    if (titled.title.empty())
        titled.title = applicationTitle();
    return showTaskDialog(owner, titled);
}

UserInteraction& userInteraction()
{
    UserInteraction* service = installed.load();
    return service ? *service : desktop();
}

// Remembers the service it displaces; nested scopes restore correctly only when they end in
// reverse order of creation.
ScopedUserInteraction::ScopedUserInteraction(UserInteraction& service) : _previous(installed.exchange(&service)) {}

ScopedUserInteraction::~ScopedUserInteraction() { installed.store(_previous); }

} // namespace ormid::platform::qt
