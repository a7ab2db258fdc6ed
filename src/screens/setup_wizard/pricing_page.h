#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace quorvane {

class SetupWizardNotifier;

// Step 3: the profit margin in large type, its slider (20 to 200 in steps of
// 5) and what a client pays for a $10.00 service; "Continue" saves it.
class PricingPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PricingPage)

public:
    // `host` shows the save's failure (it outlives the page).
    PricingPage(SetupWizardNotifier &wizard, QWidget *host);

private:
    void redraw();

    SetupWizardNotifier &m_wizard;
    QPointer<QWidget> m_host;
    QLabel *m_figure;
    QLabel *m_clientPays;
};

} // namespace quorvane
