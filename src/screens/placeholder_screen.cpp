/*
 * Fills a screen with one centred label, using a fixed window colour and white text, and sets the
 * object name the caller passes.
 */
#include "screens/placeholder_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

PlaceholderScreen::PlaceholderScreen(const QString &objectName, const QString &text, QWidget *parent)
    : Screen(parent)
{
    setObjectName(objectName);
    // Without this, the palette's Window colour would not be painted behind the label.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF121212));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

} // namespace quorvane
