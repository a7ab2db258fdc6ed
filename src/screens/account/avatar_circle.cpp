#include "screens/account/avatar_circle.h"

#include "theme/app_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace quorvane {

namespace {

// The first user-perceived character, so that an accented letter written as
// two code points or a character outside the basic plane stays whole.
QString firstCharacter(const QString &text)
{
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return text.left(end > 0 ? end : 1);
}

} // namespace

AvatarCircle::AvatarCircle(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(diameter, diameter);
}

QString AvatarCircle::letterFor(const QString &name, const QString &email)
{
    // A name of only spaces has no letter to show; the e-mail does.
    const QString trimmedName = name.trimmed();
    if (!trimmedName.isEmpty())
        return firstCharacter(trimmedName).toUpper();
    const QString trimmedEmail = email.trimmed();
    if (!trimmedEmail.isEmpty())
        return firstCharacter(trimmedEmail).toUpper();
    return QStringLiteral("?");
}

void AvatarCircle::setLetter(const QString &letter)
{
    m_letter = letter;
    update();
}

void AvatarCircle::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(0xFF6011EE));
    gradient.setColorAt(1, QColor(0xFF7C3AED));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(rect());
    p.setPen(Qt::white);
    p.setFont(theme.font(24, QFont::Bold));
    p.drawText(rect(), Qt::AlignCenter, m_letter);
}

} // namespace quorvane
