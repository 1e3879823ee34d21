#pragma once
// "Устройство видеозахвата": the camera window. The page "&Камера" shows the live picture of the
// chosen camera and records it into an AVI file (a frame every 100 ms through the AVI writer) or saves
// a snapshot; the page "&Файл" opens a recorded video or a still picture and moves through a video
// frame by frame or by a chosen step. Frames of a video are read from the file itself, so a paused
// frame is an ordinary picture; the media player keeps position, mode and timing.
#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "TfmMDI.h"
#include "tAviReader.h"
#include "tCameraFrameSource.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QTabWidget;
class QToolBar;
class QAction;
class TActionList;
class TTimer;
class TdxCaptureManager;
class TModMediaPlayer;
class TfmVideoCompress;
struct tAviWriter;
class tCameraImage;
class tFigureEditor;
class tGraphicObject;
class tFigureLayer;
class Tsp_LineMarker;
class TIniFile;
class QTreeWidget;

class TfmCamera : public TfmMDI, public tCameraFrameSource, public tCompressorSettingsHost {
    Q_OBJECT
public:
    explicit TfmCamera(QWidget* owner);
    ~TfmCamera() override;

    void ReleaseResources() override;
    // The camera's own operations, called by the main window's hub and the scenario writer.
    virtual void SyncStaticMarker(Tsp_LineMarker* source);
    virtual void SyncLineMarker(Tsp_LineMarker* source);
    virtual void AddToProcess();
    virtual void WriteDescriptor(TIniFile* ini, const QString& section);
    void GetFrame(QImage* bitmap) override;
    // Announces the playback marker to the other windows (tag -1).
    void NotifyMarkerMoved(Tsp_LineMarker* marker);
    // Copies the live frame into target every 100 ms until stopped.
    void StartPhotoGrab(QLabel* target);
    void StopPhotoGrab();
    void GrabPhoto();
    void ShowCompressorSettings(const QString& compressorName) override;
    void FitPreview();
    void LayoutStatusBar();

    // Playback. A file that fails to open leaves the page "&Файл" captioned as with no file. Only a
    // regular file is opened, a picture of at most kMaxPictureBytes.
    void OpenVideo(const QString& fileName);
    void OpenPicture(const QString& fileName);
    // Whether the picture loader takes the file for a picture of a format it reads (from its header);
    // a file that is no regular file is none.
    static bool IsPictureFile(const QString& fileName);
    static constexpr qint64 kMaxPictureBytes = 256 << 20;
    void ShowCurrentFrame();
    void OpenAviReader();
    static QRect PictureRect(const QSize& picture, const QSize& client);
    void MediaPlayer1Notify();
    void tmTimer();
    void pnViewResize();

    // Handlers of the controls and actions.
    void cbCameraChange();
    void tsCameraResize() { FitPreview(); }
    void FormActivate();
    void tmResizeTimer();
    void tmWineTimerTimer();
    void tmPlayBackTimer();

    // The action of that name of alCamera or alControl (tests); an unknown name throws.
    QAction* Action(const QString& name) const;
    // Presses the action of that name as its button does, a checkable one's mark changed first (tests);
    // true when its handler ran.
    bool Execute(const QString& name);
    // The window's step length in frames (the player's Frames).
    int StepLength() const;
    // What the window shows, for the scripted run's state.
    Q_INVOKABLE QJsonObject State() const;
    QString PanelText(int panel) const;
    bool Recording() const;
    // The compacted path of the page caption: at most 24 characters, the middle left out.
    static QString CompactPath(const QString& path, int maxChars = 24);

    // Fields shared by the window's parts.
    TdxCaptureManager* FCaptureManager = nullptr;
    tAviFileInfo FAviInfo;
    // The shown video, opened and indexed once; its frames are read through it.
    std::unique_ptr<tAviReader> FAviReader;
    tAviWriter* FAviWriter = nullptr;
    QString FFileName;
    // The figures over the picture, their tools and lists.
    tFigureEditor* Figures = nullptr;
    bool FConstructing = false;
    QPointer<QLabel> FPhotoTarget;
    TModMediaPlayer* FPlayer = nullptr;
    TfmVideoCompress* FVideoCompress = nullptr;
    QString FRecordFileName;  // the file of the recording in progress
    // The person played, paused or stopped the video: the player's next notification that it stands
    // (stopped or paused) announces the marker to the other windows. A video the program opens (a
    // recording stopped, a file opened) stands at frame 0 unannounced, and the sensor windows' markers
    // stay where they are.
    bool FMoveToAnnounce = false;

    QComboBox* cbCamera = nullptr;
    QTabWidget* pcMain = nullptr;
    QWidget* tsCamera = nullptr;
    QWidget* scbCamera = nullptr;
    QWidget* pnCamera = nullptr;
    QWidget* tsFile = nullptr;
    QWidget* pnFile = nullptr;
    QWidget* pnView = nullptr;
    tCameraImage* Image1 = nullptr;
    tFigureLayer* PaintBox1 = nullptr;
    QWidget* pnProcess = nullptr;
    QToolBar* tbProcess = nullptr;
    // The playback position in seconds from the first frame, and the last static marker received.
    Tsp_LineMarker* LineMarker0 = nullptr;
    Tsp_LineMarker* StaticMarker0 = nullptr;
    QWidget* pnMedia = nullptr;
    QWidget* pnControl = nullptr;
    QProgressBar* pbNavigate = nullptr;
    QToolBar* tbViewControl = nullptr;
    QWidget* stbCamera = nullptr;
    QLabel* stbPanels[3] = {};
    TActionList* alCamera = nullptr;
    TActionList* alControl = nullptr;
    // The actions of alCamera, alControl and (the window's own figure actions) Figures->alProcess,
    // each named like its member.
    QAction* acViewStart = nullptr;
    QAction* acViewStop = nullptr;
    QAction* acViewRecord = nullptr;
    QAction* acViewSave = nullptr;
    QAction* acViewSync = nullptr;
    QAction* acViewSetup = nullptr;
    QAction* acViewCompress = nullptr;
    QAction* acViewDisplay = nullptr;
    QAction* acViewSource = nullptr;
    QAction* acVideoFileParam = nullptr;
    QAction* acFileOpen = nullptr;
    QAction* acFileClose = nullptr;
    QAction* acVideoPlay = nullptr;
    QAction* acVideoPause = nullptr;
    QAction* acVideoPlayStepBack = nullptr;
    QAction* acVideoPlayStep = nullptr;
    QAction* acVideoStop = nullptr;
    QAction* acVideoBack = nullptr;
    QAction* acVideoStep = nullptr;
    QAction* acAddProcessSheet = nullptr;
    QAction* acDropProcessSheet = nullptr;
    QAction* acVideoStepSize = nullptr;
    QAction* acProcessInfo = nullptr;
    QAction* acActionClear = nullptr;
    QAction* acActionsExport = nullptr;
    QAction* acActionProcess = nullptr;
    TTimer* tm = nullptr;
    TTimer* tmUpdate = nullptr;
    TTimer* tmGrabFrame = nullptr;
    TTimer* tmPlayBack = nullptr;
    TTimer* tmResize = nullptr;
    TTimer* tmWineTimer = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void BuildActions();
    void BuildFigureTools();
    void StampFigure(tGraphicObject* figure);
    // LineMarker0 to the position's time, announced.
    void MoveLineMarker(bool announce);
    void acActionsExportExecute();
    void acProcessUpdate();
    void Construct();
    void UpdateActions();

    void acViewRecordExecute();
    void StartRecording();
    // Ends the recording; the file takes the old one's place and opens on the file page. Where it
    // cannot, the box's text saying why (the old file stays as it was), else empty.
    QString StopRecording();
    void acViewSaveExecute();
    void acViewSetupExecute();
    void acViewSourceExecute();
    void acViewCompressExecute();

    void acFileOpenExecute();
    void acFileCloseExecute();
    void acVideoPlayExecute();
    void acVideoPauseExecute();
    void acVideoStopExecute();
    void acVideoStepExecute();
    void acVideoBackExecute();
    void acVideoPlayStepExecute();
    void acVideoPlayStepBackExecute();
    void acVideoStepSizeExecute();
    void acProcessInfoExecute();

    bool VideoOpen() const;
    int Mode() const;
    int Position() const;
    int Length() const;
    // Seconds per frame and the rounded frame rate (at least 1) of the open video.
    double Spf() const;
    int Fps() const;
    void AddAxisIfNone();
    void SetPageCaption(const QString& caption);
    // The caption of the page "&Файл" with no file open.
    void ClearFileCaption();
    // OpenVideo's steps; what fails raises.
    void LoadVideo(const QString& fileName);
    // Runs a handler, showing what it raises as the program's error box.
    void Guard(const std::function<void()>& f);
};

// The picture of the page "&Файл": stretched proportionally, anchored at the top left.
class tCameraImage : public QWidget {
    Q_OBJECT
public:
    explicit tCameraImage(QWidget* parent);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
