/*
 * Builds a full-screen notice that the installed app is too old: a tinted icon badge, a title, an
 * explanation, a box with the installed and required versions, and a button to the download page.
 * The version box is the only part that changes; redraw rereads the version-gate state from the
 * registry each time the provider reports a change, and hides the box when versionLine has nothing
 * to say. The button opens the site's download address through the platform's URL opener when one
 * is registered.
 */
#include "screens/force_update/force_update_screen.h"

#include "components/main_button.h"
#include "providers/provider_watch.h"
#include "providers/version_gate_provider.h"
#include "config/build_settings.h"
#include "services/open_address.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// No global QString: loading the library runs no constructor of ours.
QString noVersion()
{
    return QStringLiteral("—");
}

QWidget *updateBadge(QWidget *parent)
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *badge = new QLabel(parent);
    badge->setObjectName(QStringLiteral("updateIcon"));
    // The 88-pixel square with a 24-pixel corner radius holds a 44-pixel icon centred in it.
    badge->setFixedSize(88, 88);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(materialIconPixmap(QStringLiteral("system_update"), theme.primary, 44, badge->devicePixelRatioF()));
    QColor tint = theme.primary;
    // 38 of 255 leaves a faint wash of the accent colour behind the icon; HexArgb keeps that alpha
    // in the style sheet's colour.
    tint.setAlpha(38);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 24px;").arg(tint.name(QColor::HexArgb)));
    return badge;
}

} // namespace

ForceUpdateScreen::ForceUpdateScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(QStringLiteral("forceUpdateScreen"));
    const AppTheme theme = AppTheme::darkTheme();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(0);
    // Equal stretches above the badge and below the button centre the column vertically.
    layout->addStretch(1);
    layout->addWidget(updateBadge(this), 0, Qt::AlignHCenter);
    layout->addSpacing(28);

    auto *title = new QLabel(QStringLiteral("Update Required"), this);
    title->setObjectName(QStringLiteral("forceUpdateTitle"));
    TextStyle{24, QFont::Bold, theme.onColor}.applyTo(title);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addSpacing(12);

    auto *text = new QLabel(QStringLiteral("A new version of Quorvane is required to continue. Please update to get the "
                                           "latest features and security fixes."),
                            this);
    text->setObjectName(QStringLiteral("forceUpdateText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    TextStyle{15, QFont::Normal, theme.textSecondary}.applyTo(text);
    layout->addWidget(text);
    layout->addSpacing(20);

    m_versions = new QLabel(this);
    m_versions->setObjectName(QStringLiteral("forceUpdateVersions"));
    // The required version is the backend's text: it must never be read as markup.
    m_versions->setTextFormat(Qt::PlainText);
    m_versions->setAlignment(Qt::AlignCenter);
    TextStyle{13, QFont::Normal, theme.textSecondary}.applyTo(m_versions);
    m_versions->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 12px; padding: 10px 14px;")
                                  .arg(theme.surface.name(), theme.line.name()));
    layout->addWidget(m_versions, 0, Qt::AlignHCenter);
    layout->addSpacing(32);

    m_button = new MainButton(QStringLiteral("Open Store to Update"), this);
    m_button->setObjectName(QStringLiteral("openStoreButton"));
    m_button->setIconName(QStringLiteral("open_in_new"));
    layout->addWidget(m_button);
    layout->addStretch(1);
    connect(m_button, &MainButton::clicked, this, &ForceUpdateScreen::openStore);

    watch(versionGateProvider, this, [this] { redraw(); });
    // Fills the version box from the state present now; the watch keeps it current afterwards.
    redraw();
}

QString ForceUpdateScreen::versionLine(const QString &currentVersion, const QString &minimumVersion)
{
    // Either version alone still gives a line: an empty one is shown as a dash, so ("1.4.2", "")
    // reads "Installed: 1.4.2   ·   Required: —".
    if (currentVersion.isEmpty() && minimumVersion.isEmpty())
        return {};
    return QStringLiteral("Installed: ") + (currentVersion.isEmpty() ? noVersion() : currentVersion)
        + QStringLiteral("   ·   Required: ") + (minimumVersion.isEmpty() ? noVersion() : minimumVersion);
}

void ForceUpdateScreen::redraw()
{
    const VersionGateState &state = Registry::instance().read(versionGateProvider).state();
    const QString line = versionLine(state.currentVersion, state.minRequiredVersion);
    m_versions->setText(line);
    // An empty line hides the label, so its bordered, padded box is not drawn empty.
    m_versions->setVisible(!line.isEmpty());
}

void ForceUpdateScreen::openStore()
{
    // Without a registered opener the button does nothing.
    if (UrlOpener *opener = Registry::instance().platform().urlOpener)
        openAddress(*opener, BuildSettings::siteBaseUrl() + QStringLiteral("/download"));
}

void ForceUpdateScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::darkTheme().background);
}

} // namespace quorvane
