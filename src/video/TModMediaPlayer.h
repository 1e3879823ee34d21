#pragma once
// The media player control of the camera window: plays our AVI files through the AVI reader. It
// opens a file, plays it whole or between two frames, pauses, resumes, stops, seeks and steps a
// given number of frames, reports length, position, mode and time format (frames or milliseconds),
// and tells its owner through OnNotify, from the event loop, when a command that asked for a
// notification has finished. It draws nothing itself: the caller reads the frame at the position.
//
// Commands that need an open file raise EMCIDeviceError while none is open; every other failure is
// left in Error for GetErrorMessage. Recording, eject, save and track positions are commands this
// device cannot do: they leave MCIERR_UNSUPPORTED_FUNCTION in Error.
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "Exceptions.h"

class QToolButton;
class QTimer;
class tAviReader;

class EMCIDeviceError : public Exception {
public:
    using Exception::Exception;
};

// Result codes left in Error.
enum : int {
    MCIERR_INVALID_DEVICE_ID = 257,
    MCIERR_UNRECOGNIZED_COMMAND = 261,
    MCIERR_INVALID_DEVICE_NAME = 263,
    MCIERR_UNSUPPORTED_FUNCTION = 274,
    MCIERR_FILE_NOT_FOUND = 275,
    MCIERR_OUTOFRANGE = 282,
    MCIERR_BAD_TIME_FORMAT = 293,
    MCIERR_INVALID_FILE = 296,
    MCIERR_NONAPPLICABLE_FUNCTION = 302,
};

enum TModMPTimeFormats {
    tfMilliseconds,
    tfHMS,
    tfMSF,
    tfFrames,
    tfSMPTE24,
    tfSMPTE25,
    tfSMPTE30,
    tfSMPTE30Drop,
    tfBytes,
    tfSamples,
    tfTMSF
};
enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };
enum TMPNotifyValues { nvSuccessful = 1, nvSuperseded = 2, nvAborted = 4, nvFailure = 8 };
enum TMPDeviceTypes {
    dtAutoSelect,
    dtAVIVideo,
    dtCDAudio,
    dtDAT,
    dtDigitalVideo,
    dtMMMovie,
    dtOther,
    dtOverlay,
    dtScanner,
    dtSequencer,
    dtVCR,
    dtVideodisc,
    dtWaveAudio
};
enum TMPBtnType { btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject };
// A set of buttons: bit (1 << TMPBtnType).
using TButtonSet = unsigned;
constexpr TButtonSet kAllButtons = 0x1FF;

class TModMediaPlayer : public QWidget {
    Q_OBJECT
public:
    explicit TModMediaPlayer(QWidget* owner);
    ~TModMediaPlayer() override;

    // The buttons enabled, and shown; the buttons following the device's state; rewinding before a
    // play from the end; the kind of device and its file.
    TButtonSet EnabledButtons = kAllButtons;
    void SetVisibleButtons(TButtonSet buttons);
    bool AutoEnable = true;
    bool AutoRewind = true;
    TMPDeviceTypes DeviceType = dtAutoSelect;
    QString FileName;

    // State.
    int Error = 0;
    int Frames = 0;  // what Step and Back move
    bool CanPlay = false;
    bool CanRecord = false;
    bool CanEject = false;
    bool HasVideo = false;
    int DisplayWidth = 0;
    int DisplayHeight = 0;
    TMPNotifyValues NotifyValue = nvSuccessful;
    bool Opened() const { return reader_ != nullptr; }

    void Open();
    void Close();
    void Play();
    void StartRecording();
    void Stop();
    void Pause();
    void PauseOnly();
    void Resume();
    void Step();
    void Back();
    void SetPosition(int value);
    void Next();
    void Previous();
    void Eject();
    void Save();
    void SetTimeFormat(TModMPTimeFormats format);
    void SetDisplay(QWidget* display);
    void SetDisplayRect(const QRect& rect);
    QRect GetDisplayRect();
    int GetLength();
    int GetTracks();
    // 0 while closed.
    int GetPosition();
    // The last frame of the play in progress or last played.
    int PlayEnd() const { return playTo_; }
    // Not ready while closed.
    TMPModes GetMode();
    TModMPTimeFormats GetTM();
    int GetTrackLength(int track);
    void SetWait(bool wait);
    void SetNotify(bool notify);
    void SetFrom(int from);
    void SetTo(int to);
    void SetDeviceType(TMPDeviceTypes type) { DeviceType = type; }
    QString GetErrorMessage() const;

    // The clock that play follows, in milliseconds (tests give a fake one); ProgressPlay moves the
    // position to the clock's time now, as the control's own timer does while playing.
    std::function<qint64()> Clock;
    void ProgressPlay();
    // The video's rate and scale (frames per second = rate / scale), 0 while closed.
    uint32_t Rate() const { return rate_; }
    uint32_t Scale() const { return scale_; }

    std::function<void(TModMediaPlayer* sender)> OnNotify;
    std::function<void(TMPBtnType button, bool& doDefault)> OnClick;
    std::function<void(TMPBtnType button)> OnPostClick;

private:
    struct CommandFlags {
        bool wait;
        bool notify;
    };
    // The wait and notify flags of the next command of the play kind or of any other kind, clearing
    // the one-shot settings.
    CommandFlags TakeFlags(bool playKind);
    void CheckIfOpen() const;
    // A notification posted to the event loop for a finished command.
    void PostNotify(TMPNotifyValues value);
    // Ends the play in progress (its notification is aborted or superseded).
    void EndPlay(TMPNotifyValues pendingOutcome);
    void StartPlay(int from, int to, CommandFlags flags);
    int ToFormat(int frames) const;
    int FromFormat(int value) const;
    void ButtonClick(TMPBtnType button);
    void UpdateButtons();

    std::unique_ptr<tAviReader> reader_;
    QTimer* playTimer_ = nullptr;
    std::array<QToolButton*, 9> buttons_{};
    QPointer<QWidget> display_;
    QRect displayRect_;
    uint32_t rate_ = 0;
    uint32_t scale_ = 0;
    int length_ = 0;
    int position_ = 0;
    TMPModes mode_ = mpNotReady;
    TModMPTimeFormats timeFormat_ = tfFrames;
    // Play in progress.
    int playFrom_ = 0;
    int playTo_ = 0;
    qint64 playStart_ = 0;
    bool playNotify_ = false;  // its notification is still due
    // One-shot settings.
    bool wait_ = false, waitSet_ = false;
    bool notify_ = false, notifySet_ = false;
    int from_ = 0, to_ = 0;
    bool fromSet_ = false, toSet_ = false;
};
