/*
 * Turns request bytes into text fields and uploads. decodeUrlEncoded splits query strings and form
 * bodies into a map. decodeMultipart walks a multipart body part by part: plain parts go into
 * request.form, and parts with a filename go into request.files. Both pass every name and text
 * value through cleanText, so invalid UTF-8 reaches later code as replacement characters, not raw
 * bytes. The multipart path reads its boundary from the Content-Type value with boundaryOf and its
 * field names with dispositionParameter.
 */
#include "sandbox/server/form_decoder.h"

#include <QList>
#include <QString>

namespace quorvane::sandbox {

std::string FormDecoder::cleanText(const QByteArray &bytes)
{
    // QString::fromUtf8 puts replacement characters where sequences are malformed, so this never
    // fails and converting back always gives valid UTF-8.
    return QString::fromUtf8(bytes).toStdString();
}

std::map<std::string, std::string> FormDecoder::decodeUrlEncoded(const QByteArray &text)
{
    std::map<std::string, std::string> fields;
    const QList<QByteArray> pairs = text.split('&');
    for (const QByteArray &pair : pairs) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        QByteArray name = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Plus signs become spaces before percent-decoding, so an encoded "%2B" survives as a
        // literal plus: "a=1+2&b=%2B" gives a="1 2" and b="+".
        name.replace('+', ' ');
        value.replace('+', ' ');
        const std::string key = cleanText(QByteArray::fromPercentEncoding(name));
        // A pair with no name, such as "=x", is dropped, while a pair with no "=" keeps its name
        // with an empty value.
        if (key.empty())
            continue;
        // This assigns rather than inserts, so with "a=1&a=2" the later value wins.
        fields[key] = cleanText(QByteArray::fromPercentEncoding(value));
    }
    return fields;
}

namespace {

// Finds "boundary=" in any letter case, cuts at the next ";", trims and strips one pair of
// surrounding quotes. An empty boundary, or one longer than 200 bytes, gives an empty result,
// which decodeMultipart treats as a broken body.
QByteArray boundaryOf(const std::string &contentType)
{
    const QByteArray type(contentType.data(), static_cast<qsizetype>(contentType.size()));
    const qsizetype at = type.toLower().indexOf("boundary=");
    if (at < 0)
        return {};
    QByteArray boundary = type.mid(at + 9);
    const qsizetype semicolon = boundary.indexOf(';');
    if (semicolon >= 0)
        boundary = boundary.left(semicolon);
    boundary = boundary.trimmed();
    if (boundary.size() >= 2 && boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    if (boundary.isEmpty() || boundary.size() > 200)
        return {};
    return boundary;
}

// The value of name="..." (or name=token) in a Content-Disposition line.
QByteArray dispositionParameter(const QByteArray &line, const QByteArray &name)
{
    const QByteArray lower = line.toLower();
    qsizetype from = 0;
    while (true) {
        // The name is matched in the lowered line but sliced from the original line; the offsets
        // agree because lowering keeps the length.
        const qsizetype at = lower.indexOf(QByteArray(name + '='), from);
        if (at < 0)
            return {};
        // "filename=" also contains "name="; require a separator in front.
        if (at > 0 && lower.at(at - 1) != ' ' && lower.at(at - 1) != ';') {
            from = at + 1;
            continue;
        }
        qsizetype start = at + name.size() + 1;
        // A quoted value ends at the next quote, and an unterminated quote gives an empty result;
        // an unquoted value runs to the next ";" and is trimmed.
        if (start < line.size() && line.at(start) == '"') {
            const qsizetype end = line.indexOf('"', start + 1);
            return end < 0 ? QByteArray() : line.mid(start + 1, end - start - 1);
        }
        qsizetype end = line.indexOf(';', start);
        if (end < 0)
            end = line.size();
        return line.mid(start, end - start).trimmed();
    }
}

} // namespace

bool FormDecoder::decodeMultipart(const QByteArray &body, const std::string &contentType, HttpRequest &request)
{
    const QByteArray boundary = boundaryOf(contentType);
    if (boundary.isEmpty())
        return false;
    const QByteArray delimiter = QByteArray("--" + boundary);
    // Any preamble before the first delimiter is skipped. Each pass starts at a delimiter: "--"
    // after it ends the body, and CRLF starts a part. For "--X\r\n<headers>\r\n\r\n1\r\n--X--" the
    // part's data is "1", and the next pass finds "--" and returns true.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return false;
    int parts = 0;
    while (true) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return parts > 0;
        if (body.mid(pos, 2) != "\r\n")
            return false;
        pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            return false;
        const QByteArray headerBlock = body.mid(pos, headerEnd - pos);
        const qsizetype dataStart = headerEnd + 4;
        // The data ends where CRLF plus the delimiter begins, so the CRLF before each delimiter
        // belongs to the delimiter, not to the data.
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), dataStart);
        if (next < 0)
            return false;
        const QByteArray data = body.mid(dataStart, next - dataStart);

        QByteArray disposition;
        QByteArray partType;
        // Splitting on "\n" and then trimming also drops the "\r" at the end of each header line.
        for (const QByteArray &line : headerBlock.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const QByteArray lower = trimmed.toLower();
            if (lower.startsWith("content-disposition:"))
                disposition = trimmed.mid(20).trimmed();
            else if (lower.startsWith("content-type:"))
                partType = trimmed.mid(13).trimmed();
        }
        const QByteArray name = dispositionParameter(disposition, "name");
        // A part without a name fails the whole body, although the parts before it stay in
        // request.
        if (name.isEmpty())
            return false;
        // Any "filename=" makes the part an upload, even when the filename is empty.
        if (disposition.toLower().contains("filename=")) {
            UploadedFile file;
            file.fieldName = cleanText(name);
            file.fileName = cleanText(dispositionParameter(disposition, "filename"));
            file.contentType = cleanText(partType);
            file.data = data;
            request.files.push_back(std::move(file));
        } else {
            request.form[cleanText(name)] = cleanText(data);
        }
        ++parts;
        // The 101st part is stored before this check fails the body.
        if (parts > 100)
            return false;
        // Skips the CRLF so that pos rests on the delimiter, which the next pass steps over.
        pos = next + 2;
    }
}

} // namespace quorvane::sandbox
