#pragma once
// The calibration table dialog "Калибровка": the points of one of the sensor's tables (raw value and
// quantity), its range, the sensor's current raw value, and the buttons that add, drop, save and load
// points. It opens in its reading state (a gauge, no buttons) while the owner window fetches the rows,
// switches to editing, and shows the gauge again while OK writes the table into the sensor.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "TfmLimits.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TTimer;
class TValueListEditor;
class TfmMeasureMDI;
class tTypedNumber;

class TfmCalibrate : public QDialog {
    Q_OBJECT
public:
    // table: 'B' (base) or 'U' (user), kept in bbOk's tag.
    TfmCalibrate(QWidget* owner, char table);
    ~TfmCalibrate() override;

    // The rows as "raw=quantity" lines, in table order; rows with neither text are no points.
    QStringList Rows() const;
    int RowCount() const { return Rows().size(); }
    void AddRow(const QString& raw, const QString& quantity);
    // Takes "raw=quantity" lines (a line without "=" is a raw value with no quantity).
    void SetRows(const QStringList& lines);
    char Table() const { return static_cast<char>(bbOkTag); }

    // Reading state (gauge) or editing state (buttons).
    void ShowProgress(bool reading);
    bool Reading() const;
    // Called by the owner's upload when it ends, whether it wrote the table or refused it.
    void UploadEnded(bool written);
    // The owner window's timer whose tick writes the table into the sensor, started by OK; without one
    // OK closes the dialog at once.
    TTimer* UploadTimer = nullptr;

    // A number in either decimal notation, with nothing but blanks around it and no control
    // characters: what a table's raw value, quantity and range may be.
    static bool IsNumberText(const QString& text);

    // The field of an end of the range (lbeMin, lbeMax): any number an axis limit may be; OK refuses a
    // text out of it with the field's box.
    static tTypedNumber RangeField(const QString& name);

    // A table holds at most this many points: its length travels as one signed byte.
    static constexpr int MaxTablePoints = 127;
    // A row "raw=quantity" split at its first "="; a row without "=" is a raw value alone.
    static std::pair<QString, QString> SplitRow(const QString& row);
    // Adds the point of a "GET n" answer "raw,quantity"; false (nothing added) for any other answer.
    bool AddReplyRow(const QString& reply);
    // What writing the table into the sensor would send, checked whole before anything goes out: the
    // message for the first fault (too many rows, a row that is no number, a raw value outside the
    // sensor's raw range or, where raw values are codes, no whole number, a limit that is no number,
    // limits not in order, a raw value repeated or, where they are an ADC's, not above the row before
    // it, a quantity outside the limits), naming its row; empty when all is well.
    QString CheckUpload() const;
    // The raw values of an ADC's table, both ends included, rising from row to row; when not set, any
    // number an axis limit may be (TfmLimits::kLargestLimit), in any order. With wholeCodes they are the
    // ADC's codes, whole numbers.
    void SetRawRange(double min, double max, bool wholeCodes = false);
    // The upload that the window's set timer (sender) starts: it acts only while that timer is enabled
    // and a dialog is open, and stops the timer and the raw poll. It writes the dialog's table into the
    // sensor through window. Nothing goes out, the erasing "CLEAR" least of all, until every text is
    // known to be a number: otherwise the error box, the raw poll resumes and the upload ends
    // unwritten. Then "CLEAR", the range as typed, written with the range's values, and
    // "POINT=<raw>,<value>" per row, the gauge advancing. Stops where the window or the dialog goes,
    // and at the first command the sensor does not take: the box says the sensor is not connected and
    // the upload ends unwritten, the dialog keeping the table.
    static void WriteToSensor(TfmCalibrate* dialog, TTimer* sender, TfmMeasureMDI* window, TTimer* rawPoll,
                              const std::function<void(double min, double max)>& written);
    // A command of a table's run sent through window for a caller that tells the person itself what a
    // failure means: no box shows the exchange. True when the sensor took it.
    static bool SendQuietly(TfmMeasureMDI* window, const QString& command, int replyLen);

    // Handlers of the controls and actions.
    void sbAddPointClick();
    void sbDropPointClick();
    void sbDropAllClick();
    void sbSaveClick();
    void sbLoadClick();
    void bbOkClick();
    void vleDataStringsChange();
    void UpdateButtons();

    // How long OK waits for the owner's upload to run at all (it ends within the upload's tick).
    static int UploadWaitMs;

    int bbOkTag = 'B';

    TValueListEditor* vleData = nullptr;
    QLineEdit* lbeCount = nullptr;
    QLineEdit* lbeCurrent = nullptr;
    QLineEdit* lbeMin = nullptr;
    QLineEdit* lbeMax = nullptr;
    QWidget* pnButtons = nullptr;
    QToolButton* sbAddPoint = nullptr;
    QToolButton* sbDropPoint = nullptr;
    QToolButton* sbDropAll = nullptr;
    QToolButton* sbLoad = nullptr;
    QToolButton* sbSave = nullptr;
    QPushButton* bbOk = nullptr;
    QPushButton* bbCancel = nullptr;
    QWidget* pnProgress = nullptr;
    QProgressBar* Gauge = nullptr;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    enum class Upload { Idle, Running, Written, Refused };
    Upload upload_ = Upload::Idle;
    double rawMin_ = -TfmLimits::kLargestLimit;
    double rawMax_ = TfmLimits::kLargestLimit;
    bool wholeCodes_ = false;
    // The raw values are an ADC's, set by SetRawRange: they rise from row to row.
    bool rising_ = false;
    // Set while SetRows lays its rows: the count is shown once, after them.
    bool settingRows_ = false;
};
