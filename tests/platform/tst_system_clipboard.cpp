/*
 * Checks that SystemClipboard writes to and reads from the desktop clipboard in
 * QClipboard::Clipboard mode. Text that other code puts there through QGuiApplication is read back
 * too.
 */
#include "platform/linux/system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace quorvane;

class TestSystemClipboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textGoesToTheDesktopClipboard()
    {
        SystemClipboard clipboard;
        clipboard.setText(QStringLiteral("https://store.quorvane.store"));
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), QStringLiteral("https://store.quorvane.store"));
        QCOMPARE(clipboard.text(), QStringLiteral("https://store.quorvane.store"));
    }

    void readsWhatOthersPut()
    {
        SystemClipboard clipboard;
        // Written past the wrapper, straight into the application clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere ✓"), QClipboard::Clipboard);
        QCOMPARE(clipboard.text(), QStringLiteral("copied elsewhere ✓"));
    }
};

QTEST_MAIN(TestSystemClipboard)
#include "tst_system_clipboard.moc"
