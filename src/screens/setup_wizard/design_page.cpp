/*
 * Builds the design step: a set of colour swatches, a logo preview with an upload button, and the
 * step buttons. Each change to the wizard's state reaches redraw through the changed signal.
 * redraw marks the swatch whose primary colour equals the chosen one and switches the logo preview
 * between uploading, the loaded image and an empty tile; the widgets keep no copy of the choice
 * themselves. Clicking a swatch only asks the notifier to choose that preset. Upload starts
 * pickAndUpload, a coroutine that holds the page, the notifier and the host through QPointers and
 * keeps running after the call returns.
 */
#include "screens/setup_wizard/design_page.h"

#include "components/circular_progress.h"
#include "components/color_swatch.h"
#include "components/flow_layout.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/network_image.h"
#include "components/offline_guard.h"
#include "components/radio_focus_group.h"
#include "components/plain_tool_tip.h"
#include "components/text_button.h"
#include "models/color_preset.h"
#include "platform/image_picker.h"
#include "providers/setup_wizard_provider.h"
#include "screens/setup_wizard/wizard_page_parts.h"
#include "screens/setup_wizard/wizard_rules.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvane {

using namespace wizard;

DesignPage::DesignPage(SetupWizardNotifier &wizard, ImagePicker *picker, QWidget *host)
    : QWidget(host)
    , m_wizard(wizard)
    , m_picker(picker)
    , m_host(host)
{
    setObjectName(QStringLiteral("designPage"));
    const AppTheme theme = AppTheme::darkTheme();
    const PageFrame frame = stepPage(this, QStringLiteral("Customize Your Appearance"),
                                     QStringLiteral("Set the visual identity that your clients will see across your storefront."), 24);
    QWidget *content = frame.content;
    QVBoxLayout *column = frame.column;

    column->addWidget(fieldLabel(QStringLiteral("Color scheme"), content));
    column->addSpacing(12);
    auto *swatches = new QWidget(content);
    swatches->setObjectName(QStringLiteral("swatches"));
    swatches->setAccessibleName(QStringLiteral("Color scheme"));
    // Each swatch is added as a choice, and redraw passes the marked swatch (or null) to
    // setChosen.
    m_swatchFocus = new RadioFocusGroup(swatches);
    auto *flow = new FlowLayout(swatches, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    const QList<ColorPreset> &presets = colorPresets();
    for (int i = 0; i < presets.size(); ++i) {
        auto *swatch = new ColorSwatch(presets.at(i), swatches);
        // The notifier gets the preset's position in colorPresets(), which matches the order in
        // which the swatches are built here.
        connect(swatch, &ColorSwatch::clicked, &wizard, [&wizard, i] { wizard.choosePreset(i); });
        flow->addWidget(swatch);
        m_swatches.append(swatch);
        m_swatchFocus->addChoice(swatch);
    }
    column->addWidget(swatches);
    column->addSpacing(24);

    auto *logoHeading = new QHBoxLayout;
    logoHeading->setSpacing(6);
    logoHeading->addWidget(fieldLabel(QStringLiteral("Logo"), content));
    logoHeading->addWidget(plainLabel(QStringLiteral("(optional)"), TextStyle{13, QFont::Normal, theme.textMuted}, content));
    logoHeading->addStretch(1);
    column->addLayout(logoHeading);
    column->addSpacing(12);

    auto *logoRow = new QHBoxLayout;
    logoRow->setSpacing(12);
    // Three pages in a fixed order: 0 is a spinner while uploading, 1 is the loaded logo and 2 is
    // a placeholder image icon. redraw switches by these indexes, so the order of the addWidget
    // calls below matters.
    m_logoPreview = new QStackedWidget(content);
    m_logoPreview->setObjectName(QStringLiteral("logoPreview"));
    m_logoPreview->setFixedSize(48, 48);
    auto *uploadingTile = new QWidget(m_logoPreview);
    auto *uploadingLayout = new QVBoxLayout(uploadingTile);
    uploadingLayout->setContentsMargins(0, 0, 0, 0);
    uploadingLayout->addWidget(new CircularProgress(CircularProgress::Size::Small, uploadingTile), 0, Qt::AlignCenter);
    m_logoPreview->addWidget(uploadingTile);
    m_logoImage = new NetworkImage(m_logoPreview);
    m_logoImage->setObjectName(QStringLiteral("logoImage"));
    m_logoImage->setCornerRadius(10);
    m_logoImage->setAccessibleName(QStringLiteral("Store logo"));
    m_logoPreview->addWidget(m_logoImage);
    m_logoPreview->addWidget(iconTile(QStringLiteral("image"), 48, m_logoPreview));
    logoRow->addWidget(m_logoPreview);
    m_logoFileText = plainLabel(QString(), TextStyle{14, QFont::Normal, theme.textSecondary}, content,
                                QStringLiteral("logoFileText"));
    // The Ignored width policy with a 1-pixel minimum lets a long file name shrink instead of
    // widening the row; redraw elides the text to fit.
    m_logoFileText->setMinimumWidth(1);
    m_logoFileText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    logoRow->addWidget(m_logoFileText, 1);
    auto *upload = new TextButton(QStringLiteral("Upload"), content);
    upload->setObjectName(QStringLiteral("uploadLogoButton"));
    upload->setIconName(QStringLiteral("upload"));
    connect(upload, &TextButton::clicked, this, [this] {
        // m_picking stops a second picker while one is open, and uploadingLogo stops a new pick
        // during an upload. Without a picker, the click does nothing.
        if (!m_picking && m_picker && !m_wizard.state().uploadingLogo) {
            m_picking = true;
            pickAndUpload(this, &m_wizard, m_host, m_picker);
        }
    });
    logoRow->addWidget(upload);
    m_uploadButton = upload;
    // The callback sets the button from the upload state rather than simply enabling it.
    OfflineGuard::guard(upload, [this] { m_uploadButton->setEnabled(!m_wizard.state().uploadingLogo); });
    column->addLayout(logoRow);
    column->addSpacing(8);
    column->addWidget(wrappedLabel(QStringLiteral("Upload your brand logo (PNG, JPG, GIF, WEBP, or SVG — max 5MB)"),
                                   TextStyle{12, QFont::Normal, theme.textMuted}, content, QStringLiteral("logoCaption")));
    column->addSpacing(28);

    // Back goes straight to the notifier. Continue saves the colours and shows any failure on the
    // host. The offline guard wraps what addStepButtons returns.
    OfflineGuard::guard(addStepButtons(
        frame, [&wizard] { wizard.back(); }, [this] { showFailure(m_host, m_wizard.saveColors()); }));

    connect(&wizard, &StateHolder::changed, this, &DesignPage::redraw);
    // Called once here, so the page opens showing the current state instead of waiting for the
    // next change.
    redraw();
}

void DesignPage::redraw()
{
    const SetupWizardState &state = m_wizard.state();
    // Exact text match, letter case included: "#0EA5E9" is not "#0ea5e9".
    ColorSwatch *marked = nullptr;
    for (ColorSwatch *swatch : std::as_const(m_swatches)) {
        // marked ends up as the last matching swatch, or null when the chosen colour matches no
        // preset.
        swatch->setMarked(swatch->preset().primary == state.selectedPrimary);
        if (swatch->isMarked())
            marked = swatch;
    }
    m_swatchFocus->setChosen(marked);

    // Uploading takes precedence over an existing logo, so a new upload shows the spinner rather
    // than the old image.
    if (state.uploadingLogo) {
        m_logoPreview->setCurrentIndex(0);
    } else if (!state.logoUrl.isEmpty()) {
        // NetworkImage loads only http and https addresses; anything else shows as broken.
        if (m_logoImage->url().toString() != state.logoUrl.trimmed())
            m_logoImage->setAddress(state.logoUrl);
        m_logoPreview->setCurrentIndex(1);
    } else {
        m_logoPreview->setCurrentIndex(2);
    }
    const QString file = logoFileText(state.uploadingLogo, state.chosenFileName, state.logoUrl);
    m_logoFileText->setText(
        m_logoFileText->fontMetrics().elidedText(file, Qt::ElideRight, qMax(80, m_logoFileText->width())));
    // The full text stays in the tool tip and the accessible name when the label shows it cut
    // short.
    setPlainToolTip(m_logoFileText, file);
    m_logoFileText->setAccessibleName(file);
    // Disabled for the whole upload, the same rule the offline guard's callback applies.
    m_uploadButton->setEnabled(!state.uploadingLogo);
}

// Takes its arguments as QPointers by value because the coroutine outlives the call: the page,
// notifier or host may be destroyed while the picker is open.
QCoro::Task<void> DesignPage::pickAndUpload(QPointer<DesignPage> self, QPointer<SetupWizardNotifier> wizard,
                                            QPointer<QWidget> host, ImagePicker *picker)
{
    std::optional<QString> path;
    try {
        QCoro::Task<std::optional<QString>> picking = picker->pickImage();
        path = co_await std::move(picking);
    } catch (...) {
        // A picker that fails counts as cancelled: nothing changes.
        path.reset();
    }
    // Cleared whether or not a file was picked, so after a cancel, Upload can open the picker
    // again.
    if (self)
        self->m_picking = false;
    // A cancelled pick, or a notifier destroyed in the meantime, ends here without an upload.
    if (!path || !wizard)
        co_return;
    // The upload goes on when the reseller leaves this step; its outcome shows on the wizard.
    QCoro::Task<void> showing = showFailure(host, wizard->uploadLogo(*path));
    // Awaited so that a failure shows once the upload ends; host may be null by then.
    co_await std::move(showing);
}

} // namespace quorvane
