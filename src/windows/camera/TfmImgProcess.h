#pragma once
// "Фотография": the photo sheet of the processing window. It measures a still picture from a picture
// cell of the processing table with the figures of the camera window (no frames or times, no export,
// no clearing of a whole list); leaving it with OK selects the last row of each list, whose rows the
// processing window then writes into the table. Any other way out counts as Cancel. The coordinate
// frame, the tools and the colour stay from one picture to the next.
#include <QDialog>
#include <QImage>

#include "tPhotoSheet.h"

class QAction;
class QPushButton;
class QToolBar;
class QTreeWidget;
class tCameraImage;
class tFigureEditor;
class tFigureLayer;

class TfmImgProcess : public QDialog, public tPhotoSheet {
    Q_OBJECT
public:
    explicit TfmImgProcess(QWidget* owner);
    ~TfmImgProcess() override;

    // The picture to measure: the frame stays, every other figure and every row goes. A null picture
    // changes nothing.
    void SetImage(const QImage& bitmap) override;
    int ShowModal() override;
    tListRows Points() const override;
    tListRows Lines() const override;
    tListRows Angles() const override;
    tListRows Circles() const override;

    // OK: the last row of every list that has rows becomes its selected row.
    void btnOKClick();
    // Lays the figure layer over the picture, rescaling the figures with it.
    void pnViewResize();
    void acCopyToClipboardExecute();
    void acCopyToFileExecute();

    tFigureEditor* Figures = nullptr;
    // The sheet's own actions in Figures->alProcess, each named like its member.
    QAction* acCopyToClipboard = nullptr;
    QAction* acCopyToFile = nullptr;
    QToolBar* tbProcess = nullptr;
    QWidget* pnView = nullptr;
    tCameraImage* imImage = nullptr;
    tFigureLayer* pbObjects = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
