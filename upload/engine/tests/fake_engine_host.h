/*
 * Engine code that asks for the current host reaches this object, which puts the former host back
 * when it goes. A test fills the public fields before or during a run, the engine reads them
 * through the overrides, and its effects land in other fields for the test to check. The window
 * classes hold a reference to the host's one log, so entries from different windows stand in call
 * order. Windows, and engines that own them, must therefore be destroyed before this object.
 */
#pragma once
// An engine host for headless engine tests: the document facts and recovery flag the test sets,
// the instrument identity and time-out the engine writes, and windows that write what they are
// asked into one log ("gauge Start 1 name", "initcom show 327 329", "cancel window shown"),
// installed for the life of the object.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "upload/engine/engine_host.h"

namespace ulmar::test {

class FakeEngineHost : public EngineHost {
public:
    // previous_ is declared last and so initialised last: the log and the other fields exist
    // before the host is installed.
    FakeEngineHost() : previous_(SetEngineHost(this)) {}
    ~FakeEngineHost() override { SetEngineHost(previous_); }
    FakeEngineHost(const FakeEngineHost&) = delete;
    FakeEngineHost& operator=(const FakeEngineHost&) = delete;

    DocumentFacts ActiveDocument() const override { return document; }
    void SetDocumentTimeOut(int seconds) override { document_time_out = seconds; }
    bool RecoveryMode() const override { return recovery; }
    void SetInstrumentIdentity(const std::string& name, const std::string& number) override {
        // The latest call wins; "A" and "12" give "A/12".
        identity = name + "/" + number;
    }
    // The engine gets a null view, and the gauge methods here ignore the view they are passed.
    CSwdlView* ActiveView() const override { return nullptr; }
    // Making a gauge logs nothing. An OpenGauge leaves only "view gauge set", and a CloseGauge
    // leaves "view gauge cleared" and then "gauge closed".
    std::unique_ptr<GaugeWindow> MakeGauge(CSwdlView*) override {
        return std::make_unique<Gauge>(log);
    }
    void SetViewGauge(CSwdlView*, GaugeWindow* gauge) override {
        log.push_back(gauge ? "view gauge set" : "view gauge cleared");
    }
    std::unique_ptr<InitComWindow> MakeInitComWindow(bool main_window_parent) override {
        log.push_back(main_window_parent ? "initcom made over main" : "initcom made");
        return std::make_unique<InitCom>(log);
    }
    std::unique_ptr<CancelWindow> ShowCancelWindow() override {
        return std::make_unique<Cancel>(log);
    }
    bool RunMaintenanceDialog(MaintenanceDialog which) override {
        log.push_back(which == MaintenanceDialog::DeleteSystemLanguage ? "dialog languages"
                                                                       : "dialog character sets");
        // With no callback set the dialog counts as not confirmed, though its entry is already in
        // the log.
        return maintenance_ok ? maintenance_ok(which) : false;
    }
    void PumpMessage() override {
        // Counted before the callback runs, so the callback sees 1 at the first pump.
        ++pumped;
        if (on_pump) on_pump();
    }
    // A balance, not a state: on, on, off leaves 1, and matched calls end at 0.
    void SetWaitCursor(bool on) override { wait_cursor += on ? 1 : -1; }

    DocumentFacts document{3, 9600, 0};
    bool recovery = false;
    int document_time_out = 0;
    std::string identity;
    std::vector<std::string> log;
    int pumped = 0;
    int wait_cursor = 0;
    // What the user does at each pump (a press of Cancel), and in a maintenance dialog.
    std::function<void()> on_pump;
    std::function<bool(MaintenanceDialog)> maintenance_ok;

private:
    class Cancel : public CancelWindow {
    public:
        explicit Cancel(std::vector<std::string>& log) : log_(log) {
            log_.push_back("cancel window shown");
        }
        // Written when the owner lets the window go, so its place in the log shows how long the
        // window stayed up.
        ~Cancel() override { log_.push_back("cancel window gone"); }

    private:
        std::vector<std::string>& log_;
    };
    class Gauge : public GaugeWindow {
    public:
        explicit Gauge(std::vector<std::string>& log) : log_(log) {}
        ~Gauge() override { log_.push_back("gauge closed"); }
        void EnableProgress() override {}
        void Start(unsigned total, const std::string& name) override {
            // Start(10, "a") gives "gauge Start 10 a"; an empty name leaves a space at the end.
            log_.push_back("gauge Start " + std::to_string(total) + " " + name);
        }
        void SetProgress(unsigned done) override {
            log_.push_back("gauge progress " + std::to_string(done));
        }
        void SetText(const std::string& text) override { log_.push_back("gauge text " + text); }
        // Icons, cancel state, caption and redraws leave no entry, so a bare ShowPhase can't be
        // seen in the log.
        void ShowConnectIcon(bool) override {}
        void ShowDeleteIcon(bool) override {}
        void ShowProgressBar(bool) override {}
        void ShowProgramIcon(bool) override {}
        void EnableCancel(bool) override {}
        void SetCaption(const std::string&) override {}
        void Redraw() override {}

    private:
        std::vector<std::string>& log_;
    };
    class InitCom : public InitComWindow {
    public:
        explicit InitCom(std::vector<std::string>& log) : log_(log) {}
        // The numbers are logged in decimal and the flag is dropped.
        void ShowMessage(unsigned first, unsigned second, bool) override {
            log_.push_back("initcom show " + std::to_string(first) + " " + std::to_string(second));
        }
        void Hide() override { log_.push_back("initcom hide"); }

    private:
        std::vector<std::string>& log_;
    };

    EngineHost* previous_;
};

}  // namespace ulmar::test
