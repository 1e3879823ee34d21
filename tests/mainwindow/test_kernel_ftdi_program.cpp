// The real program without the FTDI driver library: a simulated hub presented as a converter of the
// kernel's ftdi_sio driver (a pseudo-terminal named by a sysfs tree of the test's) is found and
// measured with, sending the hub the same requests as through the stand-in library; a converter it
// may not open is named with the access it needs; and the driver hint comes only where no driver is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "SimConfig.h"
#include "SimKernelFTDI.h"
#include "SimProgram.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\n";
const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = F727\nserial = 00000011\n"
    "[sensor]\nport = 1\nmodel = V647\nserial = 00000012\n"
    "[sensor]\nport = 2\nstate = NULL\n"
    "[sensor]\nport = 3\nstate = NULL\n";
// The records of boxes.txt, "caption|flags|text" each; a text's own line breaks are CR LF.
QStringList Boxes(const QByteArray& record) {
    return QString::fromUtf8(record).split(QRegularExpression(QStringLiteral("(?<!\r)\n")),
                                           Qt::SkipEmptyParts);
}

const QByteArray kMeasure =
    "+0 wait listed\n"
    "+0 wait idle\n"
    "+0 action acMeasureStart\n"
    "+0 wait points TfmV647 20\n"
    "+0 action acMeasureStop\n"
    "+0 wait stopped\n"
    "+0 state measured.json\n"
    "+0 quit\n";

const char* const kNone =
    "Измерительные устройства не обнаружены!\r\nПричина: Возможно они используются другой программой.";
const char* const kDriver = "Была предпринята попытка работы с датчиками через интерфейс FTDI";
const char* const kDenied = "Нет прав доступа к измерительным устройствам: ";

// The program reads sysfs from the tree for the runs it starts.
struct SysfsFor {
    QByteArray previous = qgetenv("TARVEL_TEST_SYSFS");
    explicit SysfsFor(const QString& root) { qputenv("TARVEL_TEST_SYSFS", root.toLocal8Bit()); }
    ~SysfsFor() { qputenv("TARVEL_TEST_SYSFS", previous); }
};

// The requests the program logged, in order.
QList<QByteArray> SendLines(const QByteArray& log) {
    QList<QByteArray> lines;
    for (const QByteArray& line : log.split('\n'))
        if (line.contains("SEND: HEX ")) lines << line.mid(line.indexOf("SEND: HEX ")).trimmed();
    return lines;
}

int Points(const QJsonObject& state, const QString& cls) {
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray()) {
        if (w[QStringLiteral("class")].toString() != cls) continue;
        int points = 0;
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue s : plot[QStringLiteral("series")].toArray())
                points += s[QStringLiteral("count")].toInt();
        return points;
    }
    return -1;
}

}  // namespace

TEST(KernelFTDIProgram, MeasuresWithAHubAsThroughTheDriverLibrary) {
    SimProgram library;
    ASSERT_NO_FATAL_FAILURE(library.Lay(kSettings, kHub));
    ASSERT_NO_FATAL_FAILURE(library.Run(kMeasure));

    SimProgram kernel;
    ASSERT_NO_FATAL_FAILURE(kernel.Lay(kSettings, QByteArray()));
    ASSERT_TRUE(QFile::remove(kernel.Path("libftd2xx.so")));
    QTemporaryDir root;
    sim::SimKernelFTDI tree(root.path().toStdString());
    tree.Add(sim::ParseConfig(kHub.toStdString()).devices.at(0), "2");
    {
        SysfsFor sysfs(root.path());
        ASSERT_NO_FATAL_FAILURE(kernel.Run(kMeasure));
    }

    const QByteArray libraryLog = library.Read("tarvel.log");
    const QByteArray kernelLog = kernel.Read("tarvel.log");
    EXPECT_TRUE(libraryLog.contains("FTDI: converters through the driver library "));
    EXPECT_TRUE(kernelLog.contains("FTDI: converters through the kernel's ftdi_sio driver"));
    for (SimProgram* p : {&library, &kernel}) {
        EXPECT_EQ(p->Read("boxes.txt"), QByteArray());
        EXPECT_GE(Points(p->State("measured.json"), QStringLiteral("TfmV647")), 20);
    }
    const QList<QByteArray> sent = SendLines(libraryLog);
    EXPECT_GT(sent.size(), 10);
    EXPECT_EQ(SendLines(kernelLog), sent);
}

TEST(KernelFTDIProgram, BoxesWhenNothingIsFound) {
    struct Case {
        const char* tree;  // "bare": the USB bus only; "driver": ftdi_sio registered; "denied": and a
                           // converter whose node the program may not open
        QList<const char*> boxes;
    };
    const Case cases[] = {
        {"bare", {kNone, kDriver}},
        {"driver", {kNone}},
        {"denied", {kDenied}},
    };
    // A converter's character device under /dev that the program may not open. For an ordinary user,
    // one of the system's nodes that refuses this process a read-write open; as root, a node of mode
    // 000 made for the test, which root opens only through its right to override file modes: the
    // program runs without it (dropped from its bounding set, as for a process of an ordinary user).
    QString refused;
    std::function<void()> unprivileged;
    struct NodeGone {
        QString path;
        ~NodeGone() {
            if (!path.isEmpty()) ::unlink(path.toLocal8Bit().constData());
        }
    } made;
    if (geteuid() != 0) {
        for (const QFileInfo& node : QDir(QStringLiteral("/dev")).entryInfoList(QDir::System)) {
            struct stat st {};
            if (::lstat(node.filePath().toLocal8Bit().constData(), &st) != 0 || !S_ISCHR(st.st_mode)) continue;
            const int fd = ::open(node.filePath().toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_NOCTTY);
            if (fd >= 0) {
                ::close(fd);
            } else if (errno == EACCES || errno == EPERM) {
                refused = node.filePath();
                break;
            }
        }
        if (refused.isEmpty()) GTEST_SKIP() << "no character device here that refuses a read-write open";
    } else {
        refused = QStringLiteral("/dev/tarvel-refused-%1").arg(getpid());
        if (::mknod(refused.toLocal8Bit().constData(), S_IFCHR, makedev(1, 3)) != 0)
            GTEST_SKIP() << "no device node can be made under /dev here";
        made.path = refused;
        unprivileged = [] {
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        };
        if (::prctl(PR_CAPBSET_READ, CAP_SETPCAP, 0, 0, 0) != 1)
            GTEST_SKIP() << "the program's rights cannot be narrowed here";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, QByteArray()));
        ASSERT_TRUE(QFile::remove(program.Path("libftd2xx.so")));
        program.ChildSetup = unprivileged;
        QTemporaryDir root;
        sim::SimKernelFTDI tree(root.path().toStdString());
        const QByteArray kind(c.tree);
        if (kind == "bare") {
            ASSERT_TRUE(QDir(root.path()).rmdir(QStringLiteral("bus/usb-serial/drivers/ftdi_sio")));
        }
        if (kind == "denied") tree.AddNode(refused.toStdString(), "3");
        {
            SysfsFor sysfs(root.path());
            // The boxes follow one another in one go: once the last one is answered all are.
            const QByteArray last = QByteArray(c.boxes.back()).split('\r').first().trimmed();
            ASSERT_NO_FATAL_FAILURE(program.Run("+0 wait box " + last + "\n+0 quit\n"));
        }
        const QStringList shown = Boxes(program.Read("boxes.txt"));
        ASSERT_EQ(shown.size(), c.boxes.size()) << program.Read("boxes.txt").toStdString();
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].contains(QString::fromUtf8(c.boxes[i]))) << shown[i].toStdString();
        if (kind == "denied") {
            EXPECT_TRUE(shown[0].contains(refused)) << shown[0].toStdString();
            EXPECT_TRUE(shown[0].contains(QLatin1String("dialout"))) << shown[0].toStdString();
        }
    }
}
