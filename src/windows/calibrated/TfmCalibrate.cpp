#include "TfmCalibrate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "Application.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "StringTable.h"
#include "TValueListEditor.h"
#include "TextFile.h"
#include "TfmLimits.h"
#include "TfmMeasureMDI.h"
#include "Timer.h"
#include "Utils.h"
#include "tCalibrationFile.h"
#include "tCommandRelay.h"
#include "tTypedNumber.h"

int TfmCalibrate::UploadWaitMs = 30000;

namespace {

bool HasControls(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// The user may add points up to this count; a loaded file may hold more.
constexpr int kMaxAddedPoints = 63;

const QString kFileFilter = QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*.*)");

QLineEdit* LabeledEdit(QWidget* parent, QFormLayout* form, const char* name, const QString& label,
                       bool readOnly) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    form->addRow(label, edit);
    // The caption by name ("lbeCount"'s is "lbCount"), for the language files.
    form->labelForField(edit)->setObjectName(QStringLiteral("lb") + QString::fromLatin1(name + 3));
    return edit;
}

QToolButton* Button(QWidget* parent, QLayout* layout, const char* name, const QString& text,
                    const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    layout->addWidget(b);
    return b;
}

}  // namespace

TfmCalibrate::TfmCalibrate(QWidget* owner, char table) : QDialog(owner), bbOkTag(table) {
    setObjectName(QStringLiteral("fmCalibrate"));
    setWindowTitle(QStringLiteral("Калибровка"));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    vleData = new TValueListEditor(this);
    vleData->setObjectName(QStringLiteral("vleData"));
    vleData->SetTitles(ActiveStrOf(QStringLiteral("Значение")), ActiveStrOf(QStringLiteral("Величина")));
    // Keys and values are typed in place; Insert adds a row.
    vleData->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    vleData->installEventFilter(this);
    layout->addWidget(vleData, 1);

    auto* form = new QFormLayout;
    lbeCount = LabeledEdit(this, form, "lbeCount", QStringLiteral("Всего точек :"), true);
    lbeCurrent = LabeledEdit(this, form, "lbeCurrent", QStringLiteral("Значение АЦП :"), true);
    lbeMin = LabeledEdit(this, form, "lbeMin", QStringLiteral("Диапазон значений &от :"), false);
    lbeMax = LabeledEdit(this, form, "lbeMax", QStringLiteral("до :"), false);
    layout->addLayout(form);

    pnButtons = new QWidget(this);
    pnButtons->setObjectName(QStringLiteral("pnButtons"));
    auto* buttons = new QHBoxLayout(pnButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    sbAddPoint = Button(pnButtons, buttons, "sbAddPoint", QStringLiteral("+"),
                        QStringLiteral("Добавить точку в таблицу"));
    sbDropPoint = Button(pnButtons, buttons, "sbDropPoint", QStringLiteral("−"),
                         QStringLiteral("Удалить точку из таблицы"));
    sbDropAll = Button(pnButtons, buttons, "sbDropAll", QStringLiteral("×"),
                       QStringLiteral("Очистить калибровочную таблицу"));
    sbLoad = Button(pnButtons, buttons, "sbLoad", QStringLiteral("…"),
                    QStringLiteral("Загрузить калибровочную таблицу из файла"));
    sbSave = Button(pnButtons, buttons, "sbSave", QStringLiteral("↓"),
                    QStringLiteral("Сохранить калибровочную таблицу в файл"));
    buttons->addStretch(1);
    bbOk = new QPushButton(QStringLiteral("OK"), pnButtons);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbOk->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("Отмена"), pnButtons);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    layout->addWidget(pnButtons);

    pnProgress = new QWidget(this);
    pnProgress->setObjectName(QStringLiteral("pnProgress"));
    auto* progress = new QHBoxLayout(pnProgress);
    progress->setContentsMargins(0, 0, 0, 0);
    Gauge = new QProgressBar(pnProgress);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(1, 100);
    Gauge->setValue(1);
    progress->addWidget(Gauge);
    layout->addWidget(pnProgress);

    connect(sbAddPoint, &QToolButton::clicked, this, [this] { sbAddPointClick(); });
    connect(sbDropPoint, &QToolButton::clicked, this, [this] { sbDropPointClick(); });
    connect(sbDropAll, &QToolButton::clicked, this, [this] { sbDropAllClick(); });
    connect(sbSave, &QToolButton::clicked, this, [this] { sbSaveClick(); });
    connect(sbLoad, &QToolButton::clicked, this, [this] { sbLoadClick(); });
    connect(bbOk, &QPushButton::clicked, this, [this] { bbOkClick(); });
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(vleData->model(), &QAbstractItemModel::dataChanged, this, [this] { vleDataStringsChange(); });
    connect(vleData->model(), &QAbstractItemModel::rowsInserted, this, [this] { vleDataStringsChange(); });
    connect(vleData->model(), &QAbstractItemModel::rowsRemoved, this, [this] { vleDataStringsChange(); });

    resize(330, 420);
    ShowProgress(true);
    vleData->setRowCount(0);
    UpdateButtons();
    CentreOnOwner(this, owner);
}

TfmCalibrate::~TfmCalibrate() = default;

// ---- rows ----

QStringList TfmCalibrate::Rows() const {
    QStringList rows;
    for (int r = 0; r < vleData->rowCount(); ++r) {
        const QString key = vleData->Key(r);
        const QTableWidgetItem* value = vleData->item(r, 1);
        const QString v = value ? value->text() : QString();
        if (key.trimmed().isEmpty() && v.trimmed().isEmpty()) continue;
        rows << key + u'=' + v;
    }
    return rows;
}

void TfmCalibrate::AddRow(const QString& raw, const QString& quantity) {
    const int r = vleData->rowCount();
    vleData->insertRow(r);
    vleData->setItem(r, 0, new QTableWidgetItem(raw));
    vleData->setItem(r, 1, new QTableWidgetItem(quantity));
}

void TfmCalibrate::SetRows(const QStringList& lines) {
    // The rows are laid in one go and counted once: a count after every cell made a long list
    // quadratic.
    settingRows_ = true;
    vleData->setRowCount(0);
    vleData->setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r) {
        const auto [raw, quantity] = SplitRow(lines[r]);
        vleData->setItem(r, 0, new QTableWidgetItem(raw));
        vleData->setItem(r, 1, new QTableWidgetItem(quantity));
    }
    settingRows_ = false;
    UpdateButtons();
}

// ---- states ----

void TfmCalibrate::ShowProgress(bool reading) {
    pnButtons->setVisible(!reading);
    pnProgress->setVisible(reading);
}

bool TfmCalibrate::Reading() const {
    return !pnProgress->isHidden();
}

void TfmCalibrate::UploadEnded(bool written) {
    if (upload_ == Upload::Running) upload_ = written ? Upload::Written : Upload::Refused;
}

// ---- buttons ----

void TfmCalibrate::UpdateButtons() {
    const int count = RowCount();
    sbDropPoint->setEnabled(count > 0);
    sbDropAll->setEnabled(count > 0);
    sbSave->setEnabled(count > 0);
    sbAddPoint->setEnabled(count < kMaxAddedPoints);
    bbOk->setEnabled(count > 0 || Table() == 'U');
    lbeCount->setText(QString::number(count));
}

void TfmCalibrate::vleDataStringsChange() {
    if (!settingRows_) UpdateButtons();
}

void TfmCalibrate::sbAddPointClick() {
    const QString raw = lbeCurrent->text().trimmed();
    // The point's quantity: a number within the table's range as its ends read now, or any number an
    // axis holds while they are no range; OK checks the same of every row.
    const tTypedNumber any = RangeField(QString());
    const std::optional<double> low = any.Read(lbeMin->text()), high = any.Read(lbeMax->text());
    const bool ranged = low && high && *low < *high;
    const tTypedNumber quantity{QStringLiteral("Величина"), ranged ? *low : any.Min, ranged ? *high : any.Max,
                                6};
    QString answer;
    if (quantity.Ask(LoadStr(20005), LoadStrFmt(15007, {raw}), answer)) {
        answer.replace(u',', u'.');
        // In an ADC's table the point stands where its raw value belongs: the raw values rise.
        int at = vleData->rowCount();
        double value = 0, above = 0;
        if (rising_ && TryStrToFloatAnySep(raw, &value))
            while (at > 0 && TryStrToFloatAnySep(vleData->Key(at - 1).trimmed(), &above) && above > value)
                --at;
        vleData->insertRow(at);
        vleData->setItem(at, 0, new QTableWidgetItem(raw));
        vleData->setItem(at, 1, new QTableWidgetItem(answer));
    }
    UpdateButtons();
}

void TfmCalibrate::sbDropPointClick() {
    if (RowCount() > 0) {
        int row = vleData->currentRow();
        const QList<QTableWidgetSelectionRange> ranges = vleData->selectedRanges();
        for (const QTableWidgetSelectionRange& r : ranges)
            row = row < 0 ? r.topRow() : std::min(row, r.topRow());
        if (row >= 0 && row < vleData->rowCount()) vleData->removeRow(row);
    }
    UpdateButtons();
}

void TfmCalibrate::sbDropAllClick() {
    vleData->setRowCount(0);
    UpdateButtons();
}

void TfmCalibrate::sbSaveClick() {
    QString fileName;
    if (!SaveFileDialog(fileName, QStringLiteral("Экспорт таблицы"), kFileFilter, QStringLiteral("txt")))
        return;
    textfile::WriteBytes(fileName, tCalibrationFile::Text(Rows(), lbeMin->text(), lbeMax->text()));
}

void TfmCalibrate::sbLoadClick() {
    // The table is looked for where tables are saved, and a name typed without ".txt" names a table file.
    QString fileName = OfferedSavePath(QString());
    if (!OpenFileDialog(fileName, QString(), kFileFilter, QStringLiteral("txt"))) return;
    const QByteArray bytes = textfile::ReadBounded(fileName, tCalibrationFile::kMaxBytes);
    const QString refused =
        LoadStr(6351).arg(fileName);
    // A line longer than any point or range can be is no table's: refused before it is read as one.
    if (const int line = tCalibrationFile::LongLine(bytes))
        throw Exception(refused + LoadStr(6352)
                                      .arg(line)
                                      .arg(tCalibrationFile::kMaxLineChars));
    QString min, max;
    QStringList rows = tCalibrationFile::Parse(bytes, &min, &max);
    // A blank line is no point.
    rows.removeIf([](const QString& row) { return row.trimmed().isEmpty(); });
    // A range is a number or absent; a file whose range is other text is refused whole.
    for (const auto& [key, text] :
         {std::pair{QStringLiteral("Min"), min}, std::pair{QStringLiteral("Max"), max}})
        if (!text.isEmpty() && !IsNumberText(text))
            throw Exception(refused + LoadStr(6353).arg(key, text));
    // A file of more points than a sensor holds can never be written into one.
    if (rows.size() > MaxTablePoints)
        throw Exception(
            refused +
            LoadStr(6354).arg(MaxTablePoints));
    SetRows(rows);
    lbeMin->setText(min);
    lbeMax->setText(max);
}

tTypedNumber TfmCalibrate::RangeField(const QString& name) {
    return {name, -TfmLimits::kLargestLimit, TfmLimits::kLargestLimit, 6};
}

void TfmCalibrate::bbOkClick() {
    // Each end of the range becomes an end of the plot's axis: one typed out of what an axis holds is
    // refused here, before anything is written, and the dialog stays on it.
    if (!RangeField(QStringLiteral("Диапазон значений от")).Confirm(lbeMin) ||
        !RangeField(QStringLiteral("Диапазон значений до")).Confirm(lbeMax))
        return;
    // The windows that keep a table write it with their upload timer.
    TTimer* upload = UploadTimer;
    if (!upload) {
        accept();
        return;
    }
    ShowProgress(true);
    Gauge->setRange(1, RowCount() + 1);
    Gauge->setValue(1);
    upload_ = Upload::Running;
    upload->SetEnabled(true);
    // The upload runs in the timer's tick and reports its end, also when it refuses the table.
    QElapsedTimer waited;
    waited.start();
    QTimer wake;
    wake.start(20);
    while (upload_ == Upload::Running && waited.elapsed() < UploadWaitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const bool written = upload_ == Upload::Written;
    if (upload_ == Upload::Running) upload->SetEnabled(false);
    upload_ = Upload::Idle;
    if (written) {
        accept();
        return;
    }
    // Nothing was written: the user's rows stay for another try.
    ShowProgress(false);
}

// ---- file ----

std::pair<QString, QString> TfmCalibrate::SplitRow(const QString& row) {
    const qsizetype eq = row.indexOf(u'=');
    if (eq < 0) return {row, QString()};
    return {row.left(eq), row.mid(eq + 1)};
}

bool TfmCalibrate::AddReplyRow(const QString& reply) {
    const qsizetype comma = reply.indexOf(u',');
    if (comma < 0) return false;
    QString row = reply;
    row[comma] = u'=';
    const auto [raw, quantity] = SplitRow(row);
    AddRow(raw, quantity);
    return true;
}

void TfmCalibrate::SetRawRange(double min, double max, bool wholeCodes) {
    rawMin_ = min;
    rawMax_ = max;
    wholeCodes_ = wholeCodes;
    rising_ = true;
}

QString TfmCalibrate::CheckUpload() const {
    const QString refused = LoadStr(6355);
    const QStringList rows = Rows();
    if (rows.size() > MaxTablePoints)
        return refused + LoadStr(6356).arg(MaxTablePoints);
    std::vector<double> raws, quantities;
    for (int i = 0; i < rows.size(); ++i) {
        const QString line = QString::number(i + 1);
        const auto [raw, quantity] = SplitRow(rows[i]);
        for (const QString& text : {raw, quantity})
            if (!IsNumberText(text))
                return refused + LoadStr(6357).arg(line, text);
        const double value = StrToFloatAnySep(raw.trimmed());
        if (!(value >= rawMin_ && value <= rawMax_))
            return refused +
                   LoadStr(6358)
                       .arg(line, raw, QString::number(rawMin_, 'g', 15), QString::number(rawMax_, 'g', 15));
        if (wholeCodes_ && value != std::floor(value))
            return refused +
                   LoadStr(6359)
                       .arg(line, raw, QString::number(rawMin_, 'g', 15), QString::number(rawMax_, 'g', 15));
        raws.push_back(value);
        quantities.push_back(StrToFloatAnySep(quantity.trimmed()));
    }
    // The range becomes the plot's axis: each end a number an axis can hold.
    double ends[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const QString text = (k == 0 ? lbeMin : lbeMax)->text();
        const TfmLimits::tLimitText read = HasControls(text) ? TfmLimits::tLimitText::NoNumber
                                                             : TfmLimits::ReadLimit(text.trimmed(), ends[k]);
        if (read == TfmLimits::tLimitText::NoNumber)
            return refused + LoadStr(6360).arg(text);
        if (read == TfmLimits::tLimitText::Beyond)
            return refused + LoadStr(6361)
                                 .arg(text, TfmLimits::Refusal(read));
    }
    const double min = ends[0], max = ends[1];
    // The range is the plot's: the lower end below the upper.
    if (!(min < max))
        return refused + LoadStr(6362)
                             .arg(lbeMin->text(), lbeMax->text());
    for (size_t i = 0; i < raws.size(); ++i) {
        const QString line = QString::number(i + 1);
        const auto [raw, quantity] = SplitRow(rows[qsizetype(i)]);
        // An ADC's table is read between neighbouring points: each raw value above the one before.
        // Any table gives each raw value one quantity.
        if (rising_ && i > 0 && !(raws[i] > raws[i - 1]))
            return refused + LoadStr(6363)
                                 .arg(line, raw, QString::number(i));
        for (size_t j = 0; j < i; ++j)
            if (raws[j] == raws[i])
                return refused + LoadStr(6364)
                                     .arg(line, raw, QString::number(j + 1));
        if (!(quantities[i] >= min && quantities[i] <= max))
            return refused + LoadStr(6365)
                                 .arg(line, quantity, lbeMin->text(), lbeMax->text());
    }
    return QString();
}

bool TfmCalibrate::IsNumberText(const QString& text) {
    if (HasControls(text)) return false;
    double v = 0;
    return TryStrToFloatAnySep(text.trimmed(), &v);
}

bool TfmCalibrate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == vleData && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
        AddRow(QString(), QString());
        vleData->setCurrentCell(vleData->rowCount() - 1, 0);
        vleData->editItem(vleData->item(vleData->rowCount() - 1, 0));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TfmCalibrate::SendQuietly(TfmMeasureMDI* window, const QString& command, int replyLen) {
    tCommandRelay* relay = tCommandRelay::Instance();
    if (!relay || !window) return false;
    // No box for a failed reply while this sends; a reply the sensor gives turns the boxes on, as any
    // reply does, and a failure leaves them as they were.
    const bool boxes = TfmMeasureMDI::ShowReplyErrors;
    TfmMeasureMDI::ShowReplyErrors = false;
    bool taken = false;
    try {
        taken = relay->RelayCommand(window, command, replyLen) == 1;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        TarvelApplication::ShowException(e.Message());
    } catch (const std::exception& e) {
        TarvelApplication::ShowException(QString::fromLocal8Bit(e.what()));
    }
    if (!taken) TfmMeasureMDI::ShowReplyErrors = boxes;
    return taken;
}

void TfmCalibrate::WriteToSensor(TfmCalibrate* open, TTimer* sender, TfmMeasureMDI* window, TTimer* rawPoll,
                                 const std::function<void(double min, double max)>& written) {
    if (!sender || !sender->Enabled()) return;
    sender->SetEnabled(false);
    rawPoll->SetEnabled(false);
    QPointer<TfmCalibrate> dialog(open);
    if (!dialog) return;

    const QString problem = dialog->CheckUpload();
    if (!problem.isEmpty()) {
        MessageBox(problem, LoadStr(20000), MB_ICONERROR | MB_LAB_STYLE);
        if (dialog) {
            rawPoll->SetEnabled(true);
            dialog->UploadEnded(false);
        }
        return;
    }
    const QStringList rows = dialog->Rows();
    const QString min = dialog->lbeMin->text();
    const QString max = dialog->lbeMax->text();
    QPointer<TfmMeasureMDI> self(window);
    // A command the sensor does not take ends the upload: the rest would go to a link that is gone.
    const auto send = [&](const QString& command) {
        return self && SendQuietly(window, command, CMD_REPLY_NONE);
    };
    const auto lost = [&] {
        if (!self) return;
        MessageBox(LoadStr(6366),
                   LoadStr(20000), MB_ICONERROR | MB_LAB_STYLE);
        if (dialog) dialog->UploadEnded(false);
    };
    if (!send(QStringLiteral("CLEAR")) || !send(QStringLiteral("MIN_VALUE=") + min) ||
        !send(QStringLiteral("MAX_VALUE=") + max))
        return lost();
    if (written) written(StrToFloatAnySep(min.trimmed()), StrToFloatAnySep(max.trimmed()));
    for (const QString& row : rows) {
        if (!self) return;
        auto [raw, quantity] = SplitRow(row);
        // The first comma on the wire ends the raw value: a decimal comma there would split it.
        raw.replace(u',', u'.');
        if (!send(QStringLiteral("POINT=") + raw + u',' + quantity)) return lost();
        if (dialog) dialog->Gauge->setValue(dialog->Gauge->value() + 1);
    }
    if (dialog) dialog->UploadEnded(true);
}
