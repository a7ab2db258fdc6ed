#pragma once

#include "components/digits_only_validator.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace quorvane {

// A filled text field: fill 0xFF121212, radius 12, padding 16, a 1 px border
// at rest, 2 px primary when focused, 1 px error when invalid with the message
// under it. A label floats onto the border when the field has focus or text;
// the hint shows while the field is empty (and, with a label, focused).
// Single-line (optionally password, prefix, digits-only) or multi-line.
class TextField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextField)

public:
    enum class Kind { SingleLine, MultiLine };
    // Returns the error message for a text, or an empty string when it is valid.
    using Validator = std::function<QString(const QString &)>;

    explicit TextField(QWidget *parent = nullptr);
    explicit TextField(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString text() const;
    void setText(const QString &text);

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    // The editor's accessible name when neither label nor hint says what the
    // field is for (a hint like "000000" is no name).
    void setAccessibleFieldName(const QString &name);
    // A fixed text before the input, e.g. "$ ".
    void setPrefix(const QString &prefix);
    void setPasswordMode(bool password);
    // Only digits, at most maxLength of them (0: no limit); see
    // DigitsOnlyValidator for what happens to other characters.
    void setDigitsOnly(int maxLength = 0, DigitsOnlyValidator::Others others = DigitsOnlyValidator::Others::Drop);
    void setMaxLength(int maxLength);
    // Multi-line fields: how many lines the box shows.
    void setVisibleLines(int lines);
    void setReadOnly(bool readOnly);

    void setValidator(Validator validator);
    // Runs the validator and shows its message; returns whether the text is valid.
    bool validate();
    void setErrorText(const QString &message);
    QString errorText() const { return m_error; }
    bool hasError() const { return !m_error.isEmpty(); }

    bool isLabelFloating() const;
    bool hasEditorFocus() const;
    // The border as drawn now: its width and colour.
    int borderWidth() const;
    QColor borderColor() const;

    QWidget *editor() const;
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void textChanged(const QString &text);
    // Return pressed in a single-line field.
    void submitted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void layoutParts();
    void refresh();
    QRect boxRect() const;
    int boxHeight() const;

    Kind m_kind;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QLabel *m_prefix = nullptr;
    QLabel *m_message = nullptr;
    QString m_label;
    QString m_hint;
    QString m_accessibleFieldName;
    QString m_error;
    Validator m_validator;
    int m_lines = 4;
};

} // namespace quorvane
