/*
 * Checks that embeddedPng decodes a PNG from the resource system without Qt mapping any
 * image-format plugin into the process. It also checks that a missing resource and a resource that
 * is not a PNG both give a null pixmap.
 */
#include "components/embedded_image.h"

#include <QFile>
#include <QTest>

using namespace quorvane;

namespace {

// Whether any of Qt's image-format plugins is mapped into this process.
bool imagePluginLoaded()
{
    // Where /proc cannot be opened, returning true makes the plugin check fail instead of passing
    // unchecked.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    return maps.readAll().contains("/imageformats/");
}

} // namespace

class TestEmbeddedImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheLogoWithoutImagePlugins()
    {
        // Checked both before and after decoding, so a plugin loaded by the decode itself is
        // caught too.
        QVERIFY(!imagePluginLoaded());
        const QPixmap logo = embeddedPng(QStringLiteral(":/assets/logo.png"));
        QCOMPARE(logo.size(), QSize(160, 160));
        QVERIFY(!imagePluginLoaded());
    }

    void missingOrNotPngIsNull()
    {
        QVERIFY(embeddedPng(QStringLiteral(":/assets/absent.png")).isNull());
        QVERIFY(embeddedPng(QStringLiteral(":/fonts/QuorvaneIcons-Regular.ttf")).isNull());
    }
};

QTEST_MAIN(TestEmbeddedImage)
#include "tst_embedded_image.moc"
