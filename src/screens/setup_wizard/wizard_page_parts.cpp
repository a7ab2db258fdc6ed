/*
 * Builds the pieces every wizard page shares. There are labels in title, subtitle and field
 * styles, icon labels and tiles, a scrolling centred page frame, a step's heading block, the
 * Back/Continue row and a tinted panel. stepPage builds on pageFrame. addStepButtons expects the
 * frame those return and appends its row and a closing stretch to the column, so it goes last.
 * showFailure awaits a holder operation and shows any failure text over the host.
 */
#include "screens/setup_wizard/wizard_page_parts.h"

#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/text_button.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane::wizard {

TintedPanel::TintedPanel(const QColor &tint, QWidget *parent)
    : QWidget(parent)
    , m_tint(tint)
{
}

void TintedPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_tint;
    // The fill is set to 10% and the border to 30% alpha, replacing whatever alpha the tint had.
    fill.setAlphaF(0.1f);
    QColor border = m_tint;
    border.setAlphaF(0.3f);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // The rectangle is inset by half a pixel so the 1 px border lies inside the widget and is not
    // clipped at its edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

QLabel *title(const QString &content, QWidget *parent)
{
    QLabel *label = wrappedLabel(content, TextStyle{24, QFont::Bold, AppTheme::darkTheme().onColor}, parent,
                                 QStringLiteral("stepTitle"));
    // The title's own text serves as its accessible name.
    label->setAccessibleName(content);
    return label;
}

QLabel *subtitle(const QString &content, QWidget *parent)
{
    return wrappedLabel(content, TextStyle{15, QFont::Normal, AppTheme::darkTheme().textSecondary}, parent);
}

QLabel *fieldLabel(const QString &content, QWidget *parent)
{
    return wrappedLabel(content, TextStyle{14, QFont::DemiBold, AppTheme::darkTheme().onColor}, parent);
}

QLabel *icon(const QString &name, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The pixmap uses the parent's pixel ratio, so parent must not be null.
    label->setPixmap(materialIconPixmap(name, color, size, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

QLabel *iconTile(const QString &iconName, int size, QWidget *parent)
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *tile = new QLabel(parent);
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    // A style sheet draws the background and rounded corners. The icon is half the tile's size, so
    // a 64 px tile holds a 32 px icon.
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(theme.surface.name()));
    tile->setPixmap(materialIconPixmap(iconName, theme.textMuted, size / 2, parent->devicePixelRatioF()));
    return tile;
}

PageFrame pageFrame(int maxWidth, QWidget *page)
{
    // The page's own layout holds only the scroll area, with no margins, so the frame fills the
    // page.
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    outer->addWidget(scroll);
    // The scroll area is resizable so the holder takes the viewport's width and the content can be
    // centred within it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The holder has no parent here; setWidget below hands it to the scroll area.
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(24, 24, 24, 24);
    auto *content = new QWidget(holder);
    content->setMaximumWidth(maxWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The content has stretch 1 between two zero-stretch spacers. It grows up to maxWidth, and any
    // width beyond that goes to the two spacers.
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
    // An empty icon name leaves the button without an icon, as Continue has.
    if (!iconName.isEmpty())
        button->setIconName(iconName);
    return button;
}

PageFrame stepPage(QWidget *page, const QString &heading, const QString &intro, int gapAfter)
{
    PageFrame frame = pageFrame(500, page);
    frame.column->addWidget(title(heading, frame.content));
    frame.column->addSpacing(8);
    frame.column->addWidget(subtitle(intro, frame.content));
    frame.column->addSpacing(gapAfter);
    return frame;
}

MainButton *addStepButtons(const PageFrame &frame, const std::function<void()> &onBack,
                           const std::function<void()> &onNext)
{
    auto *back = new TextButton(QStringLiteral("Back"), frame.content);
    back->setObjectName(QStringLiteral("backButton"));
    // frame.content is the context object, so both callbacks stop once the page content is
    // deleted.
    QObject::connect(back, &TextButton::clicked, frame.content, onBack);
    MainButton *next = mainButton(QStringLiteral("Continue"), QString(), QStringLiteral("continueButton"), frame.content);
    QObject::connect(next, &MainButton::clicked, frame.content, onNext);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(back);
    // Continue takes the row's spare width; Back keeps its own size.
    row->addWidget(next, 1);
    frame.column->addLayout(row);
    frame.column->addStretch(1);
    return next;
}

QCoro::Task<void> showFailure(QPointer<QWidget> host, QCoro::Task<std::optional<QString>> outcome)
{
    // The outcome is awaited before host is checked, since the host may be deleted while the
    // operation runs.
    const std::optional<QString> failure = co_await std::move(outcome);
    // An empty optional means success, and nothing is shown.
    if (host && failure)
        MessageBar::showFailure(host, *failure);
}

} // namespace quorvane::wizard
