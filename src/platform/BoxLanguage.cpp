#include "BoxLanguage.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QXmlStreamReader>

#include <algorithm>

#include "StringTable.h"

namespace {

// Qt's standard buttons' own texts, in the context Qt translates them in.
const char* const kButtonContext = "QPlatformTheme";

// Qt's Russian catalogue, read once; null where it is not installed.
const QTranslator* RussianQt() {
    static const QTranslator* russian = [] {
        auto* t = new QTranslator;
        if (t->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return t;
        delete t;
        return static_cast<QTranslator*>(nullptr);
    }();
    return russian;
}

QLocale& FileBoxLocale() {
    static QLocale locale = QLocale::c();
    return locale;
}

const QLocale& RussianConventions() {
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian;
}

// 1 байт, 2 байта, 5 байт, 11 байт, 21 байт, 22 байта.
QString ByteWord(qint64 n) {
    const qint64 tens = n % 100;
    const qint64 ones = n % 10;
    return ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? QStringLiteral("байта")
                                                              : QStringLiteral("байт");
}

// The Russian name the system's file types (shared-mime-info) give a type; empty when they give none.
QString RussianComment(const QString& mimeName) {
    static QHash<QString, QString> known;
    const auto it = known.constFind(mimeName);
    if (it != known.constEnd()) return *it;
    QString comment;
    QFile file(QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                      QStringLiteral("mime/") + mimeName + QStringLiteral(".xml")));
    if (file.open(QIODevice::ReadOnly)) {
        QXmlStreamReader xml(&file);
        while (comment.isEmpty() && !xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("comment")) {
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.qualifiedName() == QLatin1String("xml:lang") && a.value() == QLatin1String("ru"))
                        comment = xml.readElementText();
            }
    }
    known.insert(mimeName, comment);
    return comment;
}

// The list's texts of sizes, types and dates in Russian; names, icons and sorting stay Qt's.
class RussianFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const QVariant own = QIdentityProxyModel::data(index, role);
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // An empty text (a folder's size, details not read yet) stays empty.
        if (role != Qt::DisplayRole || !files || own.toString().isEmpty()) return own;
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
            case 1:
                return RussianFileSize(files->size(source));
            case 2:
                return Type(*files, source, own.toString());
            case 3: {
                const QDateTime modified = files->lastModified(source);
                return modified.isValid() ? RussianConventions().toString(modified, QLocale::ShortFormat)
                                          : own;
            }
            default:
                return own;
        }
    }

private:
    // As Qt names the types: a file by its content's type, a folder, the root, a broken link.
    QString Type(const QFileSystemModel& files, const QModelIndex& source, const QString& own) const {
        const QFileInfo info = files.fileInfo(source);
        if (info.isRoot()) return QStringLiteral("Диск");
        if (info.isDir()) return QStringLiteral("Папка");
        if (!info.isFile()) return info.isSymLink() ? QStringLiteral("Ярлык") : QStringLiteral("Неизвестно");
        // Qt's text is the type's English name: the file's name finds the type without reading the
        // file where that name matches; the file's content is read once otherwise.
        const QString key = info.absoluteFilePath() + u'\n' + own;
        const auto it = types_.constFind(key);
        if (it != types_.constEnd()) return *it;
        QMimeType type = mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        if (type.comment() != own) type = mimes_.mimeTypeForFile(info);
        QString text = RussianComment(type.name());
        if (text.isEmpty()) text = QStringLiteral("Файл");
        types_.insert(key, text);
        return text;
    }

    QMimeDatabase mimes_;
    mutable QHash<QString, QString> types_;
};

}  // namespace

bool IsRussianText(const QString& text) {
    for (const QChar c : text)
        if (c.isLetter()) return c.script() == QChar::Script_Cyrillic;
    return false;
}

QString BoxCaptionFor(const QString& text, const QString& caption) {
    return IsRussianText(text) ? BuiltInStrOf(caption) : caption;
}

void SpeakBoxTextsLanguage(QMessageBox* box, const QString& text) {
    if (!box || !IsRussianText(text)) return;
    const QTranslator* russian = RussianQt();
    if (!russian) return;
    struct Known {
        QMessageBox::StandardButton button;
        const char* source;
    };
    static const Known known[] = {{QMessageBox::Ok, "OK"},        {QMessageBox::Cancel, "Cancel"},
                                  {QMessageBox::Yes, "&Yes"},     {QMessageBox::No, "&No"},
                                  {QMessageBox::Abort, "Abort"},  {QMessageBox::Retry, "Retry"},
                                  {QMessageBox::Ignore, "Ignore"}};
    for (const Known& k : known)
        if (QAbstractButton* b = box->button(k.button)) {
            const QString own = russian->translate(kButtonContext, k.source);
            // (Russian already where the active language's catalogue is Russian)
            if (!own.isEmpty() && b->text() != own) b->setText(own);
        }
}

void SetFileBoxLocale(const QLocale& locale) {
    FileBoxLocale() = locale;
}

QString FileBoxFilterInLanguage(const QString& filter) {
    QStringList filters = filter.split(QStringLiteral(";;"));
    for (QString& f : filters) {
        // "<name> (<patterns>)"; a filter of patterns alone stays as it is.
        const qsizetype open = f.lastIndexOf(QStringLiteral(" ("));
        if (open <= 0 || !f.endsWith(u')')) continue;
        f = ActiveStrOf(f.left(open)) + f.mid(open);
    }
    return filters.join(QStringLiteral(";;"));
}

void SpeakFileBoxLanguage(QFileDialog* box) {
    if (!box) return;
    // An empty caption is Qt's own ("Открыть", "Save As"), which Qt's translation gives.
    if (const QString title = box->windowTitle(); !title.isEmpty() && ActiveStrOf(title) != title)
        box->setWindowTitle(ActiveStrOf(title));
    const QStringList filters = box->nameFilters();
    const QStringList spoken =
        FileBoxFilterInLanguage(filters.join(QStringLiteral(";;"))).split(QStringLiteral(";;"));
    if (spoken != filters) {
        const qsizetype selected = filters.indexOf(box->selectedNameFilter());
        box->setNameFilters(spoken);
        if (selected >= 0) box->selectNameFilter(spoken.value(selected));
    }
    if (FileBoxLocale().language() == QLocale::Russian) box->setProxyModel(new RussianFileList(box));
    // Qt sizes the list's size, type and date columns for short English texts, which cuts a longer
    // title, type or date (a Russian one) mid-word: as the list fills and its entries' details come,
    // each of these columns widens to its title and the widest text it shows (the rows the list's own
    // measure reads).
    auto* view = box->findChild<QTreeView*>(QStringLiteral("treeView"));
    QAbstractItemModel* list = view ? view->model() : nullptr;
    if (!list) return;
    auto* settle = new QTimer(view);
    settle->setSingleShot(true);
    settle->setInterval(50);
    QObject::connect(settle, &QTimer::timeout, view, [view] {
        QHeaderView* header = view->header();
        for (int c = 1; c < header->count(); ++c) {
            const int needed = std::max(static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(c),
                                        header->sectionSizeHint(c));
            if (needed > header->sectionSize(c)) header->resizeSection(c, needed);
        }
    });
    const auto changed = [settle] { settle->start(); };
    QObject::connect(list, &QAbstractItemModel::rowsInserted, settle, changed);
    QObject::connect(list, &QAbstractItemModel::dataChanged, settle, changed);
    QObject::connect(list, &QAbstractItemModel::layoutChanged, settle, changed);
    QObject::connect(list, &QAbstractItemModel::modelReset, settle, changed);
    settle->start();
}

QString RussianFileSize(qint64 bytes) {
    if (bytes < 1024) return RussianConventions().toString(bytes) + u' ' + ByteWord(bytes);
    static const char16_t* const units[] = {u"КБ", u"МБ", u"ГБ", u"ТБ", u"ПБ", u"ЭБ"};
    double value = static_cast<double>(bytes);
    int unit = -1;
    while (value >= 1024 && unit < 5) {
        value /= 1024;
        ++unit;
    }
    return RussianConventions().toString(value, 'f', 2) + u' ' + QString::fromUtf16(units[unit]);
}
