#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace quorvane {

class SetupWizardNotifier;

// Step 0: the store's name and sub-domain, with the address the sub-domain
// gives; "Continue" (or Enter in a field) saves both.
class BrandPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrandPage)

public:
    // `host` shows the save's failure (it outlives the page).
    BrandPage(SetupWizardNotifier &wizard, QWidget *host);

private:
    void save();
    void showPreview();

    SetupWizardNotifier &m_wizard;
    QPointer<QWidget> m_host;
    QLabel *m_preview;
};

} // namespace quorvane
