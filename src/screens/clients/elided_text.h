#pragma once

#include <QObject>
#include <QString>

class QLabel;

namespace quorvane {

// Keeps a one-line label's full text and shows as much of it as fits, cut
// with an ellipsis, so that a long name or e-mail from the backend never
// widens the window. The label shows plain text; its accessible name and tool
// tip carry the full text.
class ElidedText final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidedText)

public:
    // Sets (or replaces) the label's full text.
    static void set(QLabel *label, const QString &text);
    // The full text given to set(), or the label's own text.
    static QString fullText(const QLabel *label);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ElidedText(QLabel *label);
    void apply();

    QLabel *m_label;
    QString m_text;
};

} // namespace quorvane
