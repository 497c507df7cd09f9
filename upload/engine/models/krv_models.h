#pragma once
// The upload program's instrument models: the serial command models that wake and identify an
// older instrument on its COM port themselves (CKRV100new with three clearing lines, CKRV100old
// with the two-letter sequence and a configuration write), and the remote-call models that open
// a connection through the remote-call library. The main view maps the selected instrument
// name to a model and a kind (ModelFor); the engine's serial check opens a CKRV100new. Models
// show no message of their own: every failure is a 0 result. User-interface thread only; the
// exchanges block it for their waits and the port's time-outs.
//
// These are the upload program's own classes, apart from the data exchange drivers of the same
// names.
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial_port.h"
#include "settings/settings_record.h"
#include "upload/engine/engine_host.h"
#include "upload/engine/models/port_events.h"

namespace ulmar {

class CKRV {
public:
    // The window that owns a model: none (the view) or the main window (the engine).
    enum class Owner { None, MainWindow };

    explicit CKRV(Owner owner = Owner::None) : m_owner(owner) {}
    virtual ~CKRV() = default;
    CKRV(const CKRV&) = delete;
    CKRV& operator=(const CKRV&) = delete;

    // Port number = index + 1 (below 1 fails) and a new block of port events; 1 or 0.
    virtual int Open(int port_index, const SETTINGS* settings);

    std::string m_strName;    // bytes, as the instrument gave them
    std::string m_strNumber;  // bytes
    Owner m_owner;
    std::unique_ptr<InitComWindow> m_pInitComDlg;  // made on first need, hidden on failure
    std::shared_ptr<PORT_EVENTS> m_pPortEvents;
    int m_nPort = 0;
};

class CKRV100 : public CKRV {
public:
    using CKRV::CKRV;

    // Maps the settings, opens the port, wakes the instrument twice and identifies it: 1 with
    // the port open and the communication window shown, 0 with the port closed.
    int Open(int port_index, const SETTINGS* settings) override;
    // Reads the name and number of the instrument on the open port; 1 or 0 (port closed).
    virtual int Identify();
    // Shows the communication window, opens the port and sends the model's wake-up sequence;
    // `no_clear` goes to every command of it. 1 or 0.
    virtual int WakeUp(bool no_clear) = 0;
    // Closes the port, hides the window, signals the port's done event; always 0.
    virtual int Close();

    int OpenComPort();
    void CloseComPort();
    // One command exchange: the command and the end mark sent a byte at a time, `wait_ms` of
    // sleep, the reply read a byte at a time up to the end mark; up to three attempts for the
    // instrument's warnings and errors. 1 when a valid reply came (in `reply`, without the end
    // mark), else 0. An empty command succeeds at once.
    int SendCommand(const std::string& command, std::string& reply, uint32_t wait_ms,
                    bool no_clear);

    // The value of a name or number reply: behind the first "+", without the "0"s that follow
    // it and trailing white space; a reply without "+" whole.
    static std::string CutReply(std::string_view reply);

    std::string m_strPortName;
    std::string m_strEndMark = "\r\n";
    unsigned m_nBaudRate = 9600;
    uint8_t m_nDataBits = 8;
    platform::Parity m_nParity = platform::Parity::None;
    platform::StopBits m_nStopBits = platform::StopBits::One;
    platform::SerialPort m_port;
    std::string m_strReply;

protected:
    // The communication window with "Initialize communications" and "Please wait...".
    void ShowInitCom();
    void HideInitCom();

private:
    // "c" and the end mark twice, then whatever came is discarded.
    void ClearLine();
    // Writes `line` a byte at a time, 1 ms after each.
    bool WriteSlowly(const std::string& line);
    enum class ReadEnd { EndMark, Silence, Error };
    ReadEnd ReadReply(std::string& reply);
};

class CKRV100new : public CKRV100 {
public:
    explicit CKRV100new(Owner owner = Owner::None) : CKRV100(owner) {}
    int WakeUp(bool no_clear) override;
};

class CKRV100old : public CKRV100 {
public:
    explicit CKRV100old(Owner owner = Owner::None) : CKRV100(owner) {}
    int WakeUp(bool no_clear) override;
};

// The newer-platform instrument: the serial model of CKRV100new.
class CK7 : public CKRV100new {
public:
    using CKRV100new::CKRV100new;
};

class CKRV1000 : public CKRV {
public:
    explicit CKRV1000(Owner owner = Owner::None) : CKRV(owner) {}
    // Opens a remote-call connection at the settings' baud rate and reads the instrument's
    // name (empty when it does not say); 1 or 0.
    int Open(int port_index, const SETTINGS* settings) override;
    // Closes the connection and ends the library's use; 1, or 0 when either step failed.
    virtual int Close();

    int m_nPortIndex = 0;
    int m_nBaudCode = 2;
};

class CKRV1000E : public CKRV1000 {
public:
    using CKRV1000::CKRV1000;
};

// The model and the instrument kind of a registered instrument name, compared exactly: the
// kind is 100 and the model null for a name the program does not serve.
struct ModelChoice {
    std::unique_ptr<CKRV> model;
    int kind = 100;
};
ModelChoice ModelFor(std::string_view instrument_name, CKRV::Owner owner = CKRV::Owner::None);

}  // namespace ulmar
