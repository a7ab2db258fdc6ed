#include "screens/setup_wizard/brand_page.h"

#include "components/main_button.h"
#include "components/plain_tool_tip.h"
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
    subdomainRow->addWidget(subdomain, 1);
    subdomainRow->addWidget(plainLabel(QLatin1Char('.') + BuildSettings::storefrontDomain(),
                                       TextStyle{15, QFont::Normal, theme.textSecondary}, content,
                                       QStringLiteral("storefrontDomainText")),
                            0, Qt::AlignVCenter);
    column->addLayout(subdomainRow);
    column->addSpacing(8);

    // The address the store will have, as the user types it.
    m_preview = plainLabel(QString(), TextStyle{13, QFont::Normal, theme.textMuted}, content,
                           QStringLiteral("subdomainPreview"));
    m_preview->setMinimumWidth(1);
    connect(subdomain, &TextField::textChanged, this, [this](const QString &value) {
        m_wizard.setSubdomain(value);
        showPreview();
    });
    showPreview();
    column->addWidget(m_preview);
    column->addSpacing(28);

    MainButton *next = mainButton(QStringLiteral("Continue"), QString(), QStringLiteral("continueButton"), content);
    connect(next, &MainButton::clicked, this, &BrandPage::save);
    column->addWidget(next);
    column->addStretch(1);
}

void BrandPage::save()
{
    showFailure(m_host, m_wizard.saveBrand());
}

void BrandPage::showPreview()
{
    const QString label = m_wizard.state().subdomain.trimmed().toLower();
    const QString full = (label.isEmpty() ? QStringLiteral("mystore") : label) + QLatin1Char('.')
        + BuildSettings::storefrontDomain();
    m_preview->setText(m_preview->fontMetrics().elidedText(full, Qt::ElideMiddle, qMax(120, m_preview->width())));
    setPlainToolTip(m_preview, full);
    m_preview->setAccessibleName(QStringLiteral("Your store address: ") + full);
}

} // namespace quorvane
