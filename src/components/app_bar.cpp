#include "components/app_bar.h"

#include "components/elided_label.h"
#include "components/icon_button.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace quorvane {

AppBar::AppBar(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    const AppTheme theme = AppTheme::darkTheme();
    setFixedHeight(theme.appBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(16, 0, 4, 0);
    m_layout->setSpacing(0);

    m_back = new IconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"), this);
    m_back->setObjectName(QStringLiteral("appBarBack"));
    m_back->hide();
    connect(m_back, &IconButton::clicked, this, &AppBar::backRequested);
    m_layout->addWidget(m_back);

    // A title from the backend (a client's name) is cut to the bar.
    m_title = new ElidedLabel(this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setFont(theme.font(theme.appBarTitleFontSize));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, theme.onColor);
    m_title->setPalette(pal);
    m_title->setFullText(title);
    // The title takes the room the actions leave (it is cut to it, never wider).
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_layout->addWidget(m_title, 1, Qt::AlignVCenter);

    m_actions = new QHBoxLayout;
    m_actions->setSpacing(0);
    m_layout->addLayout(m_actions);
}

QString AppBar::title() const
{
    return m_title->fullText();
}

void AppBar::setTitle(const QString &title)
{
    m_title->setFullText(title);
}

void AppBar::setBackButtonVisible(bool visible)
{
    m_back->setVisible(visible);
    // Title after the back arrow starts 72 from the edge, as Material places it.
    m_layout->setContentsMargins(visible ? 4 : 16, 0, 4, 0);
    m_layout->setSpacing(visible ? 20 : 0);
}

void AppBar::addAction(QWidget *action)
{
    action->setParent(this);
    m_actions->addWidget(action);
}

void AppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::darkTheme().background);
}

} // namespace quorvane
