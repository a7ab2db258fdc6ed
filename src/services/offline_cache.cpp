/*
 * Keeps one account's sections as a JSON object in memory and seals them with cacheCrypto into a
 * file named by a hash of the account. The constructor reads and checks that file, deleting it
 * when it fails to open or parse. keep changes the in-memory object and rewrites the whole file
 * through write, restoring the earlier section when writing fails. value, keptAt and oldest read
 * only the in-memory object, so a closed or default cache answers from an empty object.
 */
#include "services/offline_cache.h"

#include "services/cache_crypto.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

namespace quorvane {

namespace {

using Json = nlohmann::json;

// parsed refuses any other version, so the constructor deletes such a file.
constexpr int formatVersion = 1;

// Authenticated with the cipher text: a file renamed to another account's name does not open there.
QByteArray contextFor(const QString &account)
{
    return QByteArrayLiteral("quorvane offline cache v1\n") + account.toUtf8();
}

// The sections of an opened file, or null when it is not one of ours.
std::unique_ptr<Json> parsed(const QByteArray &plain)
{
    // Without exceptions, bad text yields a discarded value, which is not an object and so is
    // refused below.
    Json document = Json::parse(plain.constBegin(), plain.constEnd(), nullptr, false);
    if (!document.is_object())
        return nullptr;
    const auto version = document.find("version");
    const auto sections = document.find("sections");
    if (version == document.end() || !version->is_number_integer() || version->get<int>() != formatVersion
        || sections == document.end() || !sections->is_object())
        return nullptr;
    // Every entry must have "value" and an integer "at", because value, keptAt and oldest read
    // them with at() and get() unchecked.
    for (const auto &[name, entry] : sections->items()) {
        if (!entry.is_object() || !entry.contains("value") || !entry.contains("at")
            || !entry.at("at").is_number_integer())
            return nullptr;
    }
    return std::make_unique<Json>(std::move(*sections));
}

} // namespace

QString OfflineCache::directory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/quorvane/offline");
}

QString OfflineCache::fileFor(const QString &account)
{
    const QByteArray name =
        QCryptographicHash::hash(account.trimmed().toLower().toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return directory() + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".cache");
}

void OfflineCache::removeAll()
{
    QDir folder(directory());
    if (!folder.exists())
        return;
    // Only files are removed; subfolders stay.
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &file : files)
        folder.remove(file);
}

OfflineCache::OfflineCache()
    : m_sections(std::make_unique<Json>(Json::object()))
{
}

// The emptied key is what makes isOpen false, so the rest of the constructor and every keep do
// nothing.
OfflineCache::OfflineCache(QByteArray key, QString account)
    // Without the cipher library the cache stays closed and its file is left
    // as it is: it is not known to be bad, and opens again where the library is.
    : m_key(key.size() == cacheCrypto::keyBytes && cacheCrypto::available() ? std::move(key) : QByteArray())
    , m_account(std::move(account))
    , m_path(fileFor(m_account))
    , m_sections(std::make_unique<Json>(Json::object()))
{
    if (!isOpen())
        return;
    QFile file(m_path);
    // No file means an empty cache; nothing is deleted.
    if (!file.exists())
        return;
    std::unique_ptr<Json> sections;
    if (file.open(QIODevice::ReadOnly)) {
        // The context names the account, so sealed text from another account's file does not open
        // here.
        const std::optional<QByteArray> plain = cacheCrypto::open(m_key, file.readAll(), contextFor(m_account));
        file.close();
        if (plain)
            sections = parsed(*plain);
    }
    // A file that could not even be opened for reading also ends here and is deleted.
    if (sections)
        m_sections = std::move(sections);
    else
        QFile::remove(m_path); // altered or unreadable: never trusted, never tried again
}

OfflineCache::~OfflineCache() = default;
OfflineCache::OfflineCache(OfflineCache &&) noexcept = default;
OfflineCache &OfflineCache::operator=(OfflineCache &&) noexcept = default;

// The pointer is into the held object; a later keep of the same section replaces what it points
// to.
const Json *OfflineCache::value(const std::string &section) const
{
    const auto entry = m_sections->find(section);
    return entry == m_sections->end() ? nullptr : &entry->at("value");
}

QDateTime OfflineCache::keptAt(const std::string &section) const
{
    const auto entry = m_sections->find(section);
    if (entry == m_sections->end())
        return {};
    return QDateTime::fromMSecsSinceEpoch(entry->at("at").get<qint64>(), Qt::UTC);
}

// Example: sections a kept at 100 and b at 50 give 100 for oldest("b") and 50 for oldest(); no
// sections gives an invalid time.
QDateTime OfflineCache::oldest(const std::string &except) const
{
    QDateTime oldest;
    for (const auto &[name, entry] : m_sections->items()) {
        if (name == except)
            continue;
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(entry.at("at").get<qint64>(), Qt::UTC);
        if (!oldest.isValid() || at < oldest)
            oldest = at;
    }
    return oldest;
}

bool OfflineCache::keep(const std::string &section, const Json &value, const QDateTime &at)
{
    if (!isOpen())
        return false;
    const auto kept = m_sections->find(section);
    // Only an equal value within the interval after this instance's last write skips the write.
    // Example: written at minute 0, an equal answer at minute 5 only moves "at"; one at minute 10,
    // an earlier time, or a changed value rewrites the file.
    if (kept != m_sections->end() && m_writtenAt.isValid() && m_writtenAt <= at
        && m_writtenAt.msecsTo(at) < unchangedWriteIntervalMs && kept->at("value") == value) {
        (*kept)["at"] = at.toMSecsSinceEpoch();
        return true;
    }
    // Entries are always objects, so a null copy means the section was absent before.
    Json previous = kept != m_sections->end() ? *kept : Json();
    (*m_sections)[section] = Json{{"at", at.toMSecsSinceEpoch()}, {"value", value}};
    // The write carries every section, including times moved earlier without a write.
    if (write()) {
        m_writtenAt = at;
        return true;
    }
    // Restores the object to what the file still holds, so memory and disk agree after a failed
    // write.
    if (previous.is_null())
        m_sections->erase(section);
    else
        (*m_sections)[section] = std::move(previous);
    return false;
}

bool OfflineCache::write() const
{
    // Without the folder nothing can be written; keep then reports false.
    if (!QDir().mkpath(directory()))
        return false;
    // The folder becomes owner-only; the result is not checked.
    QFile::setPermissions(directory(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const Json document{{"version", formatVersion}, {"sections", *m_sections}};
    // Never raises on text that is not UTF-8: such text is kept with replacement characters.
    const std::string plain = document.dump(-1, ' ', false, Json::error_handler_t::replace);
    QByteArray sealed;
    // A std::exception from sealing becomes a failed write instead of leaving keep.
    try {
        sealed = cacheCrypto::seal(m_key, QByteArray::fromRawData(plain.data(), qsizetype(plain.size())),
                                   contextFor(m_account));
    } catch (const std::exception &) {
        return false;
    }
    // QSaveFile writes to a temporary file and renames it over the old one only on commit;
    // cancelWriting drops the temporary and leaves the old file.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The temporary file is the one renamed into place: it gets the mode first.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    // A short write is a failure too, so a cut-short file is never committed.
    if (file.write(sealed) != sealed.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace quorvane
