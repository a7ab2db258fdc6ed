/*
 * Factory functions that create styled labels and text fields parented to the caller's widget,
 * plus helpers that lay fields out as a chain and move keyboard focus; none of them keeps state of
 * its own.
 */
#include "screens/auth/form_parts.h"

#include "components/embedded_image.h"
#include "components/form_validator.h"
#include "components/text_field.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace quorvane::formParts {

QLabel *logo(QWidget *parent)
{
    constexpr int width = 180;
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("logo"));
    // Without a parent the ratio falls back to 1.
    const qreal ratio = parent ? parent->devicePixelRatioF() : 1.0;
    QPixmap image = embeddedPng(QStringLiteral(":/assets/logo.png"));
    if (!image.isNull()) {
        // The image is scaled to physical pixels and tagged with the ratio, so it shows 180
        // logical pixels sharply: at ratio 2 it is 360 pixels wide. A missing image leaves the
        // label empty but still 180 wide.
        image = image.scaledToWidth(qRound(width * ratio), Qt::SmoothTransformation);
        image.setDevicePixelRatio(ratio);
        label->setPixmap(image);
    }
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(QStringLiteral("Quorvane"));
    return label;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("heading"));
    // Plain text keeps any markup in the caller's text from being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    TextStyle{theme.titleFontSize, QFont::DemiBold, theme.onColor}.applyTo(label);
    return label;
}

QLabel *centredText(const QString &text, const QColor &color, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    TextStyle{pixelSize, QFont::Normal, color}.applyTo(label);
    return label;
}

QLabel *errorText(QWidget *parent)
{
    QLabel *label = centredText(QString(), AppTheme::darkTheme().error, 14, parent);
    label->setObjectName(QStringLiteral("errorText"));
    label->hide();
    return label;
}

void showError(QLabel *label, const QString &text)
{
    label->setText(text);
    // An empty text hides the label, so clearing an error also gives its space in the layout back.
    label->setVisible(!text.isEmpty());
}

TextField *field(const QString &objectName, const QString &hint, QWidget *parent)
{
    auto *field = new TextField(parent);
    field->setObjectName(objectName);
    field->setHint(hint);
    field->editor()->setAccessibleName(hint);
    return field;
}

void addFieldChain(QVBoxLayout *column, FormValidator &form, const QList<TextField *> &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        TextField *field = fields.at(i);
        form.addField(field);
        // Spacing goes only between fields: three fields get two 16-pixel gaps.
        if (i > 0)
            column->addSpacing(16);
        column->addWidget(field);
        if (i + 1 < fields.size()) {
            TextField *next = fields.at(i + 1);
            // With next as the connection's context, the link is dropped if the next field is
            // destroyed.
            QObject::connect(field, &TextField::submitted, next, [next] { next->setFocus(Qt::TabFocusReason); });
        }
    }
}

void keepFocusInForm(QWidget *field, std::initializer_list<QWidget *> buttons)
{
    for (QWidget *button : buttons) {
        // Only the first focused button matters; when none has focus, focus stays where it is.
        if (button->hasFocus()) {
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void setEmailKeyboard(TextField *field)
{
    field->editor()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
}

} // namespace quorvane::formParts
