// The user's files are written beside the file they replace and moved over it only when complete: a
// save that fails on a full device or in a read-only folder leaves the old file as it was and no
// fragment, and says why in words. The device is a small tmpfs where the test may mount one; else the
// write fails on the process's file size limit, and the read-only folder is one the test may not write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

#include "AnotherUser.h"
#include "Exceptions.h"
#include "SmallDevice.h"
#include "TextFile.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// The message of the failed save, empty when it did not fail.
template <class E>
QString Failure(const QString& fileName, const QByteArray& bytes) {
    try {
        textfile::WriteBytes(fileName, bytes);
    } catch (const E& e) {
        return e.Message();
    }
    return QString();
}

// A write larger than the room left fails: on the device, or on the process's file size limit.
class RoomLeft {
public:
    explicit RoomLeft(SmallDevice& device) {
        if (device.Mounted()) {
            // The device filled to its last few pages.
            device.Fill(3);
            reason_ = QStringLiteral("Нет свободного места на устройстве.");
        } else {
            ::getrlimit(RLIMIT_FSIZE, &old_);
            previous_ = ::signal(SIGXFSZ, SIG_IGN);
            rlimit low = old_;
            low.rlim_cur = 32 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &low);
            limited_ = true;
            reason_ = QStringLiteral("Файл больше, чем позволяет учётная запись (не более 32768 байт).");
        }
    }
    ~RoomLeft() {
        if (limited_) {
            ::setrlimit(RLIMIT_FSIZE, &old_);
            ::signal(SIGXFSZ, previous_);
        }
    }
    const QString& Reason() const { return reason_; }

private:
    rlimit old_{};
    sighandler_t previous_ = SIG_DFL;
    bool limited_ = false;
    QString reason_;
};

}  // namespace

// A report saved over a complete one on a full device: the error names the file and the reason, the
// old report stays whole and no fragment is left; a new file that does not fit is not left at all.
TEST(TextFile, AFailedSaveLeavesTheOldFileAndNoFragment) {
    SmallDevice device;
    const QString old = device.Path(QStringLiteral("old.rtf"));
    const QByteArray report = QByteArray("{\\rtf1 ") + QByteArray(8000, 'a') + '}';
    textfile::WriteBytes(old, report);
    ASSERT_EQ(ReadAll(old), report);
    const RoomLeft room(device);
    const QStringList before = device.Files();
    const QByteArray larger(60 * 1024, 'b');

    EXPECT_EQ(Failure<EStreamError>(old, larger),
              QStringLiteral("Ошибка записи в файл \"%1\". %2").arg(old, room.Reason()));
    EXPECT_EQ(ReadAll(old), report);
    EXPECT_EQ(device.Files(), before);

    const QString fresh = device.Path(QStringLiteral("new.txt"));
    EXPECT_EQ(Failure<EStreamError>(fresh, larger),
              QStringLiteral("Ошибка записи в файл \"%1\". %2").arg(fresh, room.Reason()));
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(device.Files(), before);

    // What fits is written whole.
    textfile::WriteBytes(old, "short");
    EXPECT_EQ(ReadAll(old), "short");
}

// A read-only device (or, where the test may not mount one, a folder it may not write, tried as a user
// without root's rights, since root writes into any folder): neither the old file nor a new one is
// touched, and the box says why.
TEST(TextFile, AReadOnlyFolderIsRefusedWithItsReason) {
    SmallDevice device;
    QTemporaryDir plain;
    const bool onDevice = device.Mounted();
    ASSERT_FALSE(device.MountRefused()) << "root may not mount a tmpfs here, and may write into any folder";
    const QString folder = onDevice ? device.Folder() : plain.path();
    const QString old = QDir(folder).filePath(QStringLiteral("old.txt"));
    textfile::WriteLines(old, {QStringLiteral("первая"), QStringLiteral("вторая")});
    const QByteArray kept = ReadAll(old);
    ASSERT_EQ(kept, QByteArray("\xEF\xE5\xF0\xE2\xE0\xFF\r\n\xE2\xF2\xEE\xF0\xE0\xFF\r\n"));
    QString existing, fresh;
    if (onDevice) {
        ASSERT_TRUE(device.MakeReadOnly());
        existing = fresh = QStringLiteral("Только для чтения: устройство не допускает записи.");
    } else {
        ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0444), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        existing = QStringLiteral("Файл только для чтения.");
        fresh = QStringLiteral("Папка только для чтения.");
    }
    const QString other = QDir(folder).filePath(QStringLiteral("other.txt"));
    {
        std::optional<AnotherUser> user;
        if (!onDevice) user.emplace();
        EXPECT_EQ(Failure<EFOpenError>(old, "new"),
                  QStringLiteral("Невозможно создать файл \"%1\". %2").arg(old, existing));
        EXPECT_EQ(Failure<EFOpenError>(other, "new"),
                  QStringLiteral("Невозможно создать файл \"%1\". %2").arg(other, fresh));
    }
    EXPECT_EQ(ReadAll(old), kept);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("old.txt")}));
    if (!onDevice) ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// A replaced file keeps its permissions; a link keeps pointing at the file it names, which gets the
// new bytes; a pipe, a device or a folder under the name is refused, not replaced.
TEST(TextFile, AReplacedFileKeepsItsPlaceAndPermissions) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.txt"));
    textfile::WriteBytes(file, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    textfile::WriteBytes(file, "new");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadAll(file), "new");

    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(file, link));
    textfile::WriteBytes(link, "through the link");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(file), "through the link");

    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& name : {pipe, QStringLiteral("/dev/null"), dir.path()})
        EXPECT_EQ(Failure<EFOpenError>(name, "x"),
                  QStringLiteral("Невозможно создать файл \"%1\". Это не обычный файл.").arg(name));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({QStringLiteral("data.txt"), QStringLiteral("link.txt"), QStringLiteral("pipe")}));
}

namespace {

struct Owned {
    ino_t inode = 0;
    uid_t owner = 0;
};

Owned OwnerOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {st.st_ino, st.st_uid};
}

bool SetMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

}  // namespace

// A file the user may write, in a folder that takes no new file (a teacher's shared folder) or where
// it may not be replaced (another's file in a sticky-bit folder), is saved in place: the same file
// with its owner, holding the new bytes alone (shorter ones too), nothing left beside it. Run as root
// the test saves as "nobody"; run by another user, the shared folder is that user's made unwritable,
// and the sticky folder's file is the user's own, so only its bytes are checked.
TEST(TextFile, AWritableFileIsSavedInPlaceWhereTheFolderTakesNoNewFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(SetMode(dir.path(), 0755));
    const bool root = ::geteuid() == 0;
    const struct {
        const char* folder;
        mode_t mode;
        bool inPlace;  // the file may not be replaced: it is written in place
    } cases[] = {{"shared", mode_t(root ? 0755 : 0555), true}, {"sticky", 01777, root}};
    const QByteArray old = "the old text, longer than the new one\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = dir.filePath(QString::fromLatin1(c.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(QStringLiteral("data.txt"));
        textfile::WriteBytes(file, old);
        ASSERT_TRUE(SetMode(file, 0666));
        ASSERT_TRUE(SetMode(folder, c.mode));
        const Owned before = OwnerOf(file);
        {
            const AnotherUser user;
            ASSERT_EQ(user.Switched(), root);
            for (const QByteArray& bytes : {QByteArray(5000, 'n'), QByteArray("new\r\n")}) {
                textfile::WriteBytes(file, bytes);
                EXPECT_EQ(ReadAll(file), bytes);
            }
        }
        if (c.inPlace) {
            EXPECT_EQ(OwnerOf(file).inode, before.inode);
            EXPECT_EQ(OwnerOf(file).owner, before.owner);
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList({QStringLiteral("data.txt")}));
        SetMode(folder, 0755);
    }
}

// In place on a full device the room is looked at first: a save that would not fit is refused with
// its reason before a byte is written, and the old file stays whole.
TEST(TextFile, AWriteInPlaceThatWouldNotFitLeavesTheOldFileWhole) {
    SmallDevice device;
    if (::geteuid() != 0) GTEST_SKIP() << "the device's folder is made unwritable as root only";
    const QString file = device.Path(QStringLiteral("data.txt"));
    const QByteArray old(1000, 'o');
    textfile::WriteBytes(file, old);
    ASSERT_TRUE(SetMode(file, 0666));
    ASSERT_TRUE(SetMode(device.Folder(), 0755));
    device.Fill();
    const QStringList files = device.Files();
    {
        const AnotherUser user;
        ASSERT_TRUE(user.Switched());
        EXPECT_EQ(
            Failure<EStreamError>(file, QByteArray(40 * 1024, 'n')),
            QStringLiteral("Ошибка записи в файл \"%1\". Нет свободного места на устройстве.").arg(file));
    }
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_EQ(device.Files(), files);
}

namespace {

struct Ids {
    uid_t owner = 0;
    gid_t group = 0;
    ino_t inode = 0;
};

Ids IdsOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {st.st_uid, st.st_gid, st.st_ino};
}

bool Own(const QString& path, uid_t owner, gid_t group) {
    return ::chown(QFile::encodeName(path).constData(), owner, group) == 0;
}

}  // namespace

// A file in a class's shared folder (group-writable, the class's group) keeps its owner and group
// whoever saves it: root's replacement is given them; a pupil of the group, who may not give them,
// writes the file in place. Its permissions stay too, so the next pupil may save it again.
TEST(TextFile, AReplacedFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user and another's file are made as root only";
    constexpr uid_t kPupil = AnotherUser::kNobody;
    constexpr gid_t kClass = AnotherUser::kNobody;  // the pupil's group, as AnotherUser makes him
    const struct {
        const char* saver;
        uid_t owner;
        bool replaced;  // a new file takes the old one's place (root may give it the owner)
    } cases[] = {{"root", kPupil, true}, {"a pupil", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saver);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("class"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(Own(folder, 0, kClass));
        ASSERT_TRUE(SetMode(dir.path(), 0755));
        ASSERT_TRUE(SetMode(folder, 0775));
        const QString file = QDir(folder).filePath(QStringLiteral("task.txt"));
        textfile::WriteBytes(file, "the teacher's task\r\n");
        ASSERT_TRUE(Own(file, c.owner, kClass));
        ASSERT_TRUE(SetMode(file, 0664));
        const Ids before = IdsOf(file);
        {
            std::optional<AnotherUser> pupil;
            if (c.owner == 0) pupil.emplace();
            textfile::WriteBytes(file, "a pupil's answer\r\n");
        }
        const Ids after = IdsOf(file);
        EXPECT_EQ(ReadAll(file), "a pupil's answer\r\n");
        EXPECT_EQ(after.owner, c.owner);
        EXPECT_EQ(after.group, kClass);
        EXPECT_EQ(after.inode != before.inode, c.replaced);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList({QStringLiteral("task.txt")}));
    }
}

// A save through a chain of links (relative and absolute) writes the file at its end; every link
// stays a link.
TEST(TextFile, AChainOfLinksIsFollowedToItsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    const QString file = dir.filePath(QStringLiteral("sub/real.txt"));
    textfile::WriteBytes(file, "old");
    const QString middle = dir.filePath(QStringLiteral("sub/middle.txt"));
    const QString first = dir.filePath(QStringLiteral("first.txt"));
    ASSERT_EQ(::symlink("real.txt", QFile::encodeName(middle).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(middle).constData(), QFile::encodeName(first).constData()), 0);
    textfile::WriteBytes(first, "through two links");
    EXPECT_TRUE(QFileInfo(first).isSymLink());
    EXPECT_TRUE(QFileInfo(middle).isSymLink());
    EXPECT_EQ(ReadAll(file), "through two links");
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({QStringLiteral("middle.txt"), QStringLiteral("real.txt")}));
}

// Every name the file system holds can be saved: one of 250 bytes (123 Cyrillic letters), whose new
// file beside it gets a shorter name.
TEST(TextFile, ANameNearTheLongestIsSaved) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QString(123, u'ж') + QStringLiteral(".txt"));
    ASSERT_EQ(QFile::encodeName(QFileInfo(file).fileName()).size(), 250);
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    textfile::WriteBytes(file, "new");
    EXPECT_EQ(ReadAll(file), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A file larger than the bytes kept in memory, written in place (its folder takes no new file): the
// old bytes are copied aside first. With no room for the copy the save is refused before a byte is
// written; with room, a write that fails part-way puts the old file back whole.
TEST(TextFile, ALargeFileWrittenInPlaceIsKeptWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "the folder is made unwritable for another user as root only";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(SetMode(dir.path(), 0755));
    const QString file = QDir(folder).filePath(QStringLiteral("recording.avi"));
    QByteArray old((qint64(64) << 20) + 4096, Qt::Uninitialized);
    for (qsizetype i = 0; i < old.size(); ++i) old[i] = char(i * 7 + (i >> 12));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    ASSERT_TRUE(SetMode(file, 0666));
    ASSERT_TRUE(SetMode(folder, 0755));
    struct Restore {
        ~Restore() { textfile::NoRoomFromWrite(0); }
    } restore;
    {
        const AnotherUser user;
        ASSERT_TRUE(user.Switched());
        // No room anywhere: the copy does not fit.
        textfile::NoRoomFromWrite(1);
        try {
            textfile::tReplacingFile refused(file);
            ADD_FAILURE() << "written in place without a copy of the old file";
        } catch (const textfile::EOldFileNotKept& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Невозможно создать файл \"%1\". Прежний файл не удаётся "
                                                  "сохранить на время записи: Нет свободного места на "
                                                  "устройстве. Без этой копии ошибка записи уничтожила бы "
                                                  "его. Выберите другой файл.")
                                       .arg(file));
        }
        EXPECT_TRUE(ReadAll(file) == old);
        // Room for the copy (the first write); the device fills at the recording's third.
        textfile::NoRoomFromWrite(4);
        {
            textfile::tReplacingFile recording(file);
            const QByteArray frame(1 << 20, 'n');
            EXPECT_EQ(recording.write(frame), frame.size());
            EXPECT_EQ(recording.write(frame), frame.size());
            EXPECT_EQ(recording.write(frame), -1);
            EXPECT_EQ(recording.errorString(), QStringLiteral("Нет свободного места на устройстве."));
        }
    }
    EXPECT_TRUE(ReadAll(file) == old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("recording.avi")}));
}

namespace {

// The kept copies of files written in place go into a folder of the test's own (any user may write
// it), for the test and the processes it starts.
class KeptFolder {
public:
    KeptFolder() {
        ::chmod(QFile::encodeName(dir_.path()).constData(), 01777);
        qputenv("TARVEL_TEST_KEPT", QFile::encodeName(dir_.path()));
    }
    ~KeptFolder() { qunsetenv("TARVEL_TEST_KEPT"); }
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir dir_;
};

// A file in a folder that takes no new file, which "nobody" may write: saved in place.
struct SharedFile {
    QTemporaryDir dir;
    QString folder;
    QString file;
    SharedFile(const QByteArray& old, mode_t folderMode = 0755, const char* name = "recording.avi") {
        folder = dir.filePath(QStringLiteral("shared"));
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        file = QDir(folder).filePath(QString::fromLatin1(name));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) f.write(old);
        f.close();
        ::chmod(QFile::encodeName(file).constData(), 0666);
        ::chmod(QFile::encodeName(folder).constData(), folderMode);
    }
    ~SharedFile() { ::chmod(QFile::encodeName(folder).constData(), 0755); }
    QStringList Files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }
};

// Records the parts into the file in a child process acting as "nobody", with the save road's steps
// failing from failAt on (0: none) and the child killed at step stopAt: the signal that ended the child
// (negative), or its exit code (0: saved, 1: a write or the commit failed).
int RecordInChild(const QString& file, const QList<QByteArray>& parts, int failAt, int stopAt) {
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 0;
        {
            const AnotherUser user;
            textfile::SetStepSeam(failAt, 1, stopAt);
            try {
                textfile::tReplacingFile recording(file);
                for (const QByteArray& part : parts)
                    if (recording.write(part) != part.size()) {
                        code = 1;
                        break;
                    }
                if (code == 0) recording.Commit();
            } catch (const Exception&) {
                code = 1;
            }
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace

// A recording over an old one, written in place, killed at each step of its way (as a power cut
// would): after the header, in the middle of its frames, before its commit, and, for one whose write
// failed, before, during and after the old file is put back. The old bytes are kept in a copy that the
// next start puts back (PutBackKept): the file is then the old one whole, or the new one whole once
// its commit is through, and no copy stays behind.
TEST(TextFile, AWriteInPlaceKilledAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "the folder is made unwritable for another user as root only";
    QByteArray old(300 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < old.size(); ++i) old[i] = char(i * 13 + (i >> 10));
    const QList<QByteArray> parts = {QByteArray(4096, 'h'), QByteArray(200 * 1024, '1'),
                                     QByteArray(200 * 1024, '2'), QByteArray(200 * 1024, '3')};
    const QByteArray recorded = parts.join();
    const KeptFolder kept;
    for (const int failAt : {0, 5}) {
        SCOPED_TRACE(failAt ? "the second frame fails" : "the recording is saved");
        int putBack = 0;
        for (int stop = 1;; ++stop) {
            SCOPED_TRACE(stop);
            ASSERT_LT(stop, 40);
            const SharedFile shared(old);
            const int ended = RecordInChild(shared.file, parts, failAt, stop);
            if (ended >= 0) {
                // Past the last step: the child ran to its end.
                EXPECT_EQ(ended, failAt ? 1 : 0);
                EXPECT_TRUE(ReadAll(shared.file) == (failAt ? old : recorded));
                EXPECT_EQ(kept.Files(), QStringList());
                EXPECT_EQ(textfile::PutBackKept(), QStringList());
                EXPECT_GT(putBack, 2);
                break;
            }
            ASSERT_EQ(ended, -SIGKILL);
            EXPECT_LE(kept.Files().size(), 1);
            const QStringList told = textfile::PutBackKept();
            const QByteArray after = ReadAll(shared.file);
            EXPECT_TRUE(after == old || (!failAt && after == recorded)) << after.size();
            if (after == recorded) {
                EXPECT_TRUE(told.isEmpty());
            }
            if (!told.isEmpty()) {
                ++putBack;
                EXPECT_EQ(told, QStringList({QStringLiteral("Запись в файл \"%1\" была прервана. Прежний файл "
                                                            "восстановлен.")
                                                 .arg(shared.file)}));
            }
            EXPECT_EQ(kept.Files(), QStringList());
            EXPECT_EQ(shared.Files(), QStringList({QStringLiteral("recording.avi")}));
        }
    }
}

// Each step of a save failing in turn, on each of its roads (a new file moved over the old one, the
// old file written in place, a new file copied into an old one it may not replace): every failure is
// told, the old file stays whole, and a new file once finished is kept beside it under a name the
// failure gives. Where the old file cannot be put back either, the failure says so and names the
// kept copy, which the next start puts back.
TEST(TextFile, EachFailingStepOfASaveIsToldAndNoFinishedFileIsLost) {
    if (::geteuid() != 0) GTEST_SKIP() << "folders are made unwritable for another user as root only";
    const KeptFolder kept;
    struct Restore {
        ~Restore() { textfile::SetStepSeam(0); }
    } restore;
    const QByteArray old = "the old text, longer than the new one\r\n";
    const QByteArray fresh(5000, 'n');
    const struct {
        const char* road;
        mode_t folder;  // the shared folder's mode
        bool asNobody;
        int failing;  // steps failing from the n-th on
    } cases[] = {{"replaced", 0755, false, 1},
                 {"in place", 0755, true, 1},
                 {"copied into the old file", 01777, true, 1},
                 {"in place, the put back failing too", 0755, true, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        int failures = 0;
        // Past the last step the save goes through; a copy of the old bytes that cannot be kept in
        // the kept folder is kept in memory instead, and the save goes on.
        for (int n = 1; n <= 14; ++n) {
            SCOPED_TRACE(n);
            const SharedFile shared(old, c.folder, "data.txt");
            QString failure;
            {
                std::optional<AnotherUser> user;
                if (c.asNobody) user.emplace();
                textfile::SetStepSeam(n, c.failing);
                try {
                    textfile::WriteBytes(shared.file, fresh);
                } catch (const Exception& e) {
                    failure = e.Message();
                }
                textfile::SetStepSeam(0);
            }
            if (failure.isEmpty()) {
                EXPECT_TRUE(ReadAll(shared.file) == fresh);
                EXPECT_EQ(shared.Files(), QStringList({QStringLiteral("data.txt")}));
                EXPECT_EQ(kept.Files(), QStringList());
                continue;
            }
            ++failures;
            EXPECT_TRUE(failure.startsWith(QStringLiteral("Ошибка записи в файл \"%1\". ").arg(shared.file)))
                << failure.toStdString();
            const QString keptNew = QDir(shared.folder).filePath(QStringLiteral("data.new.txt"));
            if (failure.contains(QStringLiteral("Новый файл сохранён"))) {
                EXPECT_TRUE(failure.contains(QStringLiteral("Новый файл сохранён под именем \"%1\".").arg(keptNew)));
                EXPECT_TRUE(ReadAll(keptNew) == fresh);
                QFile::remove(keptNew);
            }
            if (failure.contains(QStringLiteral("Прежний файл восстановить не удалось"))) {
                ASSERT_EQ(c.failing, 100) << failure.toStdString();
                if (failure.contains(QStringLiteral("будет возвращена при следующем запуске"))) {
                    EXPECT_EQ(textfile::PutBackKept(),
                              QStringList({QStringLiteral("Запись в файл \"%1\" была прервана. Прежний файл "
                                                          "восстановлен.")
                                               .arg(shared.file)}));
                }
            }
            EXPECT_TRUE(ReadAll(shared.file) == old) << failure.toStdString();
            EXPECT_EQ(shared.Files(), QStringList({QStringLiteral("data.txt")}));
            EXPECT_EQ(kept.Files(), QStringList()) << failure.toStdString();
        }
        EXPECT_GT(failures, 2);
    }
}
