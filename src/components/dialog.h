#pragma once

#include "components/modal_overlay.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace quorvane {

class ButtonBase;

// A modal dialog within the window: title, text or content, buttons at the
// bottom right. Closes on a click outside and on Escape (answer: null
// QVariant) unless setDismissible(false).
//
//   auto *dialog = new Dialog(this);
//   dialog->setTitle(u"Delete Card"_s);
//   dialog->setText(u"Remove this card ending in 4242?"_s);
//   dialog->addAnswerButton(u"Cancel"_s, false);
//   dialog->addAnswerButton(u"Delete Card"_s, true, Dialog::ButtonKind::Destructive);
//   const bool confirmed = (co_await dialog->open()).toBool();
class Dialog final : public ModalOverlay
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Dialog)

public:
    enum class ButtonKind { Text, Destructive, Main };

    explicit Dialog(QWidget *anyWidgetInWindow);

    QString title() const;
    void setTitle(const QString &title);
    // A destructive question shows its title in the error colour.
    void setTitleColor(const QColor &color);
    void setText(const QString &text);
    // The dialog takes the widget and shows it under the title.
    void setContent(QWidget *content);

    // A button that closes the dialog with this answer.
    ButtonBase *addAnswerButton(const QString &text, const QVariant &answer, ButtonKind kind = ButtonKind::Text);
    // A button whose clicks the caller handles (call done() to close).
    ButtonBase *addButton(const QString &text, ButtonKind kind = ButtonKind::Text);

    QAccessible::Role accessibleRole() const override { return QAccessible::Dialog; }
    QString accessibleFallbackName() const override { return title(); }

protected:
    QRect panelGeometry() const override;
    void paintPanel(QPainter &painter, const QRect &panelRect) override;

private:
    QVBoxLayout *m_layout;
    QLabel *m_title;
    QLabel *m_text;
    QHBoxLayout *m_buttons;
    QWidget *m_content = nullptr;
};

} // namespace quorvane
