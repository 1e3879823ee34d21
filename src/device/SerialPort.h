#pragma once
// A serial port of the system on termios: exclusive open, any baud rate, modem lines, and the serial
// API's time-out rules (a read waits until all bytes came or the total read time-out passed).
#include <QString>
#include <cstdint>

#include "SerialLink.h"

struct tCommState {
    uint32_t BaudRate = 0;
    uint8_t ByteSize = 8;
    uint8_t Parity = 0;    // none
    uint8_t StopBits = 0;  // one
    bool DtrEnable = false;
    bool RtsEnable = false;
};

class tSerialPort : public tSerialLink {
public:
    tSerialPort() = default;
    ~tSerialPort() override;
    tSerialPort(const tSerialPort&) = delete;
    tSerialPort& operator=(const tSerialPort&) = delete;

    // Opens for reading and writing, refused while another opener holds the port. On failure
    // LastError() holds the system's message.
    bool Open(const QString& path);
    void Close();
    int Descriptor() const { return fd_; }
    QString LastError() const { return lastError_; }
    // The system's error number of the last failure (EACCES: no permission to open the port).
    int LastErrno() const { return lastErrno_; }

    bool SetRTS(bool on);
    bool SetDTR(bool on);
    bool SetBreak(bool on);
    // ftdi::MS_* bits. A line without modem lines (a pseudo-terminal) reports none of them; tests set
    // what a port reports with SetTestModemStatus.
    bool GetModemStatus(uint32_t& status);
    static void SetTestModemStatus(const QString& path, int status);  // -1 clears

    bool GetCommState(tCommState& state);
    bool SetCommState(const tCommState& state);

    bool GetTimeouts(tCommTimeouts& timeouts) override;
    bool SetTimeouts(const tCommTimeouts& timeouts) override;
    bool Write(const uint8_t* data, uint32_t count, uint32_t& written) override;
    bool Read(uint8_t* data, uint32_t count, uint32_t& read) override;
    bool Purge(uint32_t flags) override;
    bool SetLineSpeed(int baud) override;
    bool SwitchSpeed(int baud) override;

private:
    bool Fail();

    int fd_ = -1;
    QString path_;
    QString lastError_;
    int lastErrno_ = 0;
    tCommTimeouts timeouts_{};
    bool dtr_ = false, rts_ = false;
    bool pseudoTerminal_ = false;
};
