#pragma once
// A grid column: the field it shows (by name), its title, footers and cell events. Footers are plain
// texts the program writes; the grid never computes them.
#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <vector>

class TDBGridEh;
class TField;

enum TFooterValueType { fvtStaticText };

struct TColumnFooterEh {
    TFooterValueType ValueType = fvtStaticText;
    QString DisplayFormat;
    QString FieldName;  // the program's footer type: AVG, ERR_SQR, TEXT, ...
    QString Value;      // the shown text
};

struct TColumnTitleEh {
    QString Caption;
    QColor Color;      // background; invalid = the grid's
    QColor FontColor;  // invalid = the grid's
    bool TitleButton = false;
    Qt::Alignment Alignment = Qt::AlignCenter;
};

struct TColCellParamsEh {
    QFont Font;
    QColor Background;
    QString Text;
    bool ReadOnly = false;
};

class TColumnEh {
public:
    TColumnEh(TDBGridEh* grid, const QString& fieldName);

    TDBGridEh* Grid() const { return grid_; }
    TField* Field() const;  // nullptr when the table has no such field
    QString FieldName() const { return field_name_; }
    TColumnTitleEh& Title() { return title_; }
    const TColumnTitleEh& Title() const { return title_; }
    bool ReadOnly() const { return read_only_; }
    void SetReadOnly(bool on) { read_only_ = on; }
    bool Visible() const { return visible_; }
    void SetVisible(bool on);

    int FooterCount() const { return static_cast<int>(footers_.size()); }
    TColumnFooterEh& Footers(int index);  // grows the list as needed, as footer rows do
    TColumnFooterEh& AddFooter();

    std::function<void(TColumnEh* Sender, bool EditMode, TColCellParamsEh& Params)> OnGetCellParams;
    std::function<void(TColumnEh* Sender)> OnEditButtonClick;

private:
    TDBGridEh* grid_;
    QString field_name_;
    // Where the field of that name stood when last looked up (-1: not found).
    mutable int field_hint_ = -1;
    TColumnTitleEh title_;
    bool read_only_ = false, visible_ = true;
    std::vector<TColumnFooterEh> footers_;
};
