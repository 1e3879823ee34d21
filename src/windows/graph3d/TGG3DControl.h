#pragma once
// The property dialog of the 3D surface plot: a modeless tool window that shows the plot's settings,
// writes edits back into the plot and repaints it, and turns and shifts the picture with its arrow
// buttons and the numeric keypad. The plot creates it, sets Graph and shows it; the plot's own
// Refresh reloads it while it is visible.
// Built and tested as a class only, with the plot it edits: no window of the program opens it.
#include <QDialog>

#include "TColorDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TGG3DHelp;
class TGGraph3D;

class TGG3DControl : public QDialog {
    Q_OBJECT
public:
    explicit TGG3DControl(QWidget* owner);
    ~TGG3DControl() override;

    // Plot to dialog: every control takes the plot's value.
    void ControlUpdate();
    // Dialog to plot: every value goes into the plot, which is repainted. An index of the window that is
    // no index of the grid, or a limit to be fixed (ticked, or confirmed with Enter in its edit) that is
    // no number from -1e9 to 1e9, is refused first with the field's box, and nothing reaches the plot.
    void Refresh();
    // The check of the index window and of the limits to be fixed that Refresh makes: false, the box
    // shown, at the first field refused (its edit takes the focus; a tick the plot has not taken yet is
    // taken back). From and To are an index of the grid (a whole 0 .. points - 1; 0 without points),
    // Step a whole 1 .. points - 1 (1 without points); a limit any number within ±1000000000.
    bool LimitsAccepted();

    void TextColorClick();
    void BgColorClick();
    void ColorButtonClick();
    void Color2ButtonClick();
    void XLabelClick();
    void YLabelClick();
    void ZLabelClick();
    // Left-button clicks on the rotation arrows turn by 10 degrees, the right button by 1 degree.
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtnMouseDown(QToolButton* button, Qt::MouseButton mouseButton);
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn10Click();
    void BitBtn11Click();
    void BitBtn12Click();
    void ResetClick();
    void HideButtonClick();
    // The keypad keys of the plot (keys carrying Qt::KeypadModifier only); true when the key acted.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    TGGraph3D* Graph = nullptr;
    TGG3DHelp* Help = nullptr;
    bool Updating = false;

    QPushButton* TextColor = nullptr;
    QPushButton* BgColor = nullptr;
    QCheckBox* ShowData = nullptr;
    QCheckBox* ShowAxes = nullptr;
    QComboBox* TickCorner = nullptr;
    QCheckBox* FillBox = nullptr;
    QPushButton* ColorButton = nullptr;
    QPushButton* Color2Button = nullptr;
    QComboBox* ColorAxis = nullptr;
    QSpinBox* ColorRepeats = nullptr;
    QLabel* XLabel = nullptr;
    QLabel* YLabel = nullptr;
    QLabel* ZLabel = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QToolButton* BitBtn3 = nullptr;
    QToolButton* BitBtn4 = nullptr;
    QToolButton* BitBtn5 = nullptr;
    QToolButton* BitBtn6 = nullptr;
    QCheckBox* InvXBox = nullptr;
    QCheckBox* InvYBox = nullptr;
    QCheckBox* InvZBox = nullptr;
    QToolButton* BitBtn7 = nullptr;
    QToolButton* BitBtn8 = nullptr;
    QToolButton* BitBtn9 = nullptr;
    QToolButton* BitBtn10 = nullptr;
    QToolButton* BitBtn11 = nullptr;
    QToolButton* BitBtn12 = nullptr;
    QLineEdit* XF = nullptr;
    QLineEdit* XS = nullptr;
    QLineEdit* XT = nullptr;
    QLineEdit* YF = nullptr;
    QLineEdit* YS = nullptr;
    QLineEdit* YT = nullptr;
    QCheckBox* XMinC = nullptr;
    QCheckBox* XMaxC = nullptr;
    QCheckBox* YMinC = nullptr;
    QCheckBox* YMaxC = nullptr;
    QCheckBox* ZMinC = nullptr;
    QCheckBox* ZMaxC = nullptr;
    QLineEdit* XMin = nullptr;
    QLineEdit* XMax = nullptr;
    QLineEdit* YMin = nullptr;
    QLineEdit* YMax = nullptr;
    QLineEdit* ZMin = nullptr;
    QLineEdit* ZMax = nullptr;
    QSpinBox* SizeEdit1 = nullptr;
    QPushButton* RefreshButton = nullptr;
    QPushButton* Reset = nullptr;
    QPushButton* HideButton = nullptr;
    QCheckBox* CutPeriphery = nullptr;

    TColorDialog ColorDialog1{QStringLiteral("ColorDialog1")};
    TColorDialog ColorDialog2{QStringLiteral("ColorDialog2")};
    TColorDialog ColorDialogX{QStringLiteral("ColorDialogX")};
    TColorDialog ColorDialogY{QStringLiteral("ColorDialogY")};
    TColorDialog ColorDialogZ{QStringLiteral("ColorDialogZ")};
    TColorDialog ColorDialogBg{QStringLiteral("ColorDialogBg")};
    TColorDialog ColorDialogFont{QStringLiteral("ColorDialogFont")};

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void RotateBy(double angle, double x, double y, double z);
};
