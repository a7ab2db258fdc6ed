/*
 * Builds the wizard's opening page: a column at most 460 px wide holding the logo, a heading, a
 * short intro and the Start Setup button, which calls the holder's startSetup. roundedLogo reads
 * the logo from the embedded resources and rounds its corners. When the logo cannot be read, a
 * storefront icon tile takes its place.
 */
#include "screens/setup_wizard/welcome_page.h"

#include "components/embedded_image.h"
#include "components/main_button.h"
#include "providers/setup_wizard_provider.h"
#include "screens/setup_wizard/wizard_page_parts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvane {

using namespace wizard;

namespace {

// The application's logo at 64 high with rounded corners.
QPixmap roundedLogo(qreal ratio)
{
    // A null pixmap is returned unchanged so the caller can fall back to the tile.
    QPixmap logo = embeddedPng(QStringLiteral(":/assets/logo.png"));
    if (logo.isNull())
        return logo;
    // The logo is scaled in device pixels and then tagged with the ratio, so it shows 64 logical
    // pixels high. At ratio 2 it is 128 device pixels.
    logo = logo.scaledToHeight(qRound(64 * ratio), Qt::SmoothTransformation);
    logo.setDevicePixelRatio(ratio);
    QPixmap rounded(logo.size());
    rounded.setDevicePixelRatio(ratio);
    rounded.fill(Qt::transparent);
    QPainter p(&rounded);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // The clip uses the logical size because a painter on a pixmap with a ratio works in logical
    // units. The corners are 16 px.
    clip.addRoundedRect(QRectF(QPointF(0, 0), logo.deviceIndependentSize()), 16, 16);
    p.setClipPath(clip);
    p.drawPixmap(0, 0, logo);
    return rounded;
}

} // namespace

WelcomePage::WelcomePage(SetupWizardNotifier &wizard, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomePage"));
    PageFrame frame = pageFrame(460, this);
    QWidget *content = frame.content;
    QVBoxLayout *column = frame.column;
    // This stretch and the one after the button keep the block vertically centred when the page is
    // taller than its content.
    column->addStretch(1);

    // A storefront tile where the logo cannot be read.
    const QPixmap logo = roundedLogo(devicePixelRatioF());
    QLabel *logoLabel = nullptr;
    if (!logo.isNull()) {
        logoLabel = new QLabel(content);
        logoLabel->setPixmap(logo);
    } else {
        logoLabel = iconTile(QStringLiteral("storefront"), 64, content);
    }
    logoLabel->setObjectName(QStringLiteral("welcomeLogo"));
    logoLabel->setAccessibleName(QStringLiteral("Quorvane"));
    column->addWidget(logoLabel, 0, Qt::AlignHCenter);
    column->addSpacing(24);

    QLabel *heading = title(QStringLiteral("Welcome to Quorvane!"), content);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addSpacing(12);
    QLabel *intro = subtitle(QStringLiteral("Your reseller account is created. Let's spend 60 seconds setting up your "
                                            "storefront branding so you can start selling immediately."),
                             content);
    intro->setAlignment(Qt::AlignCenter);
    column->addWidget(intro);
    column->addSpacing(32);

    MainButton *start = mainButton(QStringLiteral("Start Setup"), QStringLiteral("arrow_forward"),
                                   QStringLiteral("startSetupButton"), content);
    // The button is wired straight to the holder. The screen hears of the step change through the
    // holder's changed signal.
    connect(start, &MainButton::clicked, &wizard, &SetupWizardNotifier::startSetup);
    column->addWidget(start);
    column->addStretch(1);
}

} // namespace quorvane
