#pragma once

#include <QLabel>

namespace quorvane {

// A one-line plain-text label that shows as much of its text as fits, cut
// with an ellipsis, so that a long name or address from the backend never
// widens the window. Line breaks read as spaces, and the text is capped (a
// name of a megabyte would only cost time). The whole text stays in
// `fullText`, the accessible name and, when it is cut, the tool tip.
class ElidedLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidedLabel)

public:
    static constexpr qsizetype maxLength = 512;

    explicit ElidedLabel(QWidget *parent = nullptr);

    QString fullText() const { return m_text; }
    void setFullText(const QString &text);

    // As wide as the whole text, not the cut one: a layout that sizes the label
    // from its hint (one that aligns it in its cell) would otherwise keep a cut
    // made before the first layout, at a widget's default width, for good.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_text;
};

} // namespace quorvane
