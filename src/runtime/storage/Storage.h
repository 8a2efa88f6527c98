#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The application-private directory. Writes are atomic: a crash or a full disk during a
// write leaves the old content in place, never a half-written file.
class Storage {
public:
    // Reads stop here: a file larger than this is refused, not read. The app's own files hold
    // one byte; this leaves room for any hand edit, while a device, a huge or sparse file, or
    // a link to one costs no more than this much memory and the time to read it.
    static constexpr qint64 kMostReadBytes = 64 * 1024;

    // The application's folder under the user's data folder, as the XDG base-directory rules
    // place it: $XDG_DATA_HOME when it is an absolute path (a relative one is ignored, so the
    // folder does not move with the current folder), otherwise .local/share in the home
    // folder ($HOME when absolute, else the one the password database gives). Empty when the
    // user has no home folder at all.
    static QString defaultDirectory();

    explicit Storage(QString directory);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    const QString& directory() const { return directory_; }
    QString pathOf(const QString& name) const;

    bool exists(const QString& name) const;
    // The whole file; on failure no value and `error` says why. Only a regular file of at
    // most kMostReadBytes is read; anything else (a pipe, a device, a socket, a folder, a
    // larger file) fails at once, without waiting on a writer. `lacking`, when given, tells
    // whether it failed for lack of file handles or memory rather than for the file.
    std::optional<QByteArray> readAll(const QString& name, QString* error,
                                      bool* lacking = nullptr) const;
    // Replaces the file's content atomically and durably (on the disk when this returns);
    // a folder that has vanished is made again. False and `error` on failure.
    bool write(const QString& name, const QByteArray& bytes, QString* error) const;
    // Makes a file that is missing, atomically but without waiting for the disk: after a power
    // cut it may be missing again. A file that appears meanwhile (another copy of the app made
    // it, or saved into it) is kept, not replaced. False and `error` on failure.
    bool create(const QString& name, const QByteArray& bytes, QString* error) const;

    // Makes every file created so far survive a power cut (one wait for the disk).
    bool syncFolder(QString* error) const;

    // The first half of a write: the new content, synced, beside the file. Returns the
    // temporary file's name, or an empty text and `error`.
    QString writeTemporary(const QString& name, const QByteArray& bytes, QString* error) const;
    // Removes what interrupted writes left behind, unless another copy of the app works in
    // the folder (its temporary file may be a save under way); either way this copy counts as
    // working in it from now on, for as long as this object lives (it holds a shared lock on
    // the folder, taken within a bounded wait; see Storage.cpp for the protocol).
    void removeLeftovers() const;

private:
    enum class Sync { Durable, Lazy };
    QString temporaryWith(const QString& name, const QByteArray& bytes, Sync sync,
                          QString* error) const;

    bool openFolderLock() const;

    QString directory_;
    // Held shared while this copy works in the folder (see removeLeftovers).
    mutable int folderLock_ = -1;
    mutable bool lockedShared_ = false;
};
