#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace quorvane {

// The last good answers of one account, kept for a start without the backend:
// one file per account under the XDG cache folder, sealed with AES-256-GCM
// under a random key that lives in the system keyring beside the session.
// The file is readable by its owner only and replaced through a temporary
// file, so a crash mid-write leaves the previous one. A file that does not
// open under the key (altered, cut short, another key) or does not parse is
// deleted and counts as no cache.
//
// Holds no token and nothing typed into a form: only what a holder keeps.
class OfflineCache final
{
public:
    // The credential store entry holding the key (base64).
    static QString keyEntry() { return QStringLiteral("offline_cache_key"); }
    // <XDG cache>/quorvane/offline
    static QString directory();
    // The account's file: named by a hash of the account, so the folder does not list who signed in.
    static QString fileFor(const QString &account);
    // Deletes every cache file (all are unreadable once the key is gone).
    static void removeAll();

    // A closed cache: keeps nothing and finds nothing.
    OfflineCache();
    // Opens the account's file under `key` (32 bytes); reads what it holds.
    // Closed when the key has the wrong size or the cipher library cannot be opened.
    OfflineCache(QByteArray key, QString account);
    ~OfflineCache();
    OfflineCache(OfflineCache &&) noexcept;
    OfflineCache &operator=(OfflineCache &&) noexcept;

    bool isOpen() const { return m_key.size() == 32; }
    QString filePath() const { return m_path; }

    // The kept value of a section and when it was kept, or null.
    const nlohmann::json *value(const std::string &section) const;
    QDateTime keptAt(const std::string &section) const;
    // When the oldest kept section (other than `except`) was kept; invalid when none is.
    QDateTime oldest(const std::string &except = {}) const;

    // An answer equal to the kept one only moves the section's time; the file
    // takes the new time at the next write, at the latest this long after the
    // last one. A session polling an unchanged answer does not rewrite (and
    // sync) the whole file every few seconds; a start from the file may show
    // its data as older than it was, never as newer.
    static constexpr qint64 unchangedWriteIntervalMs = 10 * 60 * 1000;

    // Keeps the value and rewrites the file (see unchangedWriteIntervalMs).
    // False when it could not be written (the value is then not kept either).
    bool keep(const std::string &section, const nlohmann::json &value, const QDateTime &at);

private:
    bool write() const;

    QByteArray m_key;
    QString m_account;
    QString m_path;
    // { section: { "at": msecs since epoch, "value": ... } }
    std::unique_ptr<nlohmann::json> m_sections;
    // When the file was last written by this instance; none yet when invalid.
    QDateTime m_writtenAt;
};

} // namespace quorvane
