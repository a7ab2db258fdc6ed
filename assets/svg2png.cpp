// Build-time tool: renders an SVG to a PNG of the given square size, or, for
// an output named *.argb, to raw pixels the app shows without decoding: two
// 32-bit words (width, height) and then premultiplied ARGB32 rows, in the
// byte order of the machine that builds (and runs) the app.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: svg2png INPUT.svg OUTPUT.png SIZE\n");
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "svg2png: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    const int size = args.at(3).toInt();
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (!args.at(2).endsWith(u".argb"))
        return image.save(args.at(2)) ? 0 : 1;
    QFile raw(args.at(2));
    if (!raw.open(QIODevice::WriteOnly))
        return 1;
    const quint32 header[2] = {static_cast<quint32>(image.width()), static_cast<quint32>(image.height())};
    raw.write(reinterpret_cast<const char *>(header), sizeof header);
    for (int y = 0; y < image.height(); ++y)
        raw.write(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 4);
    return raw.error() == QFileDevice::NoError ? 0 : 1;
}
