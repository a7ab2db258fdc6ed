// The pages of the setup wizard: what each shows and which of the wizard's
// operations its controls call. Pages hold no state of their own; they are
// built from the wizard's state whenever the page changes.
#include "screens/setup_wizard/setup_wizard_screen.h"

#include <functional>

#include "components/app_bar.h"
#include "components/card.h"
#include "components/circular_progress.h"
#include "components/divider.h"
#include "components/embedded_image.h"
#include "components/flow_layout.h"
#include "components/icon_button.h"
#include "components/main_button.h"
#include "components/network_image.h"
#include "components/plain_tool_tip.h"
#include "components/slider.h"
#include "components/text_button.h"
#include "components/text_field.h"
#include "components/themed_list_view.h"
#include "components/toggle_switch.h"
#include "models/color_preset.h"
#include "screens/setup_wizard/color_swatch.h"
#include "screens/setup_wizard/product_list_model.h"
#include "screens/setup_wizard/product_row_delegate.h"
#include "screens/setup_wizard/progress_header.h"
#include "screens/setup_wizard/wizard_rules.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Every label is plain text, so any markup in user values shows as typed, and word-wrapped.
// Callers turn wrapping off for one-line labels.
QLabel *text(const QString &content, const TextStyle &style, QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(content, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    style.applyTo(label);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QLabel *title(const QString &content, QWidget *parent)
{
    // A title carries the stepTitle object name and uses its text as accessible name.
    QLabel *label = text(content, TextStyle{24, QFont::Bold, AppTheme::darkTheme().onColor}, parent,
                         QStringLiteral("stepTitle"));
    label->setAccessibleName(content);
    return label;
}

QLabel *subtitle(const QString &content, QWidget *parent)
{
    return text(content, TextStyle{15, QFont::Normal, AppTheme::darkTheme().textSecondary}, parent);
}

QLabel *fieldLabel(const QString &content, QWidget *parent)
{
    return text(content, TextStyle{14, QFont::DemiBold, AppTheme::darkTheme().onColor}, parent);
}

QLabel *icon(const QString &name, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The pixmap uses the parent's pixel ratio, so parent must not be null.
    label->setPixmap(materialIconPixmap(name, color, size, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

// A tinted, rounded box behind a few lines (the draft-mode panel, the price example).
class TintedPanel final : public QWidget
{
public:
    TintedPanel(const QColor &tint, QWidget *parent)
        : QWidget(parent)
        , m_tint(tint)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The alphas are set on copies of the tint, so m_tint keeps its own alpha between paints.
        QColor fill = m_tint;
        fill.setAlphaF(0.1f);
        QColor border = m_tint;
        border.setAlphaF(0.3f);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        // The half-pixel inset keeps the 1 px border inside the widget's rectangle.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    QColor m_tint;
};

// A small rounded tile with an icon in it (logo placeholders).
QLabel *iconTile(const QString &iconName, int size, QWidget *parent)
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *tile = new QLabel(parent);
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    // theme.surface.name() gives the #rrggbb form that the style sheet reads.
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(theme.surface.name()));
    // The icon is drawn at half the tile's size: a 48 px tile holds a 24 px icon.
    tile->setPixmap(materialIconPixmap(iconName, theme.textMuted, size / 2, parent->devicePixelRatioF()));
    return tile;
}

// A page that scrolls when it does not fit, its column centred and at most
// `maxWidth` wide.
struct PageFrame
{
    QScrollArea *scroll;
    QWidget *content;
    QVBoxLayout *column;
};

// Returns a scroll area with no parent. Each build method returns frame.scroll as its page, and
// adding that to m_pageLayout reparents it to the screen.
PageFrame pageFrame(int maxWidth, const QString &name)
{
    auto *scroll = new QScrollArea;
    // The page's object name goes on the scroll area, because that is the widget the screen shows
    // and hides.
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(24, 24, 24, 24);
    auto *content = new QWidget(holder);
    content->setMaximumWidth(maxWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The content has stretch 1 between zero-stretch spacers. It grows to maxWidth, and any wider
    // viewport splits the rest between the spacers.
    row->addStretch(0);
    row->addWidget(content, 1);
    row->addStretch(0);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    scroll->setWidget(holder);
    return {scroll, content, column};
}

MainButton *mainButton(const QString &label, const QString &iconName, const QString &name, QWidget *parent)
{
    auto *button = new MainButton(label, parent);
    button->setObjectName(name);
    // An empty icon name leaves the button without an icon.
    if (!iconName.isEmpty())
        button->setIconName(iconName);
    return button;
}

// A step's page opens with its title and the sentence under it.
PageFrame stepPage(const QString &name, const QString &heading, const QString &intro, int gapAfter)
{
    // Every step page is at most 500 px wide.
    PageFrame frame = pageFrame(500, name);
    frame.column->addWidget(title(heading, frame.content));
    frame.column->addSpacing(8);
    frame.column->addWidget(subtitle(intro, frame.content));
    frame.column->addSpacing(gapAfter);
    return frame;
}

// "Back" and "Continue" side by side close a step; the page's spare height
// goes below them.
void addStepButtons(const PageFrame &frame, const std::function<void()> &onBack, const std::function<void()> &onNext)
{
    auto *back = new TextButton(QStringLiteral("Back"), frame.content);
    back->setObjectName(QStringLiteral("backButton"));
    // frame.content is the context object, so the callbacks stop once the page content is deleted.
    QObject::connect(back, &TextButton::clicked, frame.content, onBack);
    MainButton *next = mainButton(QStringLiteral("Continue"), QString(), QStringLiteral("continueButton"), frame.content);
    QObject::connect(next, &MainButton::clicked, frame.content, onNext);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(back);
    row->addWidget(next, 1);
    frame.column->addLayout(row);
    // The closing stretch puts the page's spare height below the buttons.
    frame.column->addStretch(1);
}

} // namespace

void SetupWizardScreen::rebuild()
{
    // The old page's swatches are dropped before a new page is built. Only buildDesignPage refills
    // the list.
    m_swatches.clear();
    // The title bar, header and divider show on the step pages only, including the busy page.
    const bool steps = !m_showWelcome;
    m_appBar->setVisible(steps);
    m_header->setVisible(steps);
    m_divider->setVisible(steps);
    // The header follows the step even while the welcome or busy page is shown.
    m_header->setStepIndex(m_stepIndex);

    QWidget *page = nullptr;
    // Welcome takes precedence over busy, and busy over the step. A busy holder on the welcome
    // page therefore still shows the welcome.
    if (m_showWelcome) {
        page = buildWelcomePage();
    } else if (m_busy) {
        page = buildBusyPage();
    } else {
        switch (m_stepIndex) {
        case wizard::brandStep: page = buildBrandPage(); break;
        case wizard::designStep: page = buildDesignPage(); break;
        case wizard::productsStep: page = buildProductsPage(); break;
        case wizard::pricingStep: page = buildPricingPage(); break;
        // Any step value other than the four listed gets the launch page.
        default: page = buildLaunchPage(); break;
        }
    }
    // rebuild always builds a new page. The old one is taken out of the layout and hidden at once,
    // then deleted later.
    if (m_page) {
        m_pageLayout->removeWidget(m_page);
        m_page->hide();
        // A page's own button may have asked for this change.
        m_page->deleteLater();
    }
    m_page = page;
    m_pageLayout->addWidget(page);
    page->show();
    // Keyboard users start on the page's first control.
    if (isVisible()) {
        // Focus goes to the first child, in findChildren's order, that takes Tab focus, is visible
        // within the page and is enabled. A page with no such child leaves focus where it was.
        for (QWidget *child : page->findChildren<QWidget *>()) {
            if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(page) && child->isEnabled()) {
                child->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
}

QWidget *SetupWizardScreen::buildBusyPage()
{
    // The busy page is parented to the screen directly, while the frame pages get their parent
    // only when added to the layout.
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("wizardBusy"));
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(new CircularProgress(page), 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

QWidget *SetupWizardScreen::buildWelcomePage()
{
    // The frame is at most 460 px wide. The stretches above the logo and below the button centre
    // the block vertically.
    PageFrame frame = pageFrame(460, QStringLiteral("welcomePage"));
    QWidget *content = frame.content;
    QVBoxLayout *column = frame.column;
    column->addStretch(1);

    // The application's logo at 64 high; a storefront tile where it cannot be read.
    QPixmap logo = embeddedPng(QStringLiteral(":/assets/logo.png"));
    QLabel *logoLabel = nullptr;
    if (!logo.isNull()) {
        const qreal ratio = devicePixelRatioF();
        // The logo is scaled in device pixels and then tagged with the ratio. At ratio 1.5 it is
        // 96 device pixels and 64 logical pixels high.
        logo = logo.scaledToHeight(qRound(64 * ratio), Qt::SmoothTransformation);
        logo.setDevicePixelRatio(ratio);
        // The lambda runs at once: it reads the scaled logo, draws it into a rounded copy, and
        // assigns that copy back to logo.
        logo = [&] {
            QPixmap rounded(logo.size());
            rounded.setDevicePixelRatio(ratio);
            rounded.fill(Qt::transparent);
            QPainter p(&rounded);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath clip;
            // The clip uses logical units because a painter on a pixmap with a ratio works in
            // logical pixels. The corners are 16 px.
            clip.addRoundedRect(QRectF(QPointF(0, 0), logo.deviceIndependentSize()), 16, 16);
            p.setClipPath(clip);
            p.drawPixmap(0, 0, logo);
            return rounded;
        }();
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
    // Start Setup calls the screen's startSetup.
    connect(start, &MainButton::clicked, this, &SetupWizardScreen::startSetup);
    column->addWidget(start);
    column->addStretch(1);
    return frame.scroll;
}

QWidget *SetupWizardScreen::buildBrandPage()
{
    const AppTheme theme = AppTheme::darkTheme();
    // The title and intro come first, then a 28 px gap before the fields.
    const PageFrame frame = stepPage(QStringLiteral("brandPage"), QStringLiteral("Name Your Store"),
                                     QStringLiteral("This is how your clients will see your brand."), 28);
    QWidget *content = frame.content;
    QVBoxLayout *column = frame.column;

    column->addWidget(fieldLabel(QStringLiteral("Store Name"), content));
    column->addSpacing(8);
    auto *name = new TextField(content);
    name->setObjectName(QStringLiteral("storeNameField"));
    name->setHint(QStringLiteral("e.g. TechHub Solutions"));
    // Both fields start from the screen's stored values, so text typed earlier reappears when the
    // page is rebuilt.
    name->setText(m_name);
    name->editor()->setAccessibleName(QStringLiteral("Store Name"));
    // Each keystroke is kept in m_name. Nothing is sent until saveBrand runs.
    connect(name, &TextField::textChanged, this, [this](const QString &value) { m_name = value; });
    // Pressing Enter in either field does what Continue does.
    connect(name, &TextField::submitted, this, &SetupWizardScreen::saveBrand);
    column->addWidget(name);
    column->addSpacing(20);

    column->addWidget(fieldLabel(QStringLiteral("Subdomain"), content));
    column->addSpacing(8);
    auto *subdomainRow = new QHBoxLayout;
    subdomainRow->setSpacing(8);
    auto *subdomain = new TextField(content);
    subdomain->setObjectName(QStringLiteral("subdomainField"));
    subdomain->setHint(QStringLiteral("mystore"));
    subdomain->setText(m_subdomain);
    subdomain->editor()->setAccessibleName(QStringLiteral("Subdomain"));
    connect(subdomain, &TextField::submitted, this, &SetupWizardScreen::saveBrand);
    subdomainRow->addWidget(subdomain, 1);
    // A fixed suffix after the field: a dot and m_storefrontDomain, on one line.
    QLabel *domain = text(QLatin1Char('.') + m_storefrontDomain, TextStyle{15, QFont::Normal, theme.textSecondary},
                          content, QStringLiteral("storefrontDomainText"));
    domain->setWordWrap(false);
    subdomainRow->addWidget(domain, 0, Qt::AlignVCenter);
    column->addLayout(subdomainRow);
    column->addSpacing(8);

    // The address the store will have, as the user types it.
    QLabel *preview = text(QString(), TextStyle{13, QFont::Normal, theme.textMuted}, content,
                           QStringLiteral("subdomainPreview"));
    preview->setWordWrap(false);
    // A minimum width of 1 lets the row shrink the preview; the elision below then fits the text
    // to the width it gets.
    preview->setMinimumWidth(1);
    const auto showPreview = [this, preview](const QString &value) {
        const QString label = value.trimmed().toLower();
        // The typed value is trimmed and lower-cased, with mystore as the default. " Shop " gives
        // "shop." followed by m_storefrontDomain, and an empty field gives "mystore." followed by
        // m_storefrontDomain.
        const QString full = (label.isEmpty() ? QStringLiteral("mystore") : label) + QLatin1Char('.') + m_storefrontDomain;
        // Middle elision keeps both the typed start and the domain at the end. The width used is
        // at least 120 px.
        preview->setText(preview->fontMetrics().elidedText(full, Qt::ElideMiddle, qMax(120, preview->width())));
        // The tooltip and the accessible name carry the full, unelided address.
        setPlainToolTip(preview, full);
        preview->setAccessibleName(QStringLiteral("Your store address: ") + full);
    };
    // One handler keeps m_subdomain and the preview in step as the user types.
    connect(subdomain, &TextField::textChanged, this, [this, showPreview](const QString &value) {
        m_subdomain = value;
        showPreview(value);
    });
    // The preview is drawn once with the stored value so it is filled before any typing.
    showPreview(m_subdomain);
    column->addWidget(preview);
    column->addSpacing(28);

    // The brand step has no Back button, so its Continue is built here rather than by
    // addStepButtons.
    MainButton *next = mainButton(QStringLiteral("Continue"), QString(), QStringLiteral("continueButton"), content);
    connect(next, &MainButton::clicked, this, &SetupWizardScreen::saveBrand);
    column->addWidget(next);
    column->addStretch(1);
    return frame.scroll;
}

QWidget *SetupWizardScreen::buildDesignPage()
{
    const AppTheme theme = AppTheme::darkTheme();
    const PageFrame frame = stepPage(QStringLiteral("designPage"), QStringLiteral("Customize Your Appearance"),
                                     QStringLiteral("Set the visual identity that your clients will see across your storefront."), 24);
    QWidget *content = frame.content;
    QVBoxLayout *column = frame.column;

    column->addWidget(fieldLabel(QStringLiteral("Color scheme"), content));
    column->addSpacing(12);
    auto *swatches = new QWidget(content);
    swatches->setObjectName(QStringLiteral("swatches"));
    auto *flow = new FlowLayout(swatches, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // There is one swatch per preset. Each click handler captures its preset's index and passes it
    // to choosePreset.
    const QList<ColorPreset> &presets = colorPresets();
    for (int i = 0; i < presets.size(); ++i) {
        auto *swatch = new ColorSwatch(presets.at(i), swatches);
        connect(swatch, &ColorSwatch::clicked, this, [this, i] { choosePreset(i); });
        flow->addWidget(swatch);
        // Each swatch is kept in m_swatches so redrawSwatches can mark the chosen one without
        // rebuilding the page.
        m_swatches.append(swatch);
    }
    column->addWidget(swatches);
    // The swatches are marked at once so the stored colour shows as chosen when the page opens.
    redrawSwatches();
    column->addSpacing(24);

    auto *logoHeading = new QHBoxLayout;
    logoHeading->setSpacing(6);
    logoHeading->addWidget(fieldLabel(QStringLiteral("Logo"), content));
    QLabel *optional = text(QStringLiteral("(optional)"), TextStyle{13, QFont::Normal, theme.textMuted}, content);
    optional->setWordWrap(false);
    logoHeading->addWidget(optional);
    logoHeading->addStretch(1);
    column->addLayout(logoHeading);
    column->addSpacing(12);

    auto *logoRow = new QHBoxLayout;
    logoRow->setSpacing(12);
    // The preview has three stacked faces: index 0 is the upload spinner, 1 the loaded logo and 2
    // the placeholder tile. redrawLogoRow selects them by these indexes, so the order of the
    // addWidget calls matters.
    auto *preview = new QStackedWidget(content);
    preview->setObjectName(QStringLiteral("logoPreview"));
    preview->setFixedSize(48, 48);
    auto *uploadingTile = new QWidget(preview);
    auto *uploadingLayout = new QVBoxLayout(uploadingTile);
    uploadingLayout->setContentsMargins(0, 0, 0, 0);
    uploadingLayout->addWidget(new CircularProgress(CircularProgress::Size::Small, uploadingTile), 0, Qt::AlignCenter);
    preview->addWidget(uploadingTile);
    auto *image = new NetworkImage(preview);
    image->setObjectName(QStringLiteral("logoImage"));
    image->setCornerRadius(10);
    image->setAccessibleName(QStringLiteral("Store logo"));
    preview->addWidget(image);
    preview->addWidget(iconTile(QStringLiteral("image"), 48, preview));
    logoRow->addWidget(preview);
    QLabel *fileText = text(QString(), TextStyle{14, QFont::Normal, theme.textSecondary}, content,
                            QStringLiteral("logoFileText"));
    fileText->setWordWrap(false);
    fileText->setMinimumWidth(1);
    // The Ignored horizontal policy keeps a long file name from widening the row. redrawLogoRow
    // elides the name to the width the label gets.
    fileText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    logoRow->addWidget(fileText, 1);
    auto *upload = new TextButton(QStringLiteral("Upload"), content);
    upload->setObjectName(QStringLiteral("uploadLogoButton"));
    upload->setIconName(QStringLiteral("upload"));
    connect(upload, &TextButton::clicked, this, &SetupWizardScreen::pickAndUploadLogo);
    logoRow->addWidget(upload);
    column->addLayout(logoRow);
    // These four widgets are kept so redrawLogoRow can follow an upload without rebuilding the
    // page.
    m_logoPreview = preview;
    m_logoImage = image;
    m_logoFileText = fileText;
    m_uploadButton = upload;
    redrawLogoRow();
    column->addSpacing(8);
    column->addWidget(text(QStringLiteral("Upload your brand logo (PNG, JPG, GIF, WEBP, or SVG — max 5MB)"),
                           TextStyle{12, QFont::Normal, theme.textMuted}, content, QStringLiteral("logoCaption")));
    column->addSpacing(28);

    // Back goes to the previous step, and Continue saves the colours.
    addStepButtons(frame, [this] { back(); }, [this] { saveColors(); });
    return frame.scroll;
}

void SetupWizardScreen::redrawSwatches()
{
    // Exact text match, letter case included: "#0EA5E9" is not "#0ea5e9".
    for (const QPointer<ColorSwatch> &swatch : std::as_const(m_swatches)) {
        // Swatches already deleted along with their page are null and are skipped.
        if (swatch)
            swatch->setMarked(swatch->preset().primary == m_selectedPrimary);
    }
}

void SetupWizardScreen::redrawLogoRow()
{
    // Nothing happens unless all four logo-row widgets still exist, which is only while the design
    // page is up.
    if (!m_logoPreview || !m_logoFileText || !m_logoImage || !m_uploadButton)
        return;
    // An upload in progress outranks a stored address, and the placeholder shows when there is
    // neither. The image's address is set only when it differs from the trimmed stored one, so a
    // redraw does not reload the same logo.
    if (m_uploadingLogo) {
        m_logoPreview->setCurrentIndex(0);
    } else if (!m_logoUrl.isEmpty()) {
        // NetworkImage loads only http and https addresses; anything else shows as broken.
        if (m_logoImage->url().toString() != m_logoUrl.trimmed())
            m_logoImage->setAddress(m_logoUrl);
        m_logoPreview->setCurrentIndex(1);
    } else {
        m_logoPreview->setCurrentIndex(2);
    }
    // The text comes from wizard::logoFileText, given the upload flag, the chosen file name and
    // the stored address.
    const QString file = wizard::logoFileText(m_uploadingLogo, m_chosenFileName, m_logoUrl);
    // The text is elided on the right to the label's width, but never to less than 80 px. The
    // tooltip and accessible name keep the full text.
    m_logoFileText->setText(m_logoFileText->fontMetrics().elidedText(file, Qt::ElideRight,
                                                                     qMax(80, m_logoFileText->width())));
    setPlainToolTip(m_logoFileText, file);
    m_logoFileText->setAccessibleName(file);
    // The button is disabled during an upload so it cannot start another one.
    m_uploadButton->setEnabled(!m_uploadingLogo);
}

QWidget *SetupWizardScreen::buildProductsPage()
{
    const AppTheme theme = AppTheme::darkTheme();
    const PageFrame frame = stepPage(QStringLiteral("productsPage"), QStringLiteral("Select Products"),
                                     QStringLiteral("Choose which services to offer on your storefront."), 24);
    QWidget *content = frame.content;
    QVBoxLayout *column = frame.column;

    // There are three cases. While loading, a spinner shows. A non-empty list shows Select All and
    // the rows. An empty list shows neither. The Back/Continue row follows in every case.
    if (m_loadingProducts) {
        auto *progress = new CircularProgress(content);
        progress->setObjectName(QStringLiteral("productsLoading"));
        column->addWidget(progress, 0, Qt::AlignHCenter);
        column->addSpacing(24);
    } else if (m_products->count() > 0) {
        auto *selectAllCard = new Card(content);
        selectAllCard->setObjectName(QStringLiteral("selectAllCard"));
        auto *selectRow = new QHBoxLayout;
        selectRow->addWidget(text(QStringLiteral("Select All"), TextStyle{15, QFont::DemiBold, theme.onColor},
                                  selectAllCard));
        selectRow->addStretch(1);
        auto *selectAll = new ToggleSwitch(QStringLiteral("Select All"), selectAllCard);
        selectAll->setObjectName(QStringLiteral("selectAllSwitch"));
        selectAll->setCheckable(true);
        // clicked carries the switch's new checked state, which setAllProducts applies to every
        // row.
        connect(selectAll, &ToggleSwitch::clicked, this, [this](bool checked) { setAllProducts(checked); });
        selectRow->addWidget(selectAll);
        selectAllCard->contentLayout()->addLayout(selectRow);
        column->addWidget(selectAllCard);
        column->addSpacing(8);
        // The switch is kept so redrawSelectAll can follow later row changes.
        m_selectAll = selectAll;

        auto *list = new ThemedListView(content);
        list->setObjectName(QStringLiteral("productList"));
        list->setAccessibleName(QStringLiteral("Products"));
        // The list shows m_products directly, and ProductRowDelegate paints each row.
        list->setModel(m_products);
        list->setItemDelegate(new ProductRowDelegate(list));
        // The page scrolls, not the list: it is as tall as its rows.
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The list is given a fixed height: every row at the delegate's height, plus 2 px. At a
        // row height of 56, four rows give 226.
        list->setFixedHeight(m_products->count() * ProductRowDelegate::height + 2);
        // Activating a row toggles that product.
        connect(list, &ThemedListView::rowActivated, this, [this](const QModelIndex &index) { toggleProduct(index.row()); });
        // Space switches the focused row too, as it does a switch.
        list->installEventFilter(this);
        column->addWidget(list);
        // The switch is set once here to match the current rows.
        redrawSelectAll();
        column->addSpacing(16);
    }

    addStepButtons(frame, [this] { back(); }, [this] { nextFromProducts(); });
    return frame.scroll;
}

bool SetupWizardScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only Space on a list with a current row is taken. Returning true consumes the event so the
    // list does not also handle it. Every other event goes to Screen::eventFilter.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        if (auto *list = qobject_cast<ThemedListView *>(watched); list && list->currentIndex().isValid()) {
            toggleProduct(list->currentIndex().row());
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

void SetupWizardScreen::redrawSelectAll()
{
    if (!m_selectAll)
        return;
    // The switch is on only when there are rows and all of them are active, so an empty model
    // leaves it off.
    m_selectAll->setChecked(m_products->count() > 0 && m_products->allActive());
    // The switch is disabled while any row has a change pending.
    m_selectAll->setEnabled(!m_products->anyPending());
}

QWidget *SetupWizardScreen::buildPricingPage()
{
    const AppTheme theme = AppTheme::darkTheme();
    const PageFrame frame = stepPage(QStringLiteral("pricingPage"), QStringLiteral("Set Your Pricing"),
                                     QStringLiteral("Choose your profit margin on every service sold."), 28);
    QWidget *content = frame.content;
    QVBoxLayout *column = frame.column;

    QLabel *figure = text(QString(), TextStyle{48, QFont::Bold, theme.primary}, content, QStringLiteral("marginFigure"));
    figure->setAlignment(Qt::AlignCenter);
    column->addWidget(figure);
    column->addSpacing(16);

    auto *slider = new Slider(content);
    slider->setObjectName(QStringLiteral("marginSlider"));
    slider->setAccessibleName(QStringLiteral("Profit margin"));
    // The range and the number of divisions come from the wizard's margin constants.
    slider->setRange(wizard::minimumMargin, wizard::maximumMargin, wizard::marginDivisions);
    // The slider's labels use the same text as the large figure above it.
    slider->setLabelFormatter([](double value) { return wizard::marginText(value); });
    {
        // A stored margin between two divisions (33) stays what it is until the user moves the slider.
        const QSignalBlocker blocker(slider);
        slider->setRealValue(m_margin);
    }
    // The signal is connected only after the initial value is set, so building the page never
    // calls setMargin.
    connect(slider, &Slider::realValueChanged, this, &SetupWizardScreen::setMargin);
    column->addWidget(slider);
    column->addSpacing(24);

    // The example panel shows a fixed $10.00 cost, an arrow, and what the client pays at the
    // current margin.
    auto *example = new TintedPanel(theme.primary, content);
    example->setObjectName(QStringLiteral("priceExample"));
    auto *exampleRow = new QHBoxLayout(example);
    exampleRow->setContentsMargins(20, 16, 20, 16);
    // This lambda puts a caption over a value, both centred. The caller creates the value label so
    // it can keep it for later updates.
    const auto figureColumn = [&](const QString &caption, QLabel *value) {
        auto *box = new QVBoxLayout;
        box->setSpacing(4);
        QLabel *captionLabel = text(caption, TextStyle{13, QFont::Normal, theme.textSecondary}, example);
        captionLabel->setAlignment(Qt::AlignCenter);
        box->addWidget(captionLabel);
        value->setAlignment(Qt::AlignCenter);
        box->addWidget(value);
        return box;
    };
    QLabel *cost = text(QStringLiteral("$10.00"), TextStyle{20, QFont::Bold, theme.onColor}, example,
                        QStringLiteral("yourCost"));
    QLabel *pays = text(QString(), TextStyle{20, QFont::Bold, theme.success}, example, QStringLiteral("clientPays"));
    exampleRow->addLayout(figureColumn(QStringLiteral("Your cost"), cost), 1);
    exampleRow->addWidget(icon(QStringLiteral("arrow_forward"), theme.textSecondary, 24, example), 0, Qt::AlignCenter);
    exampleRow->addLayout(figureColumn(QStringLiteral("Client pays"), pays), 1);
    column->addWidget(example);
    column->addSpacing(28);

    // Both figures and the slider are kept so redrawMargin can update them as the margin changes.
    m_marginFigure = figure;
    m_clientPays = pays;
    m_slider = slider;
    // The figures are filled once now from m_margin.
    redrawMargin();

    addStepButtons(frame, [this] { back(); }, [this] { saveMargin(); });
    return frame.scroll;
}

void SetupWizardScreen::redrawMargin()
{
    // Each label is null-checked because it exists only while the pricing page does.
    if (m_marginFigure) {
        // The visible text and its accessible name are built by the same helpers, so they always
        // agree.
        m_marginFigure->setText(wizard::marginText(m_margin));
        m_marginFigure->setAccessibleName(QStringLiteral("Margin ") + wizard::marginText(m_margin));
    }
    if (m_clientPays) {
        m_clientPays->setText(wizard::clientPaysText(m_margin));
        m_clientPays->setAccessibleName(QStringLiteral("Client pays ") + wizard::clientPaysText(m_margin));
    }
}

QWidget *SetupWizardScreen::buildLaunchPage()
{
    const AppTheme theme = AppTheme::darkTheme();
    PageFrame frame = pageFrame(500, QStringLiteral("launchPage"));
    QWidget *content = frame.content;
    QVBoxLayout *column = frame.column;
    // The rocket icon, heading and intro are centred at the top.
    column->addWidget(icon(QStringLiteral("rocket_launch"), theme.primary, 64, content), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    QLabel *heading = title(QStringLiteral("You're All Set!"), content);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addSpacing(8);
    QLabel *intro = subtitle(QStringLiteral("Your storefront is ready. Share it with the world."), content);
    intro->setAlignment(Qt::AlignCenter);
    column->addWidget(intro);
    column->addSpacing(28);

    // The address box, Open Storefront and the draft panel appear only when storeAddress returns a
    // value. The finish buttons and Back always appear.
    if (const std::optional<QString> address = storeAddress()) {
        column->addWidget(text(QStringLiteral("Your storefront URL"), TextStyle{12, QFont::Normal, theme.textMuted},
                               content));
        column->addSpacing(6);
        auto *box = new Card(content);
        box->setObjectName(QStringLiteral("storeAddressBox"));
        box->contentLayout()->setContentsMargins(16, 4, 4, 4);
        auto *row = new QHBoxLayout;
        QLabel *addressText = text(QString(), TextStyle{15, QFont::Medium, theme.onColor}, box,
                                   QStringLiteral("storeAddress"));
        addressText->setWordWrap(false);
        addressText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        addressText->setMinimumWidth(1);
        // The address is elided at a fixed 360 px. The tooltip and accessible name keep it whole,
        // and the mouse can select the text.
        addressText->setText(addressText->fontMetrics().elidedText(*address, Qt::ElideRight, 360));
        setPlainToolTip(addressText, *address);
        addressText->setAccessibleName(*address);
        addressText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(addressText, 1);
        auto *copy = new IconButton(QStringLiteral("content_copy"), QStringLiteral("Copy URL"), box);
        copy->setObjectName(QStringLiteral("copyAddressButton"));
        // Copy calls copyStoreAddress, and Open Storefront below calls openStorefront.
        connect(copy, &IconButton::clicked, this, &SetupWizardScreen::copyStoreAddress);
        row->addWidget(copy);
        box->contentLayout()->addLayout(row);
        column->addWidget(box);
        column->addSpacing(12);

        MainButton *open = mainButton(QStringLiteral("Open Storefront"), QStringLiteral("open_in_new"),
                                      QStringLiteral("openStorefrontButton"), content);
        // Open Storefront is drawn in the surface colour rather than the button's default.
        open->setColor(theme.surface);
        connect(open, &MainButton::clicked, this, &SetupWizardScreen::openStorefront);
        column->addWidget(open);
        column->addSpacing(20);

        auto *draft = new TintedPanel(theme.info, content);
        draft->setObjectName(QStringLiteral("draftModePanel"));
        auto *draftColumn = new QVBoxLayout(draft);
        draftColumn->setContentsMargins(16, 14, 16, 14);
        draftColumn->setSpacing(6);
        auto *draftHeading = new QHBoxLayout;
        draftHeading->setSpacing(8);
        draftHeading->addWidget(icon(QStringLiteral("info_outline"), theme.info, 20, draft));
        draftHeading->addWidget(text(QStringLiteral("Your store is in Draft mode"),
                                     TextStyle{15, QFont::DemiBold, theme.onColor}, draft), 1);
        draftColumn->addLayout(draftHeading);
        draftColumn->addWidget(text(QStringLiteral("To start accepting orders, fund your wallet with at least $20."),
                                    TextStyle{13, QFont::Normal, theme.textSecondary}, draft));
        auto *bonus = new QHBoxLayout;
        bonus->setSpacing(6);
        bonus->addWidget(icon(QStringLiteral("celebration"), theme.success, 16, draft));
        bonus->addWidget(text(QStringLiteral("First top-up gets a $10 bonus"),
                              TextStyle{12, QFont::DemiBold, theme.success}, draft, QStringLiteral("bonusLabel")), 1);
        draftColumn->addLayout(bonus);
        column->addWidget(draft);
        column->addSpacing(24);
    }

    MainButton *addFunds = mainButton(QStringLiteral("Add Funds & Activate Store"),
                                      QStringLiteral("account_balance_wallet"), QStringLiteral("addFundsButton"), content);
    // Both finish buttons call finish: Add Funds passes true and Skip passes false.
    connect(addFunds, &MainButton::clicked, this, [this] { finish(true); });
    column->addWidget(addFunds);
    column->addSpacing(8);
    auto *skip = new TextButton(QStringLiteral("Skip for now"), content);
    skip->setObjectName(QStringLiteral("skipButton"));
    connect(skip, &TextButton::clicked, this, [this] { finish(false); });
    column->addWidget(skip, 0, Qt::AlignHCenter);
    auto *back = new TextButton(QStringLiteral("Back"), content);
    back->setObjectName(QStringLiteral("backButton"));
    back->setColor(theme.textSecondary);
    // This Back connects straight to back, as the step pages' Back does through addStepButtons.
    connect(back, &TextButton::clicked, this, &SetupWizardScreen::back);
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return frame.scroll;
}

} // namespace quorvane
