/*
 * A focusable, underlined text that opens or copies an address. A left press starts a single-shot
 * 500 ms timer. If the timer fires first, the press turns into a copy and the release does
 * nothing; otherwise a release inside the widget opens the address. Enter, Return, Space, Ctrl+C,
 * the assistive press action and the context menu all lead to the same open and copy, which hand
 * off to the store platform helpers.
 */
#include "screens/store/store_link.h"

#include "screens/store/store_platform.h"
#include "theme/app_theme.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace quorvane {

StoreLink::StoreLink(const QString &text, const QString &address, const QString &copiedMessage, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_address(address)
    , m_copiedMessage(copiedMessage)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(AppTheme::darkTheme().font(14, QFont::Medium));
    // Expands across its row; its height stays at one text line plus 8.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_hold.setSingleShot(true);
    m_hold.setInterval(longPressMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        // The press became a hold: copy now, and the release opens nothing.
        m_pressed = false;
        copy();
    });
}

void StoreLink::setLink(const QString &text, const QString &address)
{
    m_text = text;
    m_address = address;
    // The size hint depends on the text, so the layout is asked to recompute it.
    updateGeometry();
    update();
}

QSize StoreLink::sizeHint() const
{
    // The extra 4px leaves room for the focus frame; for example, text 100px wide gives a hint
    // 104px wide.
    return {fontMetrics().horizontalAdvance(m_text) + 4, fontMetrics().height() + 8};
}

QSize StoreLink::minimumSizeHint() const
{
    // Can shrink to 40px, where paintEvent elides the middle of the text.
    return {40, fontMetrics().height() + 8};
}

QStringList StoreLink::accessibleActionNames() const
{
    return {QAccessibleActionInterface::pressAction()};
}

void StoreLink::doAccessibleAction(const QString &name)
{
    if (name == QAccessibleActionInterface::pressAction())
        open();
}

void StoreLink::open()
{
    store::openBackendAddress(m_address);
}

void StoreLink::copy()
{
    store::copyWithMessage(this, m_address, m_copiedMessage);
}

void StoreLink::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    QFont f = font();
    f.setUnderline(true);
    p.setFont(f);
    p.setPen(theme.primary);
    // The rightmost 2px are kept free.
    const QRect r = rect().adjusted(0, 0, -2, 0);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(f).elidedText(m_text, Qt::ElideMiddle, r.width()));
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme.primary, 1));
        p.setBrush(Qt::NoBrush);
        // The frame hugs the drawn text rather than the full expanding width. For example, 100px
        // of text in a 300px widget gets a 104px frame.
        const int width = qMin(r.width(), QFontMetrics(f).horizontalAdvance(m_text)) + 4;
        p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height() - 1), 4, 4);
    }
}

void StoreLink::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_hold.start();
    // Accepting the press keeps it from reaching the parent.
    event->accept();
}

void StoreLink::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The timer is stopped first, so a release before 500 ms cannot also copy.
    m_hold.stop();
    // m_pressed is already false if the hold has copied, and a release outside the widget opens
    // nothing.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        open();
}

void StoreLink::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        open();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StoreLink::contextMenuEvent(QContextMenuEvent *event)
{
    // Any hold in progress is cancelled, so the menu is the only action taken.
    m_hold.stop();
    m_pressed = false;
    auto *menu = new QMenu(this);
    // The menu deletes itself when closed, so each right-click builds a fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Copy"), this, &StoreLink::copy);
    menu->popup(event->globalPos());
}

} // namespace quorvane
