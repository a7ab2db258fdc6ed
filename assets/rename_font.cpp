// Build-time tool: gives a font file another family name by rewriting every
// occurrence of a name in its naming table, in both the single-byte and the
// UTF-16 (big-endian) forms. The new name must have the same length, so no
// offset in the file moves.
//   rename_font INPUT OUTPUT OLD NEW [OLD NEW ...]
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <utility>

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

quint32 bigEndian(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
    return value;
}

// Where the naming table ('name') stands in an OpenType/TrueType file: its
// offset and length from the table directory, or {-1, 0}.
std::pair<qsizetype, qsizetype> namingTable(const QByteArray &font)
{
    if (font.size() < 12)
        return {-1, 0};
    const quint32 tables = bigEndian(font, 4, 2);
    for (quint32 i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * static_cast<qsizetype>(i);
        if (record + 16 > font.size())
            break;
        if (font.mid(record, 4) != "name")
            continue;
        const qsizetype offset = bigEndian(font, record + 8, 4);
        const qsizetype length = bigEndian(font, record + 12, 4);
        if (offset + length > font.size())
            break;
        return {offset, length};
    }
    return {-1, 0};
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
    const auto [offset, length] = namingTable(font);
    if (offset < 0) {
        std::fprintf(stderr, "rename_font: %s has no naming table\n", argv[1]);
        return 1;
    }
    QByteArray names = font.mid(offset, length);
    for (int i = 3; i + 1 < argc; i += 2) {
        const QString from = QString::fromUtf8(argv[i]);
        const QString to = QString::fromUtf8(argv[i + 1]);
        if (from.size() != to.size()) {
            std::fprintf(stderr, "rename_font: \"%s\" and \"%s\" differ in length\n", argv[i], argv[i + 1]);
            return 1;
        }
        const QByteArray wideFrom = utf16BigEndian(from);
        if (!names.contains(wideFrom)) {
            std::fprintf(stderr, "rename_font: \"%s\" is not in the names of %s\n", argv[i], argv[1]);
            return 1;
        }
        names.replace(wideFrom, utf16BigEndian(to));
        names.replace(from.toLatin1(), to.toLatin1());
    }
    font.replace(offset, length, names);
    QFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly) || output.write(font) != font.size()) {
        std::fprintf(stderr, "rename_font: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
