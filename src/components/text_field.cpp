/*
 * Builds an outlined text field from one inner QLineEdit or QPlainTextEdit, a prefix label and an
 * error label, and paints the box, border and label itself. The editor is made transparent and
 * placed inside the box by layoutParts; the box sits below an 8 px strip kept for the floating
 * label. refresh recomputes everything that depends on focus, text and label (placeholder, prefix
 * visibility, accessible name) and runs on each text change, on editor focus changes seen by the
 * event filter, and after the setters. Errors arrive through setErrorText, directly or from
 * validate, and make the widget taller to fit the message row.
 */
#include "components/text_field.h"

#include "components/digits_only_validator.h"
#include "theme/app_theme.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace quorvane {

namespace {
constexpr int kLabelSpace = 8;   // room above the box for the floating label
constexpr int kLineHeight = 24;  // one line of 16 px text
constexpr int kMessageGap = 4;
constexpr int kMessageHeight = 16;
constexpr int kFloatingLabelSize = 12;

// Clears base and window so the box painted by TextField shows through, and sets text, disabled
// text and placeholder colours from the dark theme.
void makeTransparent(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Window, Qt::transparent);
    p.setColor(QPalette::Text, AppTheme::darkTheme().onColor);
    p.setColor(QPalette::Disabled, QPalette::Text, AppTheme::darkTheme().textMuted);
    p.setColor(QPalette::PlaceholderText, AppTheme::darkTheme().textMuted);
    w->setPalette(p);
}
} // namespace

TextField::TextField(QWidget *parent)
    : TextField(Kind::SingleLine, parent)
{
}

TextField::TextField(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    const AppTheme theme = AppTheme::darkTheme();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);

    // The kind is fixed here: exactly one of m_line and m_multi is created, and the other methods
    // test m_line to choose between them.
    if (kind == Kind::SingleLine) {
        m_line = new QLineEdit(this);
        m_line->setObjectName(QStringLiteral("textFieldEditor"));
        m_line->setFrame(false);
        m_line->setTextMargins(0, 0, 0, 0);
        m_line->setAttribute(Qt::WA_MacShowFocusRect, false);
        // refresh runs before textChanged is emitted, so listeners see the label, hint and prefix
        // already updated for the new text.
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString &t) {
            refresh();
            Q_EMIT textChanged(t);
        });
        connect(m_line, &QLineEdit::returnPressed, this, &TextField::submitted);
    } else {
        m_multi = new QPlainTextEdit(this);
        m_multi->setObjectName(QStringLiteral("textFieldEditor"));
        m_multi->setFrameShape(QFrame::NoFrame);
        // Tab moves focus on instead of inserting a tab character.
        m_multi->setTabChangesFocus(true);
        m_multi->document()->setDocumentMargin(0);
        m_multi->viewport()->setAutoFillBackground(false);
        m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
            refresh();
            Q_EMIT textChanged(text());
        });
    }
    QWidget *ed = editor();
    // The box is painted here; the editor draws only its text (a style sheet
    // of its own, since the application's one would otherwise fill it).
    ed->setStyleSheet(QStringLiteral("background: transparent; border: none; padding: 0; margin: 0;"));
    ed->setFont(theme.font(16));
    makeTransparent(ed);
    // A plain text edit paints through its viewport, which needs the transparent palette too.
    if (m_multi)
        makeTransparent(m_multi->viewport());
    // The floating label depends on the editor's focus, not this widget's, so the filter reports
    // the editor's focus changes back here.
    ed->installEventFilter(this);
    // Focus given to the field is passed on to the editor.
    setFocusProxy(ed);

    m_prefix = new QLabel(this);
    m_prefix->setFont(theme.font(16));
    QPalette pp = m_prefix->palette();
    pp.setColor(QPalette::WindowText, theme.onColor);
    m_prefix->setPalette(pp);
    m_prefix->hide();

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("textFieldMessage"));
    m_message->setFont(theme.font(12));
    QPalette mp = m_message->palette();
    mp.setColor(QPalette::WindowText, theme.error);
    m_message->setPalette(mp);
    m_message->hide();

    refresh();
}

QWidget *TextField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_multi);
}

QString TextField::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void TextField::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
}

void TextField::setLabel(const QString &label)
{
    m_label = label;
    refresh();
}

void TextField::setHint(const QString &hint)
{
    m_hint = hint;
    refresh();
}

void TextField::setPrefix(const QString &prefix)
{
    m_prefix->setText(prefix);
    // A prefix that is already visible may have a new width; refresh lays out again only when
    // visibility flips.
    layoutParts();
    refresh();
}

void TextField::setPasswordMode(bool password)
{
    if (m_line)
        m_line->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setDigitsOnly(int maxLength, DigitsOnlyValidator::Others others)
{
    if (!m_line)
        return;
    // The validator keeps the digits and cuts them to the limit; a line-edit
    // length limit would cut a paste before the letters are dropped
    // ("1a2b3c4d5e6f" would leave "123").
    m_line->setValidator(new DigitsOnlyValidator(maxLength, others, m_line));
    m_line->setInputMethodHints(Qt::ImhDigitsOnly);
}

void TextField::setMaxLength(int maxLength)
{
    if (m_line)
        m_line->setMaxLength(maxLength);
}

void TextField::setVisibleLines(int lines)
{
    // Clamped to at least one line; only the multi-line box height reads this value.
    m_lines = qMax(1, lines);
    updateGeometry();
    layoutParts();
}

void TextField::setReadOnly(bool readOnly)
{
    if (m_line)
        m_line->setReadOnly(readOnly);
    else
        m_multi->setReadOnly(readOnly);
}

void TextField::setValidator(Validator validator)
{
    m_validator = std::move(validator);
}

bool TextField::validate()
{
    // With no validator the text counts as valid and any shown error is cleared.
    setErrorText(m_validator ? m_validator(text()) : QString());
    return !hasError();
}

void TextField::setErrorText(const QString &message)
{
    // An unchanged message returns early, avoiding repeated accessibility events, relayouts and
    // repaints.
    if (m_error == message)
        return;
    m_error = message;
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    // The message also becomes the editor's accessible description, and the event tells assistive
    // tools that it changed.
    editor()->setAccessibleDescription(message);
    QAccessibleEvent event(editor(), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
    // The height from sizeHint grows or shrinks by the message row.
    updateGeometry();
    layoutParts();
    update();
}

bool TextField::hasEditorFocus() const
{
    return editor()->hasFocus();
}

bool TextField::isLabelFloating() const
{
    return !m_label.isEmpty() && (hasEditorFocus() || !text().isEmpty());
}

int TextField::borderWidth() const
{
    const AppTheme theme = AppTheme::darkTheme();
    if (hasError())
        return hasEditorFocus() ? theme.fieldFocusedBorderWidth : theme.fieldErrorBorderWidth;
    return hasEditorFocus() ? theme.fieldFocusedBorderWidth : theme.fieldBorderWidth;
}

QColor TextField::borderColor() const
{
    const AppTheme theme = AppTheme::darkTheme();
    if (hasError())
        return theme.error;
    return hasEditorFocus() ? theme.primary : theme.fieldBorder;
}

int TextField::boxHeight() const
{
    const AppTheme theme = AppTheme::darkTheme();
    // Multi-line example: with 19 px line spacing and four lines the content is 19 * 4 + 4 = 80
    // px, before padding is added on top and bottom.
    const int content = m_kind == Kind::SingleLine ? kLineHeight : QFontMetrics(editor()->font()).lineSpacing() * m_lines + 4;
    return content + 2 * theme.fieldPadding;
}

QRect TextField::boxRect() const
{
    return {0, kLabelSpace, width(), boxHeight()};
}

QSize TextField::sizeHint() const
{
    int h = kLabelSpace + boxHeight();
    if (hasError())
        h += kMessageGap + kMessageHeight;
    // The width is a nominal 240 px that the Expanding policy lets grow; the height is label strip
    // plus box, plus gap and message row while there is an error.
    return {240, h};
}

QSize TextField::minimumSizeHint() const
{
    return {80, sizeHint().height()};
}

void TextField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void TextField::layoutParts()
{
    const AppTheme theme = AppTheme::darkTheme();
    const QRect box = boxRect();
    const int pad = theme.fieldPadding;
    int x = box.left() + pad;
    const int contentHeight = box.height() - 2 * pad;
    // isVisibleTo checks the prefix's own visibility flag, so it works before this widget is
    // shown.
    if (m_prefix->isVisibleTo(this)) {
        const int w = m_prefix->sizeHint().width();
        m_prefix->setGeometry(x, box.top() + pad, w, kLineHeight);
        x += w;
    }
    // A line edit keeps 2 px of its own before the text; start it that much
    // earlier so the text lines up with the label.
    const int own = m_line ? 2 : 0;
    // QRect::right is left + width - 1, hence the + 1 to reach the box's inner edge.
    editor()->setGeometry(x - own, box.top() + pad, box.right() - pad - x + 1 + own, contentHeight);
    // The message sits 4 px below the box, aligned with the text inside it.
    m_message->setGeometry(box.left() + pad, box.bottom() + 1 + kMessageGap, box.width() - 2 * pad, kMessageHeight);
}

void TextField::refresh()
{
    const bool floating = isLabelFloating();
    // With a label the hint waits until the label has floated out of the way.
    const bool showHint = m_label.isEmpty() || floating;
    const QString placeholder = showHint ? m_hint : QString();
    if (m_line)
        m_line->setPlaceholderText(placeholder);
    else
        m_multi->setPlaceholderText(placeholder);
    // The prefix follows the hint's rule, hidden under a resting label so the two never overlap.
    const bool showPrefix = !m_prefix->text().isEmpty() && (m_label.isEmpty() || floating);
    // Relayout only when visibility changes, since layoutParts moves the editor.
    if (m_prefix->isVisibleTo(this) != showPrefix) {
        m_prefix->setVisible(showPrefix);
        layoutParts();
    }
    if (!m_accessibleFieldName.isEmpty())
        editor()->setAccessibleName(m_accessibleFieldName);
    else
        editor()->setAccessibleName(m_label.isEmpty() ? m_hint : m_label);
    update();
}

void TextField::setAccessibleFieldName(const QString &name)
{
    m_accessibleFieldName = name;
    refresh();
}

bool TextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        refresh();
    // The event is not consumed; the editor still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

void TextField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The border fades when disabled, so a repaint is needed.
    if (event->type() == QEvent::EnabledChange)
        update();
}

void TextField::mousePressEvent(QMouseEvent *event)
{
    // A click on the padding or label area outside the editor still focuses the editor.
    editor()->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void TextField::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect box = boxRect();
    const int bw = borderWidth();
    // A pen is centred on its path, so the border rect is inset by half its width to keep the
    // stroke inside the box, and the corner radius shrinks by the same amount to stay concentric.
    const qreal inset = bw / 2.0;
    const QRectF borderRect = QRectF(box).adjusted(inset, inset, -inset, -inset);

    p.setPen(Qt::NoPen);
    p.setBrush(theme.background);
    p.drawRoundedRect(box, theme.fieldRadius, theme.fieldRadius);

    QColor border = borderColor();
    if (!isEnabled())
        border.setAlphaF(0.38f);
    p.setPen(QPen(border, bw));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(borderRect, theme.fieldRadius - inset, theme.fieldRadius - inset);

    if (m_label.isEmpty())
        return;
    if (isLabelFloating()) {
        const QFont f = theme.font(kFloatingLabelSize);
        const QFontMetrics fm(f);
        const int x = box.left() + theme.fieldPadding - 4;
        const int w = fm.horizontalAdvance(m_label) + 8;
        // The notch is centred vertically on the box's top edge and reaches 4 px past the label on
        // each side.
        const QRect notch(x, box.top() - fm.height() / 2, w, fm.height());
        // The notch in the border takes the page colour, which is also the fill.
        p.fillRect(QRect(notch.left(), box.top() - bw, notch.width(), 2 * bw + 1), theme.background);
        p.setFont(f);
        p.setPen(theme.textSecondary);
        p.drawText(notch, Qt::AlignCenter, m_label);
    } else {
        p.setFont(theme.font(16));
        p.setPen(theme.textSecondary);
        const QRect r(box.left() + theme.fieldPadding, box.top() + theme.fieldPadding, box.width() - 2 * theme.fieldPadding, kLineHeight);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, m_label);
    }
}

} // namespace quorvane
