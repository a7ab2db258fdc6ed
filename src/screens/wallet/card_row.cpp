/*
 * Builds one saved card as a widget. The constructor lays out the number and expiry labels plus
 * either a tinted Default tag or a muted Set as default label. It leaves a left margin for the
 * brand tile, which paintEvent draws together with the card background and, for the default card,
 * an accent outline. A press and a release together turn a left click completed inside the row
 * into clicked().
 */
#include "screens/wallet/card_row.h"

#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

namespace {
constexpr int kRadius = 12;
constexpr int kTileWidth = 42;
constexpr int kTileHeight = 28;
constexpr int kPad = 14;

// Plain text format stops card fields from being read as rich-text markup.
QLabel *plainLabel(const QString &text, const TextStyle &style, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    style.applyTo(label);
    return label;
}
} // namespace

CardRow::CardRow(const PaymentCard &card, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
{
    setObjectName(QStringLiteral("cardRow"));
    // Hover updates are off, since nothing in the row changes when the pointer is over it.
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const AppTheme theme = AppTheme::darkTheme();
    auto *row = new QHBoxLayout(this);
    // The left margin is 14 + 42 + 14 = 70px, so the labels start clear of the painted brand tile.
    row->setContentsMargins(kPad + kTileWidth + 14, 10, kPad, 10);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *number = plainLabel(numberText(card), TextStyle{15, QFont::DemiBold, theme.onColor}, this,
                                QStringLiteral("cardNumber"));
    texts->addWidget(number);
    texts->addWidget(plainLabel(expiryText(card), TextStyle{12, QFont::Normal, theme.textSecondary}, this,
                                QStringLiteral("cardExpiry")));
    row->addLayout(texts, 1);
    if (card.isDefault()) {
        QLabel *tag = plainLabel(QStringLiteral("Default"), TextStyle{11, QFont::DemiBold, theme.primary}, this,
                                 QStringLiteral("cardDefaultTag"));
        // The margins and auto-fill make the tinted Window colour show as a box behind the tag
        // text.
        tag->setContentsMargins(8, 3, 8, 3);
        tag->setAutoFillBackground(true);
        QPalette p = tag->palette();
        QColor tint = theme.primary;
        // An alpha of 40 out of 255 gives only a faint accent tint.
        tint.setAlpha(40);
        p.setColor(QPalette::Window, tint);
        tag->setPalette(p);
        row->addWidget(tag, 0, Qt::AlignVCenter);
    } else {
        row->addWidget(plainLabel(QStringLiteral("Set as default"), TextStyle{12, QFont::Normal, theme.textMuted},
                                  this, QStringLiteral("cardSetDefault")),
                       0, Qt::AlignVCenter);
    }
}

QString CardRow::describe(const PaymentCard &card)
{
    const QString brand = card.brand().isEmpty() ? QStringLiteral("Card") : card.brand();
    return brand + u' ' + numberText(card) + QStringLiteral(", ") + expiryText(card)
        + (card.isDefault() ? QStringLiteral(", Default") : QStringLiteral(", Set as default"));
}

QSize CardRow::sizeHint() const
{
    // The layout decides the width; the height is fixed at 64.
    return {QWidget::sizeHint().width(), 64};
}

void CardRow::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the default card's 1.5px outline inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(theme.surface);
    p.setPen(m_card.isDefault() ? QPen(theme.primary, 1.5) : Qt::NoPen);
    p.drawRoundedRect(box, kRadius, kRadius);

    // The brand tile: white, the brand upper-cased in tiny heavy letters of its colour.
    const QRectF tile(kPad, (height() - kTileHeight) / 2.0, kTileWidth, kTileHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(tile, 5, 5);
    QFont font = theme.font(8, QFont::Black);
    p.setFont(font);
    p.setPen(QColor::fromRgba(m_card.brandColor()));
    // The upper-cased brand is elided to 38px, 2px short of each tile edge, so a long brand ends
    // in an ellipsis instead of overflowing.
    const QString brand = QFontMetrics(font).elidedText(m_card.brand().toUpper(), Qt::ElideRight, kTileWidth - 4);
    p.drawText(tile, Qt::AlignCenter, brand);
}

void CardRow::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms a click; any other button disarms it.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void CardRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs an armed press, a left release and a release point inside the row, so dragging
    // off the row before releasing cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Disarming on every release means each press yields at most one clicked().
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked();
}

} // namespace quorvane
