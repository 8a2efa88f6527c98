#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The application-private directory. Writes are atomic: a crash or a full disk during a
// write leaves the old content in place, never a half-written file.
class Storage {
public:
    // The platform's application-private folder (created if missing).
    static QString defaultDirectory();

    explicit Storage(QString directory);

    const QString& directory() const { return directory_; }
    QString pathOf(const QString& name) const;

    bool exists(const QString& name) const;
    // The whole file; on failure no value and `error` says why.
    std::optional<QByteArray> readAll(const QString& name, QString* error) const;
    // Replaces the file's content atomically; false and `error` on failure.
    bool write(const QString& name, const QByteArray& bytes, QString* error) const;

    // The first half of a write: the new content, synced, beside the file. Returns the
    // temporary file's name, or an empty text and `error`.
    QString writeTemporary(const QString& name, const QByteArray& bytes, QString* error) const;
    // Removes what interrupted writes left behind.
    void removeLeftovers() const;

private:
    QString directory_;
};
