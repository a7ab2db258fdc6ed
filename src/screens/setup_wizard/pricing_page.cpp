/*
 * Builds the margin step. It shows the current margin in large type, a slider over the notifier's
 * margin range, and an example panel setting a fixed $10.00 cost against what the client pays.
 * Every slider move goes to the notifier through setMargin. The notifier's changed signal then
 * runs redraw, which re-reads the margin and rewrites the large figure and the client-pays label.
 * The page never writes those labels from the slider directly. "Continue" runs saveMargin and
 * passes its result to showFailure with the host, and the result of addStepButtons is placed under
 * OfflineGuard.
 */
#include "screens/setup_wizard/pricing_page.h"

#include "components/main_button.h"
#include "components/offline_guard.h"
#include "components/slider.h"
#include "providers/setup_wizard_provider.h"
#include "screens/setup_wizard/wizard_page_parts.h"
#include "screens/setup_wizard/wizard_rules.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

using namespace wizard;

PricingPage::PricingPage(SetupWizardNotifier &wizard, QWidget *host)
    : QWidget(host)
    , m_wizard(wizard)
    , m_host(host)
{
    setObjectName(QStringLiteral("pricingPage"));
    const AppTheme theme = AppTheme::darkTheme();
    const PageFrame frame = stepPage(this, QStringLiteral("Set Your Pricing"),
                                     QStringLiteral("Choose your profit margin on every service sold."), 28);
    QWidget *content = frame.content;
    QVBoxLayout *column = frame.column;

    m_figure = wrappedLabel(QString(), TextStyle{48, QFont::Bold, theme.primary}, content, QStringLiteral("marginFigure"));
    m_figure->setAlignment(Qt::AlignCenter);
    column->addWidget(m_figure);
    column->addSpacing(16);

    auto *slider = new Slider(content);
    slider->setObjectName(QStringLiteral("marginSlider"));
    slider->setAccessibleName(QStringLiteral("Profit margin"));
    // Bounds come from the notifier's own minimum and maximum constants, so the slider cannot
    // offer a margin outside what the notifier defines. marginDivisions sets the number of steps
    // between them.
    slider->setRange(SetupWizardNotifier::minimumMargin, SetupWizardNotifier::maximumMargin, marginDivisions);
    // Slider labels use the same marginText formatter as the large figure, so both show a value
    // the same way.
    slider->setLabelFormatter([](double value) { return marginText(value); });
    {
        // A stored margin between two divisions (33) stays what it is until the user moves the slider.
        const QSignalBlocker blocker(slider);
        slider->setRealValue(wizard.state().margin);
    }
    // Connected only after the starting value is in place, so building the page never calls
    // setMargin; from here on each move does.
    connect(slider, &Slider::realValueChanged, &wizard, &SetupWizardNotifier::setMargin);
    column->addWidget(slider);
    column->addSpacing(24);

    auto *example = new TintedPanel(theme.primary, content);
    example->setObjectName(QStringLiteral("priceExample"));
    auto *exampleRow = new QHBoxLayout(example);
    exampleRow->setContentsMargins(20, 16, 20, 16);
    // Builds one caption-over-value column with both parts centred. The two columns are added with
    // stretch 1 so they share the panel's width equally around the arrow.
    const auto figureColumn = [&](const QString &caption, QLabel *value) {
        auto *box = new QVBoxLayout;
        box->setSpacing(4);
        QLabel *captionLabel = wrappedLabel(caption, TextStyle{13, QFont::Normal, theme.textSecondary}, example);
        captionLabel->setAlignment(Qt::AlignCenter);
        box->addWidget(captionLabel);
        value->setAlignment(Qt::AlignCenter);
        box->addWidget(value);
        return box;
    };
    // The cost is fixed text and redraw never touches it; only the client-pays figure follows the
    // margin.
    QLabel *cost = wrappedLabel(QStringLiteral("$10.00"), TextStyle{20, QFont::Bold, theme.onColor}, example,
                                QStringLiteral("yourCost"));
    m_clientPays = wrappedLabel(QString(), TextStyle{20, QFont::Bold, theme.success}, example,
                                QStringLiteral("clientPays"));
    exampleRow->addLayout(figureColumn(QStringLiteral("Your cost"), cost), 1);
    exampleRow->addWidget(icon(QStringLiteral("arrow_forward"), theme.textSecondary, 24, example), 0, Qt::AlignCenter);
    exampleRow->addLayout(figureColumn(QStringLiteral("Client pays"), m_clientPays), 1);
    column->addWidget(example);
    column->addSpacing(28);

    OfflineGuard::guard(addStepButtons(
        frame, [&wizard] { wizard.back(); }, [this] { showFailure(m_host, m_wizard.saveMargin()); }));

    // Any change to the notifier's state redraws, including changes that do not come from this
    // page's slider.
    connect(&wizard, &StateHolder::changed, this, &PricingPage::redraw);
    // The figure and client-pays labels were created empty, so this first redraw fills them.
    redraw();
}

void PricingPage::redraw()
{
    const double margin = m_wizard.state().margin;
    m_figure->setText(marginText(margin));
    // The accessible names add a word of context, so a screen reader announces "Margin …" and
    // "Client pays …" rather than a bare number.
    m_figure->setAccessibleName(QStringLiteral("Margin ") + marginText(margin));
    m_clientPays->setText(clientPaysText(margin));
    m_clientPays->setAccessibleName(QStringLiteral("Client pays ") + clientPaysText(margin));
}

} // namespace quorvane
