/*
 * Runs programs from outside, ffprobe, LibreOffice, pdftoppm and pdftotext, on a file and hands
 * back what they make of it. Each reading function goes through RunReader, which starts the
 * program, waits for it and turns a failure into a text in *error. On failure the caller gets an
 * empty object, string or list, so emptiness and *error are read together. FindReader supplies the
 * program path the others take, and MissingReader the message for when it found none.
 */
#include "OutsideReaders.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace outside {

namespace {

// A bound for a loaded machine, not a measurement: LibreOffice's first start in a fresh profile
// takes seconds.
constexpr int kReaderWaitMs = 240000;

// Returns true only for a normal exit with code 0, and writes *error only when it returns false.
// The process belongs to the caller, who can still read its buffered output afterwards.
bool RunReader(QProcess& p, const QString& program, const QStringList& args, QString* error) {
    p.start(program, args);
    if (!p.waitForStarted(kReaderWaitMs)) {
        *error = program + QStringLiteral(" did not start: ") + p.errorString();
        return false;
    }
    if (!p.waitForFinished(kReaderWaitMs)) {
        // Killing does not wait for the end, so a second wait lets the process finish before the
        // caller destroys its QProcess.
        p.kill();
        p.waitForFinished();
        *error = program + QStringLiteral(" did not finish");
        return false;
    }
    // The exit status comes first because the exit code means nothing after a crash.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + QStringLiteral(" failed (%1): ").arg(p.exitCode()) +
                 QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

}  // namespace

// The names are tried in the order given, so the preferred one goes first; an empty string means
// that none was found.
QString FindReader(const QStringList& names) {
    for (const QString& name : names) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty()) return path;
    }
    return QString();
}

QString MissingReader(const QString& name) {
    return name + QStringLiteral(" is not installed; scripts/setup installs it");
}

QJsonObject ProbeVideo(const QString& ffprobe, const QString& file, QString* error) {
    QProcess p;
    if (!RunReader(p, ffprobe,
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                    QStringLiteral("-show_streams"), QStringLiteral("-show_format"), QStringLiteral("-of"),
                    QStringLiteral("json"), file},
                   error))
        return QJsonObject();
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &parse);
    if (!doc.isObject()) {
        *error = QStringLiteral("ffprobe's answer is no JSON: ") + parse.errorString();
        return QJsonObject();
    }
    return doc.object();
}

QString OfficeConvert(const QString& office, const QString& file, const QString& to, const QString& outDir,
                      QString* error, const QStringList& extra) {
    // A profile of its own inside outDir keeps the conversion apart from the user's settings and
    // from a LibreOffice that is already running with them.
    const QString profile = QDir(outDir).filePath(QStringLiteral("office-profile"));
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--norestore")};
    args << extra << QStringLiteral("--convert-to") << to << QStringLiteral("--outdir") << outDir << file;
    QProcess p;
    p.setWorkingDirectory(outDir);
    if (!RunReader(p, office, args, error)) return QString();
    // The target may carry a filter name after a colon, and only the part before it is the
    // extension: "pdf:name" gives "pdf". With completeBaseName a file "a.b.ods" is then expected
    // as "a.b.pdf".
    const QString extension = to.section(QLatin1Char(':'), 0, 0);
    const QString converted =
        QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + extension);
    // An exit code of 0 does not prove that a file was written, so the result is looked for, and
    // the program's own output goes into the error.
    if (!QFileInfo::exists(converted)) {
        *error = QStringLiteral("LibreOffice wrote no ") + converted + QStringLiteral(": ") +
                 QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        return QString();
    }
    return converted;
}

QStringList RenderPdf(const QString& pdftoppm, const QString& pdf, int dpi, const QString& outDir,
                      QString* error) {
    const QString prefix = QFileInfo(pdf).completeBaseName() + QStringLiteral("-page");
    QProcess p;
    if (!RunReader(p, pdftoppm,
                   {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), pdf,
                    QDir(outDir).filePath(prefix)},
                   error))
        return {};
    // <prefix>-1.pgm, ..., numbers padded to the width of the last one: name order is page order
    QStringList pages = QDir(outDir).entryList({prefix + QStringLiteral("-*.pgm")}, QDir::Files, QDir::Name);
    if (pages.isEmpty()) *error = QStringLiteral("pdftoppm wrote no page of ") + pdf;
    for (QString& page : pages) page = QDir(outDir).filePath(page);
    return pages;
}

// The last argument "-" sends the text to standard output, so no file is left behind. A PDF
// without text also gives an empty string, but then *error stays untouched.
QString PdfText(const QString& pdftotext, const QString& pdf, QString* error) {
    QProcess p;
    if (!RunReader(p, pdftotext,
                   {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                    QStringLiteral("-")},
                   error))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace outside
