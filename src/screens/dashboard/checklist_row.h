#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace quorvane {

class TextButton;

// One step of the store-activation checklist: a green check and the text
// struck through when done; otherwise an empty circle, the text in white and
// a small button that runs the action.
class ChecklistRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChecklistRow)

public:
    ChecklistRow(bool done, const QString &text, const QString &actionLabel, std::function<void()> action,
                 QWidget *parent = nullptr);

    bool isDone() const { return m_done; }
    QString text() const;
    // The action's button; nullptr when the step is done.
    TextButton *actionButton() const { return m_button; }

private:
    bool m_done;
    QLabel *m_text;
    TextButton *m_button = nullptr;
};

} // namespace quorvane
