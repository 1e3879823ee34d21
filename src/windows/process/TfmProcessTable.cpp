// The processing table's write operations and commands: a value into a field, list rows into the
// table, the save point with the camera's photo, the photo cell and its sheet, the cell icons of
// photo columns, and the fill of "Inc" with a constant increment.
#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QTableView>

#include "ActionList.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "NumberFormat.h"
#include "StringList.h"
#include "StringTable.h"
#include "TCanvas.h"
#include "TDBGridEh.h"
#include "TJvMemoryData.h"
#include "TTabSheet.h"
#include "TfmProcess.h"
#include "Utils.h"
#include "tMainWindowSite.h"
#include "tTableScope.h"
#include "tTypedNumber.h"

namespace {

using ControlsOff = tTableScope::ControlsOff;
using KeepPosition = tTableScope::KeepPosition;

// The picture of a photo cell as the table keeps it: a bitmap file's bytes.
QByteArray BitmapBytes(const QImage& image) {
    // A null image, as when the photo label holds no pixmap, makes save() write nothing, so the
    // result is then an empty array.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QImage Icon(bool photo) {
    QImage image(16, 16, QImage::Format_ARGB32);
    // QImage leaves new pixels uninitialised, so the fill must come before any painting; what
    // stays transparent shows the cell's own background.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QColor(96, 96, 96));
    if (!photo) {
        // An empty frame.
        p.setBrush(Qt::white);
        p.drawRect(1, 3, 13, 10);
        return image;
    }
    // A small landscape: sky, sun and a hill.
    p.setBrush(QColor(135, 206, 250));
    p.drawRect(1, 3, 13, 10);
    // Without a pen the sun and the hill get no outline. The hill's base at y = 13 lies on the
    // frame's lower edge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 215, 0));
    p.drawEllipse(QPoint(10, 6), 2, 2);
    p.setBrush(QColor(34, 139, 34));
    p.drawPolygon(QPolygon({QPoint(2, 13), QPoint(6, 8), QPoint(10, 13)}));
    return image;
}

// Position is the contract in these four lists: name k goes with column k of the dialog's list.
// "X" at index 3 is read from SubItems.value(2), since index 0 is the row's caption. Their sizes
// are also passed as the column counts.
const QStringList kPointColumns = {"N", "Frame", "Time", "X", "Y", "Radius", "Angle"};
const QStringList kLineColumns = {"N", "Frame", "Time", "X1", "Y1", "X2", "Y2", "Length", "Angle"};
const QStringList kAngleColumns = {"N", "Frame", "Time", "Angle"};
const QStringList kCircleColumns = {"N", "Frame", "Time", "X0", "Y0", "Radius"};

}  // namespace

std::function<void(QWidget*, QLabel*)> TfmProcess::StartPhotoGrab;
std::function<void(QWidget*)> TfmProcess::StopPhotoGrab;
tPhotoSheetFactory TfmProcess::NewPhotoSheet;

const std::vector<QImage>& TfmProcess::ilPhoto() {
    // Painted once, on the first call. The order matters: dbgeTableDrawColumnCell takes index 0
    // for a null field and 1 for a stored photo.
    static const std::vector<QImage> images = {Icon(false), Icon(true)};
    return images;
}

void TfmProcess::CreateWriteActions() {
    QAction* save = acTableSavePoint;
    alMain->SetExecute(save, [this](QAction*) { acTableSavePointExecute(); });
    alMain->SetUpdate(save, [this](QAction* a) { acTableSavePointUpdate(a); });
    QAction* fill = acTableFillIncNew;
    alMain->SetExecute(fill, [this](QAction*) { acTableFillIncNewExecute(); });
    alMain->SetUpdate(fill, [this](QAction* a) { acTableFillIncNewUpdate(a); });
    dbgeTable->OnDrawColumnCell = [this](TDBGridEh* grid, TCanvas& canvas, const QRect& rect, int dataCol,
                                         TColumnEh* column, TGridDrawState state) {
        dbgeTableDrawColumnCell(grid, canvas, rect, dataCol, column, state);
    };
    // A click into a photo cell is the grid opening that cell's editor.
    connect(dbgeTable->View(), &QTableView::clicked, this, [this](const QModelIndex& index) {
        // The view's column index counts the columns shown, so it is looked up among those. A
        // column without OnGetCellParams ignores the click.
        TColumnEh* column = dbgeTable->VisibleColumn(index.column());
        if (!column || !column->OnGetCellParams) return;
        TColCellParamsEh params;
        params.ReadOnly = true;
        // Passing true for the edit mode is what lets dbgeTableColumns0GetCellParams go on to the
        // photo dialog.
        column->OnGetCellParams(column, true, params);
    });
}

// Each value is an edit and a post of its own, so the table's post handlers run once per value. A
// name the table has no field for is skipped silently; AddValueTable relies on this, as it offers
// more names than a table need have.
void TfmProcess::SetFieldValue(const QString& fieldName, double value) {
    TField* f = jvmdTable->FindField(fieldName);
    if (!f) return;
    jvmdTable->Edit();
    StoreFieldNumber(jvmdTable, f, value);
    jvmdTable->Post();
}

// Writes each value twice: row 1 of the points with "X" goes to "_Camera_Point_X" and to
// "_Camera_Point_X_1". The name without a number is overwritten by each written row, so the last
// one stays there.
void TfmProcess::AddValueTable(const tListRows& rows, const QString& prefix, bool append, int columnCount,
                               const QStringList& names) {
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const tListRow& row = rows[r];
        if (append) {
            try {
                jvmdTable->Append();
                // Posted while still empty, so that SetFieldValue below finds a finished record to
                // edit.
                jvmdTable->Post();
            } catch (const EAbort&) {
                // A table of fixed rows takes no more records: the row goes into the current one.
            }
        }
        // In the edit mode only rows picked in the list are written. The index r still counts the
        // others, so a picked row keeps the number of its place in the list.
        if (tsTable->Tag == TABLE_MODE_EDIT && !row.Selected && !row.Focused) continue;
        for (int k = 0; k < columnCount && k < names.size(); ++k) {
            const QString text = k == 0 ? row.Caption : row.SubItems.value(k - 1);
            const double value = StrToFloatAnySep(text);
            SetFieldValue(prefix + names[k], value);
            SetFieldValue(prefix + names[k] + u'_' + QString::number(r), value);
        }
    }
}

void TfmProcess::AddValueTable(const QTreeWidget* list, const QString& prefix, bool append, int columnCount,
                               const QStringList& names) {
    AddValueTable(ListRowsOf(list), prefix, append, columnCount, names);
}

QImage TfmProcess::PhotoImage() const {
    return imPhoto->pixmap().toImage();
}

void TfmProcess::acTableSavePointUpdate(QAction* sender) {
    // A camera as the only sensor needs no running measurement to save a point; the option
    // "UseAutoAdd" is required in both cases.
    const bool cameraOnly =
        Experiment.Sensors.size() == 1 && Experiment.Sensors.front().Name == QLatin1String("CAMERA");
    const tMainWindowSite* main = tMainWindowSite::Instance();
    const bool running = main && main->MeasurementRunning();
    sender->setEnabled((running || cameraOnly) && Option(QStringLiteral("UseAutoAdd")));
}

// Finishes the current record, with the photo where the table has a field for it, and then adds an
// empty one for the next values. The order matters: a record appended first would become the
// current one and take the photo.
void TfmProcess::acTableSavePointExecute() {
    const TField* photo = jvmdTable->FindField(QStringLiteral("_Camera_Photo"));
    jvmdTable->Edit();
    if (photo) jvmdTable->SetFieldValue(photo->Index(), BitmapBytes(PhotoImage()));
    jvmdTable->Post();
    try {
        jvmdTable->Append();
        jvmdTable->Post();
    } catch (const EAbort&) {
        // A table of fixed rows is full: the next values go into the current record.
    }
}

// Calls outside the edit mode return at once. In the edit mode this shows the stored photo in the
// modal dialog and writes the measured points, lines, angles and circles into the current record.
void TfmProcess::dbgeTableColumns0GetCellParams(TColumnEh* sender, bool editMode, TColCellParamsEh& params) {
    if (!editMode || !sender) return;
    // The photo cell has no editor of its own.
    params.ReadOnly = true;
    dbgeTable->SetEditorMode(false);
    const TField* field = sender->Field();
    if (!field || field->IsNull() || !PhotoDialog) return;
    const QImage bitmap = QImage::fromData(field->AsBlob());
    PhotoDialog->SetImage(bitmap);
    setWindowState(windowState() | Qt::WindowMinimized);
    int result = 0;
    {
        // A destructor restores the window, so it comes back even when ShowModal throws. The block
        // ends before the values are written, so the window is already restored by then. The
        // maximised state is cleared too: the window returns at its normal size.
        struct Restore {
            QWidget* w;
            ~Restore() { w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)); }
        } restore{this};
        result = PhotoDialog->ShowModal();
    }
    // Any result but 1 leaves the record as it was.
    if (result != 1) return;
    // Nothing is appended here: several points share the current record and differ by the row
    // number in the field name, as "_Camera_Point_X_0" and "_Camera_Point_X_1".
    AddValueTable(PhotoDialog->Points(), QStringLiteral("_Camera_Point_"), false, kPointColumns.size(),
                  kPointColumns);
    AddValueTable(PhotoDialog->Lines(), QStringLiteral("_Camera_Line_"), false, kLineColumns.size(),
                  kLineColumns);
    AddValueTable(PhotoDialog->Angles(), QStringLiteral("_Camera_Angle_"), false, kAngleColumns.size(),
                  kAngleColumns);
    AddValueTable(PhotoDialog->Circles(), QStringLiteral("_Camera_Circle_"), false, kCircleColumns.size(),
                  kCircleColumns);
}

void TfmProcess::dbgeTableDrawColumnCell(TDBGridEh* grid, TCanvas& canvas, const QRect& rect, int dataCol,
                                         TColumnEh* column, TGridDrawState state) {
    const TField* field = column ? column->Field() : nullptr;
    // Only blob fields get an icon. The default drawing is not called for them, so the background
    // and the focus frame have to be drawn below.
    if (!field || field->DataType() != ftBlob) {
        grid->DefaultDrawColumnCell(canvas, rect, dataCol, column, state);
        return;
    }
    QPainter& p = canvas.Painter();
    p.fillRect(rect, canvas.Brush);
    const QImage& icon = ilPhoto()[field->IsNull() ? 0 : 1];
    // Centred across, but set at the top of the cell. With left 10 and right 109 the icon starts
    // at 10 + 49 - 8 = 51.
    p.drawImage(QPoint(rect.left() + (rect.right() - rect.left()) / 2 - icon.width() / 2, rect.top()), icon);
    if (state.Focused) canvas.DrawFocusRect(rect);
}

void TfmProcess::acTableFillIncNewUpdate(QAction* sender) {
    sender->setEnabled(jvmdTable->FindField(QStringLiteral("Inc")) != nullptr);
}

void TfmProcess::acTableFillIncNewExecute() {
    // Repeated from the update handler, so that a direct call on a table without "Inc" does not
    // ask for a step.
    if (!jvmdTable->FindField(QStringLiteral("Inc"))) return;
    FillIncrement(jvmdTable, QStringLiteral("Inc"));
}

// Asks for the step first; a cancelled question leaves the table untouched. Each record then gets
// its RecNo times the step: RecNo 3 with a step of 0.5 gives 1.5. Every record is posted
// separately, so the post handlers run for each.
void TfmProcess::FillIncrement(TJvMemoryData* table, const QString& fieldName) {
    QString text;
    // Any number a table's axis may show.
    static const tTypedNumber stepField{QStringLiteral("Шаг инкремента"), -1e9, 1e9, 6};
    double step = 0;
    if (!stepField.Ask(LoadStr(20005), LoadStr(5008), text, &step)) return;
    const TField* target = table->FieldByName(fieldName);
    // The position comes back before the controls are enabled.
    const ControlsOff off(table);
    const KeepPosition keep(table);
    if (table->IsEmpty()) return;
    for (table->First(); !table->Eof(); table->Next()) {
        table->Edit();
        StoreFieldNumber(table, target, table->RecNo() * step);
        table->Post();
    }
}
