/*
 * Lays out a dialog panel inside a modal overlay: title, text, optional content and a
 * right-aligned button row, stacked vertically with 24 px margins. Each setter updates its part
 * and calls relayout. panelGeometry sizes the panel from the layout's height at the chosen width
 * and centres it. Answer buttons close the overlay through done, with a value captured when the
 * button is added.
 */
#include "components/dialog.h"

#include "components/main_button.h"
#include "components/text_button.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

namespace {
// Smallest gap between the panel and the overlay's edges: kInsetH on the left and right, kInsetV
// at the top and bottom.
constexpr int kInsetH = 40;
constexpr int kInsetV = 24;
constexpr int kMaxWidth = 560;
} // namespace

Dialog::Dialog(QWidget *anyWidgetInWindow)
    : ModalOverlay(anyWidgetInWindow)
{
    const AppTheme theme = AppTheme::darkTheme();
    m_layout = new QVBoxLayout(panel());
    m_layout->setContentsMargins(24, 24, 24, 24);
    m_layout->setSpacing(16);

    m_title = new QLabel(panel());
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(theme.font(24));
    QPalette tp = m_title->palette();
    tp.setColor(QPalette::WindowText, theme.onColor);
    m_title->setPalette(tp);
    // Hidden until a non-empty title is set, so an untitled dialog leaves no empty row.
    m_title->hide();
    m_layout->addWidget(m_title);

    m_text = new QLabel(panel());
    m_text->setObjectName(QStringLiteral("dialogText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(theme.font(14));
    QPalette xp = m_text->palette();
    xp.setColor(QPalette::WindowText, theme.textSecondary);
    m_text->setPalette(xp);
    m_text->hide();
    m_layout->addWidget(m_text);

    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(8);
    // The stretch comes first, so buttons added later line up at the right, left to right in the
    // order they are added.
    m_buttons->addStretch(1);
    m_layout->addSpacing(8);
    m_layout->addLayout(m_buttons);
}

QString Dialog::title() const
{
    return m_title->text();
}

void Dialog::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    relayout();
}

void Dialog::setTitleColor(const QColor &color)
{
    QPalette tp = m_title->palette();
    tp.setColor(QPalette::WindowText, color);
    m_title->setPalette(tp);
}

void Dialog::setText(const QString &text)
{
    m_text->setText(text);
    m_text->setVisible(!text.isEmpty());
    relayout();
}

void Dialog::setContent(QWidget *content)
{
    // Deleting here replaces any previous content; passing nullptr only clears the slot.
    delete m_content;
    m_content = content;
    if (content) {
        content->setParent(panel());
        // Index 2 puts the content after the title and text labels and before the spacing and the
        // button row.
        m_layout->insertWidget(2, content);
        content->show();
    }
    relayout();
}

ButtonBase *Dialog::addButton(const QString &text, ButtonKind kind)
{
    ButtonBase *button = nullptr;
    if (kind == ButtonKind::Main) {
        button = new MainButton(text, panel());
    } else {
        auto *tb = new TextButton(text, panel());
        if (kind == ButtonKind::Destructive)
            tb->setColor(AppTheme::darkTheme().error);
        button = tb;
    }
    m_buttons->addWidget(button);
    relayout();
    return button;
}

ButtonBase *Dialog::addAnswerButton(const QString &text, const QVariant &answer, ButtonKind kind)
{
    ButtonBase *button = addButton(text, kind);
    // The answer is captured by value, so later changes to the caller's QVariant do not reach the
    // button.
    connect(button, &ButtonBase::clicked, this, [this, answer] { done(answer); });
    return button;
}

QRect Dialog::panelGeometry() const
{
    // For example, an 800×600 overlay gives w = min(560, 720) = 560 and puts the panel at x 120;
    // the height is what the layout needs at 560, capped at 552.
    const int w = qMin(kMaxWidth, width() - 2 * kInsetH);
    const int h = qMin(m_layout->hasHeightForWidth() ? m_layout->totalHeightForWidth(w) : m_layout->totalSizeHint().height(),
                       height() - 2 * kInsetV);
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

void Dialog::paintPanel(QPainter &painter, const QRect &panelRect)
{
    const AppTheme theme = AppTheme::darkTheme();
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.surface);
    painter.drawRoundedRect(panelRect, theme.dialogRadius, theme.dialogRadius);
}

} // namespace quorvane
