/*
 * Opens a candidate library once and runs its checks on that one descriptor: file type and size
 * first, then a full read into memory, then the ELF headers, then the build mark. The first check
 * that fails closes the descriptor and gives its reason. Success hands the descriptor over still
 * open, and the caller has to close it.
 */
#include "sound/SoundLibraryFile.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "SoundLibraryBuild.h"

namespace {

// Compares by subtraction because offset + size could wrap: with fileSize 100, offset 90 and size
// 20, the test is 20 <= 10 and fails. The first comparison keeps the subtraction from going below
// zero.
bool fits(quint64 offset, quint64 size, quint64 fileSize) {
    return offset <= fileSize && size <= fileSize - offset;
}

// Why the bytes are not a whole shared object of this machine, or an empty text.
QString elfProblem(const QByteArray& file) {
    const auto size = quint64(file.size());
    Elf64_Ehdr header;
    if (file.size() < qsizetype(sizeof header)) return QStringLiteral("too short for a library");
    std::memcpy(&header, file.constData(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_type != ET_DYN ||
        header.e_phentsize != sizeof(Elf64_Phdr))
        return QStringLiteral("not a shared library of this machine");
#if defined(__x86_64__)
    if (header.e_machine != EM_X86_64) return QStringLiteral("a library of another machine");
#elif defined(__aarch64__)
    if (header.e_machine != EM_AARCH64) return QStringLiteral("a library of another machine");
#endif
    const QString cut = QStringLiteral("cut short");
    if (!fits(header.e_phoff, quint64(header.e_phnum) * sizeof(Elf64_Phdr), size)) return cut;
    // An offset of zero means there is no section table, which is accepted.
    if (header.e_shoff != 0 &&
        !fits(header.e_shoff, quint64(header.e_shnum) * header.e_shentsize, size))
        return cut;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        // Copied out because e_phoff may not be aligned for an Elf64_Phdr; the whole table is
        // already known to lie inside the file.
        std::memcpy(&segment, file.constData() + header.e_phoff + i * sizeof segment,
                    sizeof segment);
        if (segment.p_type != PT_NULL && !fits(segment.p_offset, segment.p_filesz, size))
            return cut;
    }
    return {};
}

}  // namespace

int openSoundLibraryFile(const QString& path, QString* error) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    auto fail = [&](const QString& why) {
        *error = why;
        ::close(fd);
        return -1;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(info.st_mode)) return fail(QStringLiteral("not a regular file"));
    if (info.st_size > kMostSoundLibraryBytes)
        return fail(QStringLiteral("larger than %1 bytes").arg(kMostSoundLibraryBytes));
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A read may return less than asked, so done advances by what arrived; pread leaves the
        // descriptor's own offset alone.
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
        // The file ended before the size fstat gave; without this exit the loop would never
        // finish.
        if (n == 0) return fail(QStringLiteral("cut short while read"));
        done += n;
    }
    if (const QString problem = elfProblem(bytes); !problem.isEmpty()) return fail(problem);
    if (!bytes.contains(COLORBOOK_SOUND_LIBRARY_BUILD))
        return fail(QStringLiteral("the library of another build"));
    return fd;
}
