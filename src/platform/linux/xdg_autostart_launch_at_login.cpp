/*
 * Switches launch at login by writing or removing a desktop entry under the user's configuration
 * folder. setup() must run first: it checks the name, the path and the folder, and stores the
 * first two; until then enable() and disable() return false. enable() writes the text entryText()
 * builds, while isEnabled() only reads the file back and needs no setup.
 */
#include "platform/linux/xdg_autostart_launch_at_login.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

namespace quorvane {

namespace {

// One Exec argument, quoted by the Desktop Entry rules: inside double quotes
// ", `, $ and \ take a backslash; then the whole value gets the string
// escapes, which double every backslash. "%" would start a field code.
QString quotedExecArgument(const QString &argument)
{
    QString quoted;
    quoted.reserve(argument.size() + 8);
    // First pass, the quoting: a"b%c becomes "a\"b%%c", with the surrounding quotes.
    quoted += QLatin1Char('"');
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        if (c == u'%')
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');

    // Second pass, the string escapes over the quoted text, so the backslash added above doubles
    // as well: "a\"b" becomes "a\\"b".
    QString escaped;
    escaped.reserve(quoted.size() + 8);
    for (const QChar c : quoted) {
        if (c == u'\\')
            escaped += u"\\\\";
        else if (c == u'\n')
            escaped += u"\\n";
        else if (c == u'\t')
            escaped += u"\\t";
        else if (c == u'\r')
            escaped += u"\\r";
        else
            escaped += c;
    }
    return escaped;
}

// A locale-string value: only line breaks need escaping.
QString stringValue(const QString &text)
{
    QString escaped = text;
    // Backslashes are escaped before the line breaks, else the backslash of each \n just added
    // would be doubled again.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    escaped.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return escaped;
}

} // namespace

QString XdgAutostartLaunchAtLogin::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + u"/autostart/quorvane.desktop";
}

QString XdgAutostartLaunchAtLogin::entryText(const QString &appName, const QString &executablePath)
{
    return u"[Desktop Entry]\n"
           u"Type=Application\n"
           u"Name=" + stringValue(appName) + u"\n"
           u"Exec=" + quotedExecArgument(executablePath) + u"\n"
           u"Terminal=false\n"
           u"X-GNOME-Autostart-enabled=true\n";
}

void XdgAutostartLaunchAtLogin::setup(const QString &appName, const QString &executablePath)
{
    // Nothing is stored when a check fails, so a failed setup leaves enable() and disable()
    // refusing.
    if (appName.isEmpty() || executablePath.isEmpty())
        throw std::runtime_error("Launch at login needs the application's name and executable path");
    if (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).isEmpty())
        throw std::runtime_error("No configuration folder for the autostart entry");
    m_appName = appName;
    m_executablePath = executablePath;
}

bool XdgAutostartLaunchAtLogin::isEnabled() const
{
    QFile file(entryPath());
    // A missing or unreadable entry counts as off.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;

    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Keys count only inside [Desktop Entry]; any other group header stops matching until that
        // group comes back.
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Both are how the user or a desktop's start-up settings switch an
        // entry off without deleting it.
        if (key == u"Hidden" && value == u"true")
            return false;
        if (key == u"X-GNOME-Autostart-enabled" && value == u"false")
            return false;
    }
    // An entry that sets neither key, or sets them to other values, counts as on.
    return true;
}

bool XdgAutostartLaunchAtLogin::enable()
{
    if (m_executablePath.isEmpty())
        return false;
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the entry only on commit(), so a failed
    // write leaves the old entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(entryText(m_appName, m_executablePath).toUtf8());
    return file.commit();
}

bool XdgAutostartLaunchAtLogin::disable()
{
    if (m_executablePath.isEmpty())
        return false;
    QFile file(entryPath());
    // An entry that is already absent counts as success, so disabling twice returns true both
    // times.
    return !file.exists() || file.remove();
}

} // namespace quorvane
