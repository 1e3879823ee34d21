// The page "&Файл" of the camera window: opening videos and pictures, playing, stepping, the status
// panels and the coordinate frame over the picture.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "ActionList.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "LogFile.h"
#include "StringTable.h"
#include "TModMediaPlayer.h"
#include "TextFile.h"
#include "TfmCamera.h"
#include "TfmVideoFileInfo.h"
#include "TfmVideoStep.h"
#include "Timer.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tAxis.h"
#include "tFigureEditor.h"

namespace {

// Keeps the picture, the status panels, the progress bar and the playback marker in step with the
// player. OpenVideo wraps LoadVideo, which opens the player and then the reader; OpenAviReader
// fills FAviInfo, on which Spf, Fps and the step limits rest, so a first frame must be read before
// they are used. Play, pause and stop only command the player and set FMoveToAnnounce; its
// notification lands in MediaPlayer1Notify, which draws the frame and announces the marker once.
// While a video plays, tmTimer does the drawing instead. A still picture passes by the player and
// the reader and goes straight from the loader to Image1.
QString MinutesSeconds(double seconds) {
    // Rounded to whole milliseconds once, before the split, so the parts cannot disagree: 59.9996
    // s becomes 60000 ms and reads 01:00.000, not 00:60.000. A negative time counts as zero.
    const long long ms = std::llround(std::max(0.0, seconds) * 1000.0);
    return QStringLiteral("%1:%2.%3")
        .arg((ms / 60000) % 60, 2, 10, QLatin1Char('0'))
        .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

}  // namespace

bool TfmCamera::VideoOpen() const {
    return FPlayer && FPlayer->Opened();
}

int TfmCamera::Mode() const {
    return FPlayer ? FPlayer->GetMode() : mpNotReady;
}

int TfmCamera::Position() const {
    return FPlayer ? FPlayer->GetPosition() : 0;
}

// Zero with no video open, so the callers can compare and clamp against it without asking first.
int TfmCamera::Length() const {
    return VideoOpen() ? FPlayer->GetLength() : 0;
}

int TfmCamera::StepLength() const {
    return FPlayer ? FPlayer->Frames : 0;
}

double TfmCamera::Spf() const {
    // Rate / Scale is frames per second, so the inverse is the length of one frame: Rate 30000 and
    // Scale 1001 give about 0.0334 s. A zero Rate gives one second instead of a division by zero.
    return FAviInfo.Rate ? double(FAviInfo.Scale) / FAviInfo.Rate : 1.0;
}

int TfmCamera::Fps() const {
    // A video slower than half a frame per second counts as one frame per second.
    const int fps = FAviInfo.Scale ? RoundToInt(double(FAviInfo.Rate) / FAviInfo.Scale) : 0;
    // The floor also serves the callers that compute a timer interval as 1000 / Fps(), and it
    // catches the 0 that stands for a missing Scale.
    return std::max(1, fps);
}

// Fits the picture by its longer side first and falls back to the other side when that overflows.
// A 640 x 480 picture in 800 x 500 would be 600 high at full width, so the height becomes 500 and
// the width int(500 * 1.333) = 666. Small pictures are enlarged the same way. A picture without
// size gives an empty rectangle, which pnViewResize tests for.
QRect TfmCamera::PictureRect(const QSize& picture, const QSize& client) {
    const int pw = picture.width(), ph = picture.height();
    const int cw = client.width(), ch = client.height();
    int width = 0, height = 0;
    if (pw > 0 && ph > 0) {
        const double a = double(pw) / ph;
        if (pw > ph) {
            width = cw;
            height = int(cw / a);
            if (height > ch) {
                height = ch;
                width = int(ch * a);
            }
        } else {
            height = ch;
            width = int(ch * a);
            if (width > cw) {
                width = cw;
                height = int(cw / a);
            }
        }
    }
    return QRect(0, 0, width, height);
}

QString TfmCamera::CompactPath(const QString& path, int maxChars) {
    const QString native = QDir::toNativeSeparators(path);
    if (native.size() <= maxChars) return native;
    const QChar sep = QDir::separator();
    const QString ellipsis = QStringLiteral("...");
    const int slash = int(native.lastIndexOf(sep));
    const QString name = slash >= 0 ? native.mid(slash) : native;  // with its separator
    // The name is counted with its separator. At exactly maxChars - 3 there is no room for any
    // head, so the separator goes and the bare name stands whole; a longer name loses its
    // beginning.
    if (name.size() + ellipsis.size() >= maxChars) {
        // Not even the name fits whole: its end is kept.
        const QString bare = slash >= 0 ? native.mid(slash + 1) : native;
        return ellipsis + bare.right(maxChars - ellipsis.size());
    }
    // What the ellipsis and the name leave over goes to the start of the path. For 24 characters,
    // C:\Videos\Lessons\pendulum.avi has a 13-character name part, so 24 - 3 - 13 = 8 characters
    // of head remain: C:\Video...\pendulum.avi.
    const int head = maxChars - int(ellipsis.size()) - int(name.size());
    return native.left(head) + ellipsis + name;
}

// Captions whichever page is current, so the file page must be in front before the call; LoadVideo
// and acFileOpenExecute switch to it. ClearFileCaption looks its page up by widget and works from
// either page.
void TfmCamera::SetPageCaption(const QString& caption) {
    pcMain->setTabText(pcMain->currentIndex(), caption);
}

void TfmCamera::ClearFileCaption() {
    pcMain->setTabText(pcMain->indexOf(tsFile), ActiveStrOf(QStringLiteral("Файл")));
}

void TfmCamera::AddAxisIfNone() {
    // A new frame sits near the bottom left corner: its axes are 100 pixels long.
    Figures->AddFrameIfNone(50, PaintBox1->height() - 50);
}

void TfmCamera::ShowCurrentFrame() {
    // The reader is opened on the first frame asked for. This must come before the index is
    // limited, because opening is what fills FAviInfo.Length.
    if (!FAviReader) OpenAviReader();
    const int position = Position();
    uint32_t index = uint32_t(std::max(0, position));
    // The player may stand at Length itself, one past the last frame: position 200 of 200 shows
    // frame 199.
    if (index >= FAviInfo.Length && FAviInfo.Length > 0) index = FAviInfo.Length - 1;
    QImage frame;
    if (FAviReader->ReadFrame(index, &frame) != AVIERR_OK)
        throw Exception(LoadStr(6308));
    Image1->SetPicture(frame);
}

void TfmCamera::OpenAviReader() {
    // The reader stays local until every check has passed, so a failure frees it on the way out
    // and FAviReader never holds a file that cannot be shown.
    auto opened = std::make_unique<tAviReader>();
    tAviReader& reader = *opened;
    const HRESULT hr = reader.Open(FFileName);
    if (hr != AVIERR_OK) {
        // Each failure with a known code has its own message; any other code is put into the text
        // as a number.
        switch (hr) {
            case AVIERR_BADFORMAT:
                throw Exception(LoadStr(6309));
            case AVIERR_MEMORY:
                throw Exception(LoadStr(6310));
            case AVIERR_FILEREAD:
                throw Exception(LoadStr(6311));
            case AVIERR_FILEOPEN:
                throw Exception(LoadStr(6312));
            default:
                throw Exception(
                    LoadStr(6313).arg(qint32(hr)));
        }
    }
    FAviInfo = tAviFileInfo();
    FAviInfo = reader.Info();
    if (!reader.HasVideoStream()) throw Exception(LoadStr(6314));
    if (!reader.CanDecompress())
        throw Exception(LoadStr(6315));
    // Both the stated length and the reader's own count must be above zero, or there would be no
    // frame for ShowCurrentFrame to fall back on.
    if (FAviInfo.Length == 0 || reader.FrameCount() == 0)
        throw Exception(LoadStr(6316)
                            .arg(QDir::toNativeSeparators(FFileName)));
    FAviReader = std::move(opened);
}

// LoadVideo changes the player, FFileName and the reader one after another, and any of its steps
// may raise. This wrapper brings them back to the state of no file and raises again, so the
// message is left to the caller.
void TfmCamera::OpenVideo(const QString& fileName) {
    try {
        LoadVideo(fileName);
    } catch (...) {
        // A video that cannot be shown is not left open: no later step reads it again.
        FPlayer->Close();
        FPlayer->setEnabled(false);
        FFileName.clear();
        FAviReader.reset();
        ClearFileCaption();
        throw;
    }
}

void TfmCamera::LoadVideo(const QString& fileName) {
    textfile::CheckBounded(fileName, -1);  // a recording of any length, but a file
    pcMain->setCurrentWidget(tsFile);
    FPlayer->Close();
    FPlayer->setEnabled(false);
    FFileName = fileName;
    // ShowCurrentFrame opens a reader only when there is none; one kept from the previous video
    // would go on giving that video's frames under the new name.
    FAviReader.reset();
    FMoveToAnnounce = false;
    FPlayer->FileName = fileName;
    FPlayer->OnNotify = [this](TModMediaPlayer*) { Guard([this] { MediaPlayer1Notify(); }); };
    // Wait is on only for the opening and the rewind below; it is switched off again before any
    // playback command can be given.
    FPlayer->SetWait(true);
    FPlayer->SetTimeFormat(tfFrames);
    FPlayer->SetNotify(true);
    FPlayer->setEnabled(true);
    FPlayer->SetDeviceType(dtAutoSelect);
    FPlayer->Open();

    // Must come before the lines below: it opens the reader, which fills FAviInfo, and the length,
    // the frame rate, the timer interval and the layer's rectangle all derive from that or from
    // the picture shown.
    ShowCurrentFrame();
    PaintBox1->setGeometry(PictureRect(Image1->Picture().size(), Image1->size()));
    const int length = int(FAviInfo.Length);
    const int fps = Fps();
    LogLine(QStringLiteral("Len: %1 FPS: %2 Tracks: %3").arg(length).arg(fps).arg(FPlayer->GetTracks()));
    // The default step is one second of video: 200 frames at 25 frames per second step by 25. A
    // clip shorter than a second, say 10 frames at 25, steps by single frames.
    if (fps <= length) {
        FPlayer->SetPosition(0);
        FPlayer->Frames = fps;
    } else {
        FPlayer->Frames = 1;
    }
    FPlayer->SetWait(false);
    // The range ends at length, not at length - 1, because stepping forward can leave the player
    // at length.
    pbNavigate->setRange(0, length);
    pbNavigate->setValue(0);
    SetPageCaption(CompactPath(fileName));
    // One tick per frame, in whole milliseconds: 25 frames per second give 40 ms.
    tm->SetInterval(1000 / fps);
    tm->SetEnabled(true);
    AddAxisIfNone();
    UpdateActions();
}

bool TfmCamera::IsPictureFile(const QString& fileName) {
    // A device or a pipe is never handed to the loader: it could be read for ever or never answer.
    return QFileInfo(fileName).isFile() && QImageReader(fileName).canRead();
}

namespace {

// A picture's size as its header gives it. The loader tells it for most formats; a bitmap's is read
// from its information header (a core header's 16-bit or a later header's 32-bit width and height).
QSize HeaderSize(QImageReader& loader, const QString& fileName) {
    const QSize told = loader.size();
    if (told.isValid() || QImageReader::imageFormat(fileName) != "bmp") return told;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return told;
    // The first 26 bytes reach just to the end of a 32-bit height: 14 bytes of file header, the
    // information header's own size at 14, the width from 18 and the height from 22. A size of 12
    // marks the core header. A shorter file keeps the loader's invalid size.
    const QByteArray h = file.read(26);
    if (h.size() < 26) return told;
    const char* at = h.constData();
    if (qFromLittleEndian<quint32>(at + 14) == 12)
        return QSize(qFromLittleEndian<quint16>(at + 18), qFromLittleEndian<quint16>(at + 20));
    // Widened to 64 bits before the sign is dropped, since the lowest 32-bit value has no positive
    // counterpart in 32 bits; its 2147483648 is then cut to INT_MAX.
    const qint64 height = qFromLittleEndian<qint32>(at + 22);  // negative for a top-down bitmap
    return QSize(qFromLittleEndian<qint32>(at + 18), int(std::min<qint64>(std::abs(height), INT_MAX)));
}

// Why the loader refused a picture, in the program's words; size is the picture's size as its header
// gives it.
QString PictureRefusal(const QImageReader& loader, const QSize& size) {
    // The limit is in megabytes, and 0 means none. It is compared before the loader's own error so
    // that the message can name the size: with a limit of 256, a picture of 10000 x 8000 needs
    // 320000000 bytes against 268435456 and is reported as too large. The product is taken in 64
    // bits, as large sides would overflow an int.
    const qint64 limitMb = QImageReader::allocationLimit();
    // The loader holds every picture as 4 bytes a point, within its allocation limit.
    if (size.isValid() && limitMb > 0 && qint64(size.width()) * size.height() * 4 > limitMb * 1024 * 1024)
        return LoadStr(6317)
            .arg(size.width())
            .arg(size.height())
            .arg(limitMb);
    switch (loader.error()) {
        case QImageReader::FileNotFoundError:
            return LoadStr(6318);
        case QImageReader::DeviceError:
            return LoadStr(6319);
        case QImageReader::UnsupportedFormatError:
            return LoadStr(6320);
        default:
            return LoadStr(6321);
    }
}

}  // namespace

// Everything that can fail works on a local picture, so a refused file leaves Image1 and the
// figure layer as they were and resets only the caption. The player is not touched here;
// acFileOpenExecute closes it beforehand.
void TfmCamera::OpenPicture(const QString& fileName) {
    QImage picture;
    try {
        textfile::CheckBounded(fileName, kMaxPictureBytes);
        QImageReader loader(fileName);
        // Taken before the read, because PictureRefusal needs the size after the read has failed.
        const QSize size = HeaderSize(loader, fileName);
        if (!loader.read(&picture))
            throw Exception(LoadStr(6322)
                                .arg(QDir::toNativeSeparators(fileName), PictureRefusal(loader, size)));
    } catch (...) {
        ClearFileCaption();
        throw;
    }
    Image1->SetPicture(picture);
    PaintBox1->setGeometry(PictureRect(picture.size(), Image1->size()));
    SetPageCaption(CompactPath(fileName));
    AddAxisIfNone();
    UpdateActions();
}

void TfmCamera::MediaPlayer1Notify() {
    const int mode = Mode();
    // Only a standing player is handled here; while it plays, tmTimer draws the frames.
    if (mode == mpStopped || mode == mpPaused) {
        ShowCurrentFrame();
        PaintBox1->update();
        // Run before the announcement: it sets LineMarker0 to the final position, which is what
        // the other windows should be told.
        tmTimer();
        // The flag is cleared as it is read, so one command of the person's gives one announcement
        // however many notifications follow.
        if (std::exchange(FMoveToAnnounce, false)) NotifyMarkerMoved(LineMarker0);
        LogLine(QStringLiteral("Pos:%1 EP:%2 Len:%3").arg(Position()).arg(FPlayer->PlayEnd()).arg(Length()));
    }
    const TMPNotifyValues value = FPlayer->NotifyValue;
    // Notification is requested again after every result except a failure.
    switch (value) {
        case nvAborted:
            FPlayer->SetNotify(true);
            LogLine(QStringLiteral("MP Aborted: Error #%1 ErrMsg: %2")
                        .arg(FPlayer->Error)
                        .arg(FPlayer->GetErrorMessage()));
            break;
        case nvSuperseded:
            LogLine(QStringLiteral("MP Supedseded: Error #%1 ErrMsg: %2 Mode: %3")
                        .arg(FPlayer->Error)
                        .arg(FPlayer->GetErrorMessage())
                        .arg(mode));
            // The mode is asked for afresh, since the value read at the top is older than the
            // drawing and the marker move above.
            if (Mode() == mpPlaying) FPlayer->Resume();
            FPlayer->SetNotify(true);
            break;
        case nvSuccessful:
            FPlayer->SetNotify(true);
            break;
        case nvFailure:
            break;
    }
    LogLine(QStringLiteral("MP: Notify Value%1 MP TF:%2")
                .arg(int(value))
                .arg(VideoOpen() ? int(FPlayer->GetTM()) : 0));
    UpdateActions();
}

// Refreshes everything that depends on the position. It runs on the timer and also directly from
// MediaPlayer1Notify, so the last position is shown even between ticks.
void TfmCamera::tmTimer() {
    if (Recording() || !VideoOpen()) {
        stbPanels[1]->clear();
        stbPanels[2]->clear();
    } else {
        const int position = Position(), length = Length();
        const double spf = Spf();
        // At 25 frames per second, position 50 of 200 reads 00:02.000 / 00:08.000 here and 50 /
        // 200 in the next panel.
        stbPanels[1]->setText(MinutesSeconds(position * spf) + QStringLiteral(" / ") +
                              MinutesSeconds(length * spf));
        stbPanels[2]->setText(QStringLiteral("%1 / %2").arg(position).arg(length));
        // The player draws nowhere: while it plays, the frame at its position is read here.
        if (Mode() == mpPlaying) {
            ShowCurrentFrame();
            Image1->update();
        }
        // QProgressBar ignores a value outside its range and would stay where it was, hence the
        // clamp.
        pbNavigate->setValue(std::clamp(Position(), pbNavigate->minimum(), pbNavigate->maximum()));
        // Moved without an announcement; otherwise each tick would post an event to the other
        // windows.
        MoveLineMarker(false);
    }
    LayoutStatusBar();
}

void TfmCamera::pnViewResize() {
    Image1->setGeometry(pnView->rect());
    const QRect next = PictureRect(Image1->Picture().size(), Image1->size());
    const QRect current = PaintBox1->geometry();
    // The figures are rescaled from the old rectangle to the new one, so the old geometry has to
    // be read before the layer is resized.
    Figures->Rescale(current, next);
    // With no picture the rectangle is empty and is not applied: the layer keeps its last size,
    // and a later resize still has a real rectangle to scale from.
    if (!next.isEmpty()) {
        PaintBox1->setGeometry(next);
        if (FPlayer) FPlayer->SetDisplayRect(next);
    }
}

void TfmCamera::acFileOpenExecute() {
    QString name;
    if (!OpenFileDialog(
            name, QStringLiteral("Открыть"),
            QStringLiteral("Видеофайлы (*.avi);;Графические файлы (*.BMP *.JPG);;Все файлы (*.*)")))
        return;
    // Closing goes through the action, whose handler asks what to do with the figures of the old
    // file before the new one is opened. A cancelled dialog has already returned and leaves the
    // old file as it is.
    alControl->Execute(acFileClose);
    pcMain->setCurrentWidget(tsFile);
    FPlayer->Close();
    FPlayer->setEnabled(false);
    // A file the picture loader does not know is opened as a video; a picture it knows and cannot
    // load is refused with the reason.
    if (IsPictureFile(name))
        OpenPicture(name);
    else
        OpenVideo(name);
}

void TfmCamera::acFileCloseExecute() {
    alControl->Execute(acVideoStop);
    // Both timers stop before the name and the reader are cleared; a tick during playback would
    // call ShowCurrentFrame, which would try to open a reader without a file name.
    tm->SetEnabled(false);
    tmPlayBack->SetEnabled(false);
    Figures->ChooseTool(tFigureEditor::ToolSelect);
    Figures->acActionsPin->setChecked(false);
    Figures->acActionsHide->setChecked(false);
    FFileName.clear();
    FAviReader.reset();
    Image1->SetPicture(QImage());
    // "Нет" drops the axes and the scale segment the user laid: the box closed without an answer keeps
    // them, as its default "Да" does.
    const bool keep = MessageBox(LoadStr(6323),
                                 LoadStr(20003),
                                 MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE | MB_CLOSE_IS_DEFAULT) == IDYES;
    Figures->ClearFigures(keep);
    stbPanels[2]->clear();
    stbPanels[1]->clear();
    ClearFileCaption();
    pbNavigate->setValue(0);
    LayoutStatusBar();
    // Detached before the close, so that a notification it causes cannot reach MediaPlayer1Notify
    // and ask for a frame of the file just dropped.
    FPlayer->OnNotify = nullptr;
    FPlayer->Close();
    // What the stop above asked for was the program's, not a move of the person's.
    FMoveToAnnounce = false;
    PaintBox1->update();
    UpdateActions();
}

void TfmCamera::acVideoPlayExecute() {
    const int mode = Mode();
    if (mode != mpStopped && mode != mpPaused) return;
    const int position = Position(), length = Length();
    // Only a player standing at the very end starts over: from 200 of 200 it plays from 0, from
    // 120 it goes on at 120.
    FPlayer->SetFrom(position == length ? 0 : position);
    FPlayer->SetTo(length - 1);
    FPlayer->Play();
    FMoveToAnnounce = true;
}

// Works as a toggle: a paused video resumes, a playing one pauses, and in other modes nothing
// happens. After a resume the announcement comes when the video next stands.
void TfmCamera::acVideoPauseExecute() {
    const int mode = Mode();
    if (mode == mpPaused) {
        FPlayer->Resume();
        FMoveToAnnounce = true;
    } else if (mode == mpPlaying) {
        FPlayer->PauseOnly();
        FMoveToAnnounce = true;
        ShowCurrentFrame();
    }
}

void TfmCamera::acVideoStopExecute() {
    const int mode = Mode();
    // A player already standing is left alone, so FMoveToAnnounce is not set for a stop that
    // changes nothing.
    if (mode != mpPlaying && mode != mpPaused) return;
    FPlayer->Stop();
    FMoveToAnnounce = true;
}

void TfmCamera::acVideoStepExecute() {
    const int step = StepLength();
    // A step past the end lands on Length: from 190 with a step of 25 in 200 frames the player
    // goes to 200.
    if (Position() + step > Length())
        FPlayer->SetPosition(Length());
    else
        FPlayer->Step();
    // A step announces the marker itself at once instead of waiting for the notification through
    // FMoveToAnnounce.
    MoveLineMarker(true);
    UpdateActions();
}

void TfmCamera::acVideoBackExecute() {
    const int step = StepLength();
    if (Position() - step < 0)
        FPlayer->SetPosition(0);
    else
        FPlayer->Back();
    MoveLineMarker(true);
    UpdateActions();
}

void TfmCamera::acVideoPlayStepExecute() {
    const int position = Position(), length = Length(), step = StepLength();
    FPlayer->SetFrom(position);
    // Plays one step and stops: from 100 with a step of 25 to 125, from 190 in 200 frames only to
    // 200.
    FPlayer->SetTo(position + step > length ? length : position + step);
    FPlayer->Play();
    FMoveToAnnounce = true;
}

// Backward play is done by a timer: Tag holds the target frame and tmPlayBackTimer moves one frame
// back per tick. From position 60 with a step of 25 the target is 35, reached at 25 frames per
// second in 25 ticks of 40 ms.
void TfmCamera::acVideoPlayStepBackExecute() {
    tmPlayBack->Tag = std::max(0, Position() - StepLength());
    tmPlayBack->SetInterval(1000 / Fps());
    tmPlayBack->SetEnabled(true);
}

void TfmCamera::tmPlayBackTimer() {
    const int position = Position();
    // The tick that finds the target reached moves nothing and only switches the timer off.
    if (tmPlayBack->Tag < position)
        FPlayer->SetPosition(position - 1);
    else
        tmPlayBack->SetEnabled(false);
    MoveLineMarker(true);
    UpdateActions();
}

void TfmCamera::acVideoStepSizeExecute() {
    TfmVideoStep dialog(this, int(FAviInfo.Length), Fps());
    dialog.rbFrames->setChecked(true);
    dialog.SetFrames(StepLength());
    // The dialog starts from the present step in both units: 25 frames of 0.04 s show as 1.000.
    // The player's step changes only when the dialog is accepted.
    dialog.edTime->setText(FormatFloat(QStringLiteral("0.000"), StepLength() * Spf()));
    if (dialog.exec() == QDialog::Accepted) FPlayer->Frames = dialog.Frames();
}

void TfmCamera::acProcessInfoExecute() {
    TfmVideoFileInfo dialog(this, FAviInfo, FFileName);
    dialog.exec();
}

QJsonObject TfmCamera::State() const {
    QJsonArray cameras;
    for (int i = 0; i < cbCamera->count(); ++i) cameras.append(cbCamera->itemText(i));
    QJsonArray figures;
    // Holds the axes' origin and scale length, or stays empty while there are no axes.
    if (const tAxis* frame = Figures->Frame())
        figures.append(QJsonArray{frame->Origin.X, frame->Origin.Y, frame->ScaleLength});
    QJsonObject lists;
    for (QTreeWidget* list : {Figures->lvPoints, Figures->lvLines, Figures->lvAngles, Figures->lvCircle}) {
        QJsonArray rows;
        // The first line ListLines gives is left out. Each list is stored under its widget's
        // object name, so the names must differ or a later list would replace an earlier one.
        for (const QString& line : tFigureEditor::ListLines(list).mid(1)) rows.append(line);
        lists.insert(list->objectName(), rows);
    }
    return QJsonObject{
        {QStringLiteral("cameras"), cameras},
        {QStringLiteral("camera"), cbCamera->currentIndex()},
        {QStringLiteral("page"), pcMain->tabText(pcMain->currentIndex())},
        {QStringLiteral("recording"), Recording()},
        {QStringLiteral("file"), FFileName},
        {QStringLiteral("open"), VideoOpen()},
        {QStringLiteral("mode"), Mode()},
        {QStringLiteral("position"), Position()},
        {QStringLiteral("length"), Length()},
        {QStringLiteral("step"), StepLength()},
        {QStringLiteral("picture"), QJsonArray{Image1->Picture().width(), Image1->Picture().height()}},
        {QStringLiteral("status"), QJsonArray{PanelText(1), PanelText(2)}},
        {QStringLiteral("figures"), figures},
        {QStringLiteral("lists"), lists},
        {QStringLiteral("layer"),
         QJsonArray{PaintBox1->x(), PaintBox1->y(), PaintBox1->width(), PaintBox1->height()}},
        {QStringLiteral("marker"), LineMarker0->Position()},
        {QStringLiteral("staticMarker"), StaticMarker0->Position()}};
}
