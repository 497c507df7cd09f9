#pragma once
// CDLGMemMan, dialog 141 "memory management ": the memory figures of the remote-call instrument
// on the selected port, and its two tidying choices, "reconfirm" (reorganise) and
// "re-initialize" (delete every application). The dialog owns its engine; each step connects
// and disconnects itself.
#include <cstdint>
#include <memory>

#include "upload/app/dialogs/instrument_dialog.h"

class CKRVDownload;
class QLabel;
class QRadioButton;

class CDLGMemMan : public ulmar::ui::InstrumentDialog {
public:
    enum ControlId {
        IDC_RECONFIRM = 1067,
        IDC_REINITIALIZE = 1068,
        IDC_APPLY = 1069,
        IDC_TOTAL = 1140,
        IDC_USED = 1141,
        IDC_UNUSED = 1142,
        IDC_LARGEST = 1143,
    };
    static constexpr int kTemplateId = 141;

    explicit CDLGMemMan(QWidget* parent = nullptr);
    // Disconnects and deletes the engine.
    ~CDLGMemMan() override;

    bool OnInitDialog() override;
    void OnApply();
    void OnClose() { EndDialog(1); }

    std::unique_ptr<CKRVDownload> m_pEngine;

private:
    void ShowFigures(uint32_t used, uint32_t free_bytes, uint32_t largest);

    QRadioButton* reconfirm_ = nullptr;
    QRadioButton* reinitialize_ = nullptr;
    QLabel* figures_[4] = {};
};
