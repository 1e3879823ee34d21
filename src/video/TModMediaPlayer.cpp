/*
 * A media player in the style of the MCI device, with its own row of buttons, for AVI files.
 * Playing here is arithmetic on a clock: StartPlay notes the start time and range, and
 * ProgressPlay derives the current frame from the time elapsed, on each timer tick and whenever
 * position or mode is asked for. Wait, notify, from and to are settings for one command, used up
 * by the command that takes them. Positions are kept in frames and converted at the public edge;
 * outcomes are left in Error and announced through PostNotify.
 */
#include "TModMediaPlayer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "StringTable.h"
#include "tAviReader.h"

namespace {

// Indexed by TMPBtnType, so the order must follow that enumeration.
const char* const kButtonCaptions[9] = {"▶", "❚❚", "■", "⏭", "⏮", "→", "←", "●", "⏏"};

// Milliseconds since the first call; only differences between two readings have a meaning.
qint64 SteadyMs() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

}  // namespace

TModMediaPlayer::TModMediaPlayer(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("MediaPlayer"));
    resize(240, 30);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int b = btPlay; b <= btEject; ++b) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(kButtonCaptions[b]));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QToolButton::clicked, this, [this, b] { ButtonClick(TMPBtnType(b)); });
        row->addWidget(button);
        buttons_[b] = button;
    }
    playTimer_ = new QTimer(this);
    // The tick only decides how soon the end is noticed. The position comes from the clock, so
    // late ticks lose no frames.
    playTimer_->setInterval(10);
    connect(playTimer_, &QTimer::timeout, this, [this] { ProgressPlay(); });
    // StartPlay and ProgressPlay both read the time through this member; a replacement must count
    // in milliseconds too.
    Clock = SteadyMs;
    UpdateButtons();
}

TModMediaPlayer::~TModMediaPlayer() {
    if (Opened()) {
        SetWait(true);
        // Keeps Close from posting a notice of its own while the object is going away.
        SetNotify(false);
        Close();
    }
}

// Bit b of the set stands for button b.
void TModMediaPlayer::SetVisibleButtons(TButtonSet buttons) {
    const TButtonSet visible = buttons & kAllButtons;
    for (int b = btPlay; b <= btEject; ++b) buttons_[b]->setVisible(visible & (1u << b));
}

// Works out wait and notify for one command. Unless set explicitly, play commands do not wait but
// notify, and the others wait but do not notify. Both settings are then cleared: after
// SetWait(true) one Play waits, and the next one does not.
TModMediaPlayer::CommandFlags TModMediaPlayer::TakeFlags(bool playKind) {
    CommandFlags f;
    if (playKind) {
        f.wait = waitSet_ && wait_;
        f.notify = !notifySet_ || notify_;
    } else {
        f.wait = !waitSet_ || wait_;
        f.notify = notifySet_ && notify_;
    }
    waitSet_ = notifySet_ = false;
    return f;
}

void TModMediaPlayer::CheckIfOpen() const {
    if (!Opened()) throw EMCIDeviceError(LoadStr(6325));
}

// Delivers the outcome from the event loop, after the running command has returned. NotifyValue is
// written at delivery, so two notices in the queue each show their own value to OnNotify.
void TModMediaPlayer::PostNotify(TMPNotifyValues value) {
    QPointer<TModMediaPlayer> self(this);
    QTimer::singleShot(0, this, [self, value] {
        if (!self) return;
        self->NotifyValue = value;
        if (self->AutoEnable && self->mode_ != mpPlaying) self->UpdateButtons();
        if (self->OnNotify) self->OnNotify(self);
    });
}

// Ends a running or paused play but leaves mode_ for the caller to set. ProgressPlay goes first:
// it brings position_ up to date, and if the play had already reached its end it posts
// nvSuccessful and clears playNotify_, so pendingOutcome is not posted as well.
void TModMediaPlayer::EndPlay(TMPNotifyValues pendingOutcome) {
    if (mode_ != mpPlaying && mode_ != mpPaused) return;
    ProgressPlay();
    playTimer_->stop();
    if (playNotify_) {
        playNotify_ = false;
        PostNotify(pendingOutcome);
    }
}

void TModMediaPlayer::Open() {
    if (Opened()) Close();
    const CommandFlags flags = TakeFlags(false);
    fromSet_ = toSet_ = false;
    if (DeviceType != dtAutoSelect && DeviceType != dtAVIVideo) {
        Error = MCIERR_INVALID_DEVICE_NAME;
        throw EMCIDeviceError(GetErrorMessage());
    }
    // Held locally until all checks have passed, so a failed open leaves the player closed.
    auto reader = std::make_unique<tAviReader>();
    const HRESULT hr = reader->Open(FileName);
    if (hr != AVIERR_OK || !reader->HasVideoStream() || !reader->CanDecompress()) {
        Error = !QFileInfo::exists(FileName) ? MCIERR_FILE_NOT_FOUND : MCIERR_INVALID_FILE;
        throw EMCIDeviceError(GetErrorMessage());
    }
    Error = 0;
    const tAviFileInfo& info = reader->Info();
    reader_ = std::move(reader);
    rate_ = info.Rate;
    scale_ = info.Scale;
    // Positions are int, so a larger 32-bit length is cut to the largest int.
    length_ = int(std::min<uint32_t>(info.Length, uint32_t(INT32_MAX)));
    position_ = 0;
    mode_ = mpStopped;
    timeFormat_ = tfFrames;  // the video device counts in frames until told otherwise
    // Step and Back move by a tenth of the film: 25 frames for 250. The time format must already
    // be frames here, since GetLength converts to it.
    Frames = GetLength() / 10;
    CanPlay = true;
    CanRecord = false;
    CanEject = false;
    HasVideo = true;
    DisplayWidth = int(info.Width);
    DisplayHeight = int(info.Height);
    displayRect_ = QRect(0, 0, DisplayWidth, DisplayHeight);
    if (display_) SetDisplay(display_);
    if (flags.notify) PostNotify(nvSuccessful);
    UpdateButtons();
}

void TModMediaPlayer::Close() {
    if (!Opened()) return;
    const CommandFlags flags = TakeFlags(false);
    EndPlay(nvAborted);
    reader_.reset();
    mode_ = mpNotReady;
    position_ = length_ = 0;
    rate_ = scale_ = 0;
    Error = 0;
    if (flags.notify) PostNotify(nvSuccessful);
    UpdateButtons();
}

// One frame lasts scale / rate seconds. At rate 30000 and scale 1001, frame 30 becomes 1001 ms.
// The added 0.5 rounds to the nearest; a zero rate returns the frames unchanged instead of
// dividing by it.
int TModMediaPlayer::ToFormat(int frames) const {
    if (timeFormat_ != tfMilliseconds || rate_ == 0) return frames;
    return int(double(frames) * scale_ * 1000.0 / rate_ + 0.5);
}

// The reverse of ToFormat: at 25 frames a second, 410 ms is 10.25 and becomes frame 10.
int TModMediaPlayer::FromFormat(int value) const {
    if (timeFormat_ != tfMilliseconds || scale_ == 0) return value;
    return int(double(value) * rate_ / (scale_ * 1000.0) + 0.5);
}

// Common start for Play and Resume, in frames. The range is forced into the film, and an end
// before the start becomes the start, which gives an empty play. A play still under way is told it
// was superseded.
void TModMediaPlayer::StartPlay(int from, int to, CommandFlags flags) {
    EndPlay(nvSuperseded);
    playFrom_ = std::clamp(from, 0, length_);
    playTo_ = std::clamp(to, playFrom_, length_);
    position_ = playFrom_;
    playStart_ = Clock();
    mode_ = mpPlaying;
    playNotify_ = flags.notify;
    Error = 0;
    // No real time passes: the position jumps to the end within this call, and the timer is not
    // started.
    if (flags.wait) {
        // Waiting means the play has ended when the command returns.
        position_ = playTo_;
        mode_ = mpStopped;
        if (playNotify_) {
            playNotify_ = false;
            PostNotify(nvSuccessful);
        }
    } else {
        playTimer_->start();
    }
    UpdateButtons();
}

// Brings position_ up to now, and finishes the play when its end is reached. Counting from
// playStart_ rather than adding per tick avoids drift: a play from frame 100 at 25 frames a second
// stands at 125 after 1000 ms.
void TModMediaPlayer::ProgressPlay() {
    if (mode_ != mpPlaying) return;
    const double fps = scale_ ? double(rate_) / scale_ : 0.0;
    const qint64 elapsed = std::max<qint64>(0, Clock() - playStart_);
    const qint64 frames = qint64(double(elapsed) * fps / 1000.0);
    position_ = int(std::min<qint64>(playFrom_ + frames, playTo_));
    if (position_ < playTo_) return;
    playTimer_->stop();
    mode_ = mpStopped;
    if (playNotify_) {
        playNotify_ = false;
        PostNotify(nvSuccessful);
    }
    UpdateButtons();
}

void TModMediaPlayer::Play() {
    CheckIfOpen();
    const CommandFlags flags = TakeFlags(true);
    const bool fromSet = fromSet_, toSet = toSet_;
    fromSet_ = toSet_ = false;
    // Without a from setting the play goes on from the current frame, so position_ must be fresh.
    ProgressPlay();
    // from_ and to_ are converted only now, in the time format in force at this call.
    int from = fromSet ? FromFormat(from_) : position_;
    // Rewinds only when neither limit was given; an explicit range is taken as it is.
    if (AutoRewind && !fromSet && !toSet && position_ == length_) from = 0;
    const int to = toSet ? FromFormat(to_) : length_;
    StartPlay(from, to, flags);
}

// Reports through Error without raising, yet still uses up the settings so that they do not reach
// the next command.
void TModMediaPlayer::StartRecording() {
    CheckIfOpen();
    TakeFlags(true);
    fromSet_ = toSet_ = false;
    Error = MCIERR_UNSUPPORTED_FUNCTION;
}

// The position stays where the play had come to.
void TModMediaPlayer::Stop() {
    CheckIfOpen();
    const CommandFlags flags = TakeFlags(false);
    EndPlay(nvAborted);
    mode_ = mpStopped;
    Error = 0;
    if (flags.notify) PostNotify(nvSuccessful);
    UpdateButtons();
}

void TModMediaPlayer::Pause() {
    CheckIfOpen();
    // GetMode first finishes a play whose time is up, so in that case nothing is paused or
    // resumed.
    const TMPModes mode = GetMode();
    if (mode == mpPlaying)
        PauseOnly();
    else if (mode == mpPaused)
        Resume();
}

void TModMediaPlayer::PauseOnly() {
    CheckIfOpen();
    const CommandFlags flags = TakeFlags(false);
    ProgressPlay();
    if (mode_ == mpPlaying) {
        playTimer_->stop();
        // The play's notice is given at the pause; Resume starts a new play with its own notice.
        if (playNotify_) {
            playNotify_ = false;
            PostNotify(nvSuperseded);
        }
        mode_ = mpPaused;
    }
    Error = 0;
    if (flags.notify) PostNotify(nvSuccessful);
    UpdateButtons();
}

void TModMediaPlayer::Resume() {
    CheckIfOpen();
    if (mode_ != mpPaused) {
        // Nothing to resume: play instead, with the settings made for this command.
        Error = MCIERR_NONAPPLICABLE_FUNCTION;
        Play();
        return;
    }
    const CommandFlags flags = TakeFlags(true);
    // playTo_ still holds the end of the paused play, so the rest of the original range is played.
    StartPlay(position_, playTo_, flags);
}

void TModMediaPlayer::Step() {
    CheckIfOpen();
    const CommandFlags flags = TakeFlags(false);
    if (!HasVideo) return;
    EndPlay(nvAborted);
    // EndPlay left the mode alone. A running play becomes stopped, while a paused one stays
    // paused.
    if (mode_ == mpPlaying) mode_ = mpStopped;
    // From the end the step counts from frame 0, so it lands on Frames, not on the first frame.
    if (AutoRewind && position_ == length_) position_ = 0;
    // Added in 64 bits so that a large Frames cannot overflow before the clamp.
    position_ = int(std::clamp<qint64>(qint64(position_) + Frames, 0, length_));
    Error = 0;
    if (flags.notify) PostNotify(nvSuccessful);
}

void TModMediaPlayer::Back() {
    CheckIfOpen();
    const CommandFlags flags = TakeFlags(false);
    if (!HasVideo) return;
    EndPlay(nvAborted);
    if (mode_ == mpPlaying) mode_ = mpStopped;
    position_ = int(std::clamp<qint64>(qint64(position_) - Frames, 0, length_));
    Error = 0;
    if (flags.notify) PostNotify(nvSuccessful);
}

void TModMediaPlayer::SetPosition(int value) {
    CheckIfOpen();
    const CommandFlags flags = TakeFlags(false);
    const int frame = FromFormat(value);
    // The length itself is a valid position, the end. A refused value leaves a running play
    // untouched.
    if (frame < 0 || frame > length_) {
        Error = MCIERR_OUTOFRANGE;
        return;
    }
    EndPlay(nvAborted);
    mode_ = mpStopped;
    position_ = frame;
    Error = 0;
    if (flags.notify) PostNotify(nvSuccessful);
    UpdateButtons();
}

void TModMediaPlayer::Next() {
    CheckIfOpen();
    // Asked before SetPosition, which stops the play. SetPosition also uses up the wait and notify
    // settings, so the Play below runs with the defaults.
    const bool playing = GetMode() == mpPlaying;
    // SetPosition expects a value in the current time format.
    SetPosition(ToFormat(length_));
    if (playing) Play();
}

void TModMediaPlayer::Previous() {
    CheckIfOpen();
    const bool playing = GetMode() == mpPlaying;
    SetPosition(0);
    if (playing) Play();
}

void TModMediaPlayer::Eject() {
    CheckIfOpen();
    TakeFlags(false);
    Error = MCIERR_UNSUPPORTED_FUNCTION;
}

void TModMediaPlayer::Save() {
    CheckIfOpen();
    TakeFlags(false);
    Error = MCIERR_UNSUPPORTED_FUNCTION;
}

// Unlike most commands this does not raise on a closed player; it sets Error. Values given earlier
// to SetFrom and SetTo are read in the new format.
void TModMediaPlayer::SetTimeFormat(TModMPTimeFormats format) {
    if (!Opened()) {
        Error = MCIERR_INVALID_DEVICE_ID;
        return;
    }
    if (format != tfMilliseconds && format != tfFrames) {
        Error = MCIERR_BAD_TIME_FORMAT;
        return;
    }
    timeFormat_ = format;
    Error = 0;
}

// Also puts the rectangle back to the video's own size at the top left corner.
void TModMediaPlayer::SetDisplay(QWidget* display) {
    display_ = display;
    displayRect_ = QRect(0, 0, DisplayWidth, DisplayHeight);
}

void TModMediaPlayer::SetDisplayRect(const QRect& rect) {
    if (!Opened() || !HasVideo) return;
    // right() + 1 is left plus width. A rectangle whose right and bottom edges are both 0 gives
    // only a place: QRect(10, 20, -10, -20) puts the video at 10, 20 in its own size.
    if (rect.right() + 1 == 0 && rect.bottom() + 1 == 0)
        displayRect_ = QRect(rect.left(), rect.top(), DisplayWidth, DisplayHeight);
    else
        displayRect_ = rect;
    Error = 0;
}

QRect TModMediaPlayer::GetDisplayRect() {
    return Opened() && HasVideo ? displayRect_ : QRect();
}

int TModMediaPlayer::GetLength() {
    CheckIfOpen();
    return ToFormat(length_);
}

int TModMediaPlayer::GetTracks() {
    CheckIfOpen();
    return 1;
}

// On a closed player this gives 0 and sets Error, where GetLength raises.
int TModMediaPlayer::GetPosition() {
    if (!Opened()) {
        Error = MCIERR_INVALID_DEVICE_ID;
        return 0;
    }
    ProgressPlay();
    return ToFormat(position_);
}

TMPModes TModMediaPlayer::GetMode() {
    if (!Opened()) {
        Error = MCIERR_INVALID_DEVICE_ID;
        return mpNotReady;
    }
    ProgressPlay();
    return mode_;
}

TModMPTimeFormats TModMediaPlayer::GetTM() {
    CheckIfOpen();
    return timeFormat_;
}

int TModMediaPlayer::GetTrackLength(int) {
    Error = MCIERR_UNSUPPORTED_FUNCTION;
    return 0;
}

void TModMediaPlayer::SetWait(bool wait) {
    wait_ = wait;
    waitSet_ = true;
}

void TModMediaPlayer::SetNotify(bool notify) {
    notify_ = notify;
    notifySet_ = true;
}

// Kept as given; Play converts and clears it.
void TModMediaPlayer::SetFrom(int from) {
    from_ = from;
    fromSet_ = true;
}

void TModMediaPlayer::SetTo(int to) {
    to_ = to;
    toSet_ = true;
}

// The file name is filled in at the time of this call, from the current FileName.
QString TModMediaPlayer::GetErrorMessage() const {
    switch (Error) {
        case 0:
            return LoadStr(6326);
        case MCIERR_INVALID_DEVICE_ID:
            return LoadStr(6327);
        case MCIERR_UNRECOGNIZED_COMMAND:
            return LoadStr(6328);
        case MCIERR_INVALID_DEVICE_NAME:
            return LoadStr(6329);
        case MCIERR_UNSUPPORTED_FUNCTION:
            return LoadStr(6330);
        case MCIERR_FILE_NOT_FOUND:
            return LoadStr(6331).arg(FileName);
        case MCIERR_OUTOFRANGE:
            return LoadStr(6332);
        case MCIERR_BAD_TIME_FORMAT:
            return LoadStr(6333);
        case MCIERR_INVALID_FILE:
            return LoadStr(6334)
                .arg(FileName);
        case MCIERR_NONAPPLICABLE_FUNCTION:
            return LoadStr(6335);
        default:
            return LoadStr(6336);
    }
}

void TModMediaPlayer::ButtonClick(TMPBtnType button) {
    bool doDefault = true;
    // The handler can clear doDefault to replace the button's own action.
    if (OnClick) OnClick(button, doDefault);
    if (doDefault) {
        // A device error, such as a click with no file open, ends here quietly. OnPostClick still
        // runs after it, as it does when the default action was skipped.
        try {
            switch (button) {
                case btPlay:
                    Play();
                    break;
                case btPause:
                    Pause();
                    break;
                case btStop:
                    Stop();
                    break;
                case btNext:
                    Next();
                    break;
                case btPrev:
                    Previous();
                    break;
                case btStep:
                    Step();
                    break;
                case btBack:
                    Back();
                    break;
                case btRecord:
                    StartRecording();
                    break;
                case btEject:
                    Eject();
                    break;
            }
        } catch (const EMCIDeviceError&) {
        }
    }
    if (OnPostClick) OnPostClick(button);
    UpdateButtons();
}

void TModMediaPlayer::UpdateButtons() {
    for (int b = btPlay; b <= btEject; ++b) {
        bool enabled = EnabledButtons & (1u << b);
        // With AutoEnable the state decides for every button and EnabledButtons has no effect.
        // Play stays enabled while paused; the buttons that move the position need only an open
        // file.
        if (AutoEnable) {
            const bool open = Opened();
            const bool playing = open && mode_ == mpPlaying;
            switch (TMPBtnType(b)) {
                case btPlay:
                    enabled = open && CanPlay && !playing;
                    break;
                case btPause:
                case btStop:
                    enabled = playing || (open && mode_ == mpPaused);
                    break;
                case btRecord:
                    enabled = open && CanRecord;
                    break;
                case btEject:
                    enabled = open && CanEject;
                    break;
                default:
                    enabled = open;
                    break;
            }
        }
        buttons_[b]->setEnabled(enabled);
    }
}
