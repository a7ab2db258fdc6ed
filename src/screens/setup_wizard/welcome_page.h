#pragma once

#include <QWidget>

namespace quorvane {

class SetupWizardNotifier;

// The wizard's first page, shown until the reseller starts the setup: the
// application's logo, a welcome and "Start Setup".
class WelcomePage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WelcomePage)

public:
    WelcomePage(SetupWizardNotifier &wizard, QWidget *parent);
};

} // namespace quorvane
