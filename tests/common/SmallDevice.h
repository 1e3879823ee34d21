#pragma once
// A folder on a tmpfs of 64 KB, unmounted at the end, for saves on a full or read-only device;
// Mounted() is false where the test may not mount (not root, no mount namespace of its own, or
// TARVEL_TEST_NO_MOUNT set to try that case). Unmounted, Fill() makes the folder's device full for the
// program's writer instead (textfile::NoRoomFromWrite) until this ends, and NoRoomSetting() gives a
// program under test the same: full-device cases run on every machine.
// MountRefused() tells a refusal that is a fault of the machine: root's mount refused (the tests run
// as root where they are run for the program, and root may mount there).
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TextFile.h"

class SmallDevice {
public:
    SmallDevice() {
        mounted_ = dir_.isValid() && qEnvironmentVariableIsEmpty("TARVEL_TEST_NO_MOUNT") &&
                   ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDevice() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
        if (seam_) textfile::NoRoomFromWrite(0);
    }
    SmallDevice(const SmallDevice&) = delete;
    SmallDevice& operator=(const SmallDevice&) = delete;
    bool Mounted() const { return mounted_; }
    bool MountRefused() const {
        return !mounted_ && ::geteuid() == 0 && qEnvironmentVariableIsEmpty("TARVEL_TEST_NO_MOUNT");
    }
    QString Folder() const { return dir_.path(); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QStringList Files() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // The device's files made unwritable: remounted read-only.
    bool MakeReadOnly() const {
        return ::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }
    // The device filled to its last page, less `pagesLeft` pages (unmounted: full, for the writer).
    void Fill(int pagesLeft = 0) {
        if (!mounted_) {
            textfile::NoRoomFromWrite(1, Folder());
            seam_ = true;
            return;
        }
        QFile filler(Path(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly)) return;
        const QByteArray page(4096, 'x');
        while (filler.write(page) == page.size() && filler.flush()) {
        }
        filler.close();
        if (pagesLeft > 0) filler.resize(filler.size() - qint64(pagesLeft) * 4096);
    }

    // TARVEL_TEST_NO_ROOM for a program whose files in the folder meet a full device; empty when
    // mounted (Fill fills the device itself).
    QString NoRoomSetting() const { return mounted_ ? QString() : QStringLiteral("1:") + Folder(); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    bool seam_ = false;
};
