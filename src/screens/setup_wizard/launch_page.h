#pragma once

#include <QWidget>

namespace quorvane {

class Clipboard;
class SetupWizardNotifier;
class UrlOpener;

// Step 4: the storefront's address with "Copy URL" and "Open Storefront"
// (only when there is one), the draft-mode note, and the two ways out:
// "Add Funds & Activate Store" and "Skip for now".
class LaunchPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LaunchPage)

public:
    // `clipboard` and `urlOpener` may be null (nothing is copied or opened then).
    LaunchPage(SetupWizardNotifier &wizard, Clipboard *clipboard, UrlOpener *urlOpener, QWidget *parent);

Q_SIGNALS:
    // One of the two final buttons was pressed; `addFunds` for the wallet.
    void finishRequested(bool addFunds);

private:
    void copyAddress();
    void openStorefront();

    SetupWizardNotifier &m_wizard;
    Clipboard *m_clipboard;
    UrlOpener *m_urlOpener;
};

} // namespace quorvane
