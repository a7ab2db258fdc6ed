/*
 * Builds the wizard's brand step: two text fields and a Continue button. Every edit in a field
 * goes straight into SetupWizardNotifier's state, and the Continue button asks the notifier to
 * save. The fields start from the notifier's current state, so coming back to the step shows what
 * was typed before. Enter in either field and a click on the button share one save path, which
 * does nothing while the button is disabled. Any failure the save reports is shown on the host
 * widget.
 */
#include "screens/setup_wizard/brand_page.h"

#include "components/main_button.h"
#include "components/offline_guard.h"
#include "components/text_field.h"
#include "config/build_settings.h"
#include "providers/setup_wizard_provider.h"
#include "screens/setup_wizard/wizard_page_parts.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorvane {

using namespace wizard;

BrandPage::BrandPage(SetupWizardNotifier &wizard, QWidget *host)
    : QWidget(host)
    , m_wizard(wizard)
    , m_host(host)
{
    setObjectName(QStringLiteral("brandPage"));
    const AppTheme theme = AppTheme::darkTheme();
    const SetupWizardState &state = wizard.state();
    const PageFrame frame = stepPage(this, QStringLiteral("Name Your Store"),
                                     QStringLiteral("This is how your clients will see your brand."), 28);
    QWidget *content = frame.content;
    QVBoxLayout *column = frame.column;

    column->addWidget(fieldLabel(QStringLiteral("Store Name"), content));
    column->addSpacing(8);
    auto *name = new TextField(content);
    name->setObjectName(QStringLiteral("storeNameField"));
    name->setHint(QStringLiteral("e.g. TechHub Solutions"));
    name->setText(state.name);
    name->editor()->setAccessibleName(QStringLiteral("Store Name"));
    // Each keystroke updates the wizard state; nothing is sent until save runs.
    connect(name, &TextField::textChanged, &wizard, &SetupWizardNotifier::setName);
    connect(name, &TextField::submitted, this, &BrandPage::save);
    column->addWidget(name);
    column->addSpacing(20);

    column->addWidget(fieldLabel(QStringLiteral("Subdomain"), content));
    column->addSpacing(8);
    auto *subdomainRow = new QHBoxLayout;
    subdomainRow->setSpacing(8);
    auto *subdomain = new TextField(content);
    subdomain->setObjectName(QStringLiteral("subdomainField"));
    subdomain->setHint(QStringLiteral("mystore"));
    subdomain->setText(state.subdomain);
    subdomain->editor()->setAccessibleName(QStringLiteral("Subdomain"));
    connect(subdomain, &TextField::submitted, this, &BrandPage::save);
    // A stretch of 1 gives the field all the width the domain suffix does not need.
    subdomainRow->addWidget(subdomain, 1);
    subdomainRow->addWidget(plainLabel(QLatin1Char('.') + BuildSettings::storefrontDomain(),
                                       TextStyle{15, QFont::Normal, theme.textSecondary}, content,
                                       QStringLiteral("storefrontDomainText")),
                            0, Qt::AlignVCenter);
    // The field and its suffix show the address; a line repeating it under
    // them would only be cut where the suffix already stands.
    connect(subdomain, &TextField::textChanged, &wizard, &SetupWizardNotifier::setSubdomain);
    column->addLayout(subdomainRow);
    column->addSpacing(28);

    MainButton *next = mainButton(QStringLiteral("Continue"), QString(), QStringLiteral("continueButton"), content);
    connect(next, &MainButton::clicked, this, &BrandPage::save);
    // The save sends: held while the backend is out of reach.
    OfflineGuard::guard(next);
    // Kept so that save can see whether the button is currently disabled.
    m_next = next;
    column->addWidget(next);
    column->addStretch(1);
}

void BrandPage::save()
{
    // Enter in a field goes no further than the button could (held offline, say).
    if (m_next && !m_next->isEnabled())
        return;
    // saveBrand's outcome goes to showFailure with the host. m_host is a QPointer, so it is null
    // rather than dangling if the host is gone.
    showFailure(m_host, m_wizard.saveBrand());
}

} // namespace quorvane
