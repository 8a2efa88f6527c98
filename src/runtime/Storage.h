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

    // The system calls of a write, in order.
    enum class Step { CreateTemporary, WriteTemporary, SyncTemporary, Rename, SyncDirectory };
    // Sees each step just before its call: returning 0 lets the call run, an errno value fails
    // it as the system would. Only tests set one: a crash between two calls, or a full disk
    // where no small filesystem can be mounted, cannot be brought about from outside. A hook
    // that ends the process leaves the folder as a crash at that point would.
    using FaultHook = int (*)(Step step);
    static void setFaultHook(FaultHook hook);

private:
    QString directory_;
};
