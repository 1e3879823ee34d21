#pragma once
// One opened connection to a measuring device: a sensor hub (up to four sensors on ports 0-3, the hub
// dialect) or a sensor attached directly (the direct dialect), over FTDI, a COM port, USB HID or
// Bluetooth LE. Everything above talks to devices only through this class.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "DeviceTypes.h"
#include "MeasureThread.h"

class tSettings;
class tSerialLink;
class tSerialPort;

class tDevice {
public:
    tDevice(const QString& devId, uint8_t deviceType, tSettings* settings, bool isBluetoothSerial);
    virtual ~tDevice();
    tDevice(const tDevice&) = delete;
    tDevice& operator=(const tDevice&) = delete;

    // Opens the transport; false with the reason in errorText (the device is closed again).
    bool Init(QString& errorText);
    // Stops a running measurement and closes everything; safe to call again.
    virtual void Cleanup();

    // The one raw exchange: writes count bytes, then reads exactly replyCount bytes within timeoutMs.
    bool SendRequest(const uint8_t* data, int count, bool log, int timeoutMs, int replyCount, uint8_t* reply);

    // Dialect operations.
    bool GetInfo(tDeviceInfo& info, bool log);
    bool GetList(tDeviceInfo& hubInfo, std::map<unsigned char, tInfo>& ports);
    bool Reset();
    bool SetFreq(int port, int value);
    bool SendSensorCommand(int port, const QString& command, QString& reply, int replyLength);
    bool SendTextRequest(const QString& command, int replyLength, int timeoutMs, QString& reply);
    bool WriteFirmwareBlock(int address, const QString& hexData, QString& reply);
    QString Test();
    void SetSerialNumber(const QString& serial);
    bool MeasureOnce(uint8_t port, tPacket& packet);

    // Measurement: Start creates the thread (false when it cannot be created); Stop ends it, sends the
    // stop request and drains the link.
    bool Start(uint8_t portMask);
    void Stop();
    // Stop in three steps, for a caller that takes several devices down at once and shows what they
    // measured up to the stop. BeginStop marks the stop under way: from then on the link takes no other
    // request. EndMeasurement, which may run on a thread of its own, ends the measurement thread and
    // sends the stop request as Stop does; what the thread queued stays for GetPacketCount and
    // PopPacket, and IsRunning stays true. FinishStop, on the caller's thread again, drops the thread
    // with what is left of its queue and opens the link to requests. While EndMeasurement runs, other
    // threads may call only IsRunning, GetPacketCount, PopPacket and the getters of fixed properties.
    void BeginStop();
    void EndMeasurement();
    void FinishStop();
    bool IsRunning() const { return MeasureThread != nullptr; }
    // Whether the device can still be used, as far as can be told without sending it anything: the
    // link is open and its transport reports it up (the driver's status of an FTDI converter, no
    // hang-up on a serial port or a HID device), and the device's last identification request, if it
    // failed, has been answered since. A link once reported gone stays so; only a new opening of the
    // device, as a new object, comes back.
    bool IsLinkAlive();
    int GetPacketCount();
    tPacket PopPacket();
    // The running measurement's queue passed its bound: the device sends faster than it is routed.
    bool Overran() const { return MeasureThread && MeasureThread->Overran(); }
    // The running measurement's thread reported that the device did not take a request or did not
    // answer.
    bool Failed() const { return MeasureThread && MeasureThread->Failed(); }

    QString GetDevID() const { return DevID; }
    uint8_t GetDeviceType() const { return DeviceType; }
    bool IsHubMode() const { return HubMode; }
    bool IsBluetoothSerial() const { return BluetoothSerial; }
    QString GetInfoName() const { return InfoName; }
    QString GetSerial() const { return InfoSerial; }
    int GetPortCount(bool reported) const { return reported || HubMode ? PortCount : 1; }
    QString GetDisplayName() const;
    int GetSpeed() const { return Speed; }
    int GetBaud() const { return Baud; }
    bool GetSpeedUp() const { return SpeedUp; }
    // The open handle (FTDI, HID, Bluetooth LE) and the serial line (COM, FTDI) for the measurement
    // thread and the service windows.
    void* GetHandle() const { return Handle; }
    tSerialLink* GetSerialLink() const { return Link.get(); }

    // Bluetooth LE notifications: the callback registered with the library (context: the device),
    // and the sink it calls, which feeds the running measurement thread or else BleQueue.
    static void BLENotifyCallback(void* context, const char* data, int length);
    void OnBLEData(const char* data, unsigned length);

    // Parses a 39-byte identification reply.
    static tDeviceInfo ParseInfo(const QByteArray& reply);
    // Whether an identification reply reads as a description: a name, version and date, and a port
    // count of decimal digits (at most 255), in printable text. GetInfo refuses a reply that is not,
    // a hub's and a directly attached sensor's alike.
    static bool IsHubInfo(const QByteArray& reply);
    // Whether the last GetInfo failed because the device answered with something else than a
    // description (or a sensor with a status other than success), and the message that says so, naming
    // the port and the model when an earlier description told it.
    bool IsInfoUnrecognised() const { return InfoUnrecognised; }
    QString UnexpectedInfoText() const;
    // A numeric setting: decimal, or hexadecimal after "$" or "0x"; def when absent or not a number.
    static int ReadSetting(tSettings* settings, const QString& key, int def);

protected:
    void OpenFTDI(const QString& devId, tSettings* settings);
    void OpenCOM(const QString& path, tSettings* settings);
    void OpenHID(const QString& path, tSettings* settings);
    void OpenBLE(const QString& devId, tSettings* settings);
    bool SendRequestFTDI(const uint8_t* data, int count, bool log, int timeoutMs, int replyCount,
                         uint8_t* reply);
    bool SendRequestCOM(const uint8_t* data, int count, bool log, int timeoutMs, int replyCount,
                        uint8_t* reply);
    bool SendRequestHID(const uint8_t* data, int count, bool log, int timeoutMs, int replyCount,
                        uint8_t* reply);
    bool SendRequestBLE(const uint8_t* data, int count, bool log, int timeoutMs, int replyCount,
                        uint8_t* reply);
    // The exchange over the device's transport, without asking who owns the link.
    bool SendOnLink(const uint8_t* data, int count, bool log, int timeoutMs, int replyCount, uint8_t* reply);
    // The serial exchange shared by COM and FTDI.
    bool SendRequestSerial(tSerialLink& link, const uint8_t* data, int count, bool log, int timeoutMs,
                           int replyCount, uint8_t* reply);
    // Closing and draining of the transports that come with their own issue.
    void CloseHID();
    void DrainHID();
    bool SendText(const QByteArray& request, int timeoutMs, int replyCount, uint8_t* reply);
    bool RelayedReply(int replyLength, int timeoutMs, QString& reply);
    // Creates and starts the measurement thread of Start. Start calls it under BleLock; a test's
    // device puts a thread of its own in place or pauses here.
    virtual std::unique_ptr<tMeasureThread> NewMeasureThread(const tMeasureThreadArgs& args);

    uint8_t DeviceType;
    void* Handle;  // FTDI, HID or Bluetooth LE handle; for COM the port object; invalid: -1
    QString DevID;
    bool HubMode = true;
    int Speed = 0;
    int Baud = 38400;
    bool SpeedUp = true;
    bool BluetoothSerial;
    std::unique_ptr<tMeasureThread> MeasureThread;
    // Between BeginStop and FinishStop the link is the stop's.
    std::atomic<bool> StopUnderWay{false};
    int PortCount = 0;
    QString InfoName;
    QString InfoSerial;
    // The name the device last told in a description, kept when a later identification fails.
    QString KnownModel;
    std::atomic<bool> LinkGone{false};
    std::atomic<bool> InfoUnanswered{false};
    std::atomic<bool> InfoUnrecognised{false};
    tSettings* Settings;
    int HidInputLength = 0;
    int HidOutputLength = 0;
    QByteArray HidQueue;
    int HidIndex = 0;
    uint16_t BleService = 0;
    uint16_t BleWriteChar = 0;
    uint16_t BleSubscribeChar = 0;
    uint16_t BleMtu = 0;
    std::mutex BleLock;  // guards BleQueue, and MeasureThread against the notification threads
    QByteArray BleQueue;
    // The serial line of a COM or FTDI device (tests put a scripted line here).
    std::unique_ptr<tSerialLink> Link;
    tSerialPort* ComPort = nullptr;  // Link as a COM port
};

// The invalid handle value.
void* InvalidDeviceHandle();
