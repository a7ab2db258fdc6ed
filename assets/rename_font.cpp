// Build-time tool: gives a font file another family name by rewriting every
// occurrence of a name in its naming table, in both the single-byte and the
// UTF-16 (big-endian) forms. The new name must have the same length, so no
// offset in the file moves.
//   rename_font INPUT OUTPUT OLD NEW [OLD NEW ...]
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

namespace {

QByteArray utf16BigEndian(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        out += static_cast<char>(c.unicode() >> 8);
        out += static_cast<char>(c.unicode() & 0xff);
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5 || (argc - 3) % 2 != 0) {
        std::fprintf(stderr, "usage: rename_font INPUT OUTPUT OLD NEW [OLD NEW ...]\n");
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rename_font: cannot read %s\n", argv[1]);
        return 1;
    }
    QByteArray font = input.readAll();
    for (int i = 3; i + 1 < argc; i += 2) {
        const QString from = QString::fromUtf8(argv[i]);
        const QString to = QString::fromUtf8(argv[i + 1]);
        if (from.size() != to.size()) {
            std::fprintf(stderr, "rename_font: \"%s\" and \"%s\" differ in length\n", argv[i], argv[i + 1]);
            return 1;
        }
        const QByteArray wideFrom = utf16BigEndian(from);
        if (!font.contains(wideFrom)) {
            std::fprintf(stderr, "rename_font: \"%s\" is not in %s\n", argv[i], argv[1]);
            return 1;
        }
        font.replace(wideFrom, utf16BigEndian(to));
        font.replace(from.toLatin1(), to.toLatin1());
    }
    QFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly) || output.write(font) != font.size()) {
        std::fprintf(stderr, "rename_font: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
