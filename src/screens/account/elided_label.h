#pragma once

#include <QLabel>

namespace quorvane {

// A one-line plain-text label that cuts its text with an ellipsis to the
// width it gets; the whole text stays in `fullText` and the tool tip.
class ElidedLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidedLabel)

public:
    static constexpr qsizetype maxLength = 512;

    explicit ElidedLabel(QWidget *parent = nullptr);

    QString fullText() const { return m_text; }
    void setFullText(const QString &text);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_text;
};

} // namespace quorvane
