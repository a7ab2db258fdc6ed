#pragma once

#include <QPointer>
#include <QWidget>

namespace quorvane {

class SetupWizardNotifier;

// Step 0: the store's name and sub-domain (followed by the storefront
// domain); "Continue" (or Enter in a field) saves both.
class BrandPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrandPage)

public:
    // `host` shows the save's failure (it outlives the page).
    BrandPage(SetupWizardNotifier &wizard, QWidget *host);

private:
    void save();

    SetupWizardNotifier &m_wizard;
    QPointer<QWidget> m_host;
    QWidget *m_next = nullptr;
};

} // namespace quorvane
