#pragma once
// A two-column list of key and value rows with titled columns, as the device information window
// shows them. Setting the value of a key that is not there appends a row.
//
// A key may be the program's own text (a quantity it names, with its units): the row shows it as an
// axis shows its caption (Tsp_Axis::ShownCaptionOf: the active language's text where the string table
// has it), again on every change of language, while Key, Value and SetValue keep it as written.
// Every other key shows as it was given.
#include <QList>
#include <QTableWidget>

class TValueListEditor : public QTableWidget {
    Q_OBJECT
public:
    explicit TValueListEditor(QWidget* parent = nullptr);

    void SetTitles(const QString& keyTitle, const QString& valueTitle);
    QString KeyTitle() const;
    QString ValueTitle() const;
    void SetValue(const QString& key, const QString& value);
    // The rows replaced by the "key=value" lines as SetValue would set them one after another (a key
    // met again, in any letter case, sets the value of its first row), in one pass however many.
    void SetLines(const QStringList& lines);
    // The rows replaced by one row per key, in order, each with an empty value; own[i] set makes key i
    // the program's own (shown in the active language).
    void SetKeys(const QStringList& keys, const QList<bool>& own = {});
    // The value of the first row with this key (any letter case), empty when there is none.
    QString Value(const QString& key) const;
    // The key of the row as it was given, whatever language it shows in.
    QString Key(int row) const;
    // Takes the look and behaviour of another list: column titles, grid, selection, sizing.
    void AssignOptions(const TValueListEditor& other);

protected:
    void changeEvent(QEvent* event) override;
};
