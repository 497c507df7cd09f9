#pragma once
// CKRV100old, the driver of an instrument registered as KX600/800: one set of measurements,
// one set of fixed points, one code list and four format slots, without jobs. Its exchanges
// are normal ones, so an unanswered command fails after its extra wait.
#include <string>
#include <vector>

#include "data_exchange/drivers/serial/krv100.h"

namespace travan {

struct SerialSlotEntry {
    std::string name;
    int slot = 0;  // 0 to 3
    int kind = 0;  // 1 for slots 0 and 1, 2 for slots 2 and 3
    int value = 1;
};

class CKRV100old : public CKRV100 {
public:
    CKRV100old();
    ~CKRV100old() override;

    bool FillTree(DriverTree* view, TreeItem port_item) override;
    bool RefreshTree(int partial, int flag) override;
    bool Transfer(std::string source, unsigned source_flags, std::string target,
                  unsigned target_flags, intptr_t argument5, int move) override;
    bool Delete(std::string path, TreeItem item) override;
    int OnTransferFinished(WorkerParams* params, int result) override;

    bool CheckInstrument() override;
    bool SendCodes(std::string source, int number, int file_kind, int content) override;
    bool SendCoordinates(std::string source, int number, int file_kind, int content) override;
    bool SendFormat(std::string source, int number, int file_kind, int content) override;
    bool ReceiveCodes(std::string target, unsigned target_flags, int number) override;
    bool ReceiveCoordinates(std::string target, unsigned target_flags, int number) override;
    bool ReceiveObservations(std::string target, unsigned target_flags, int number) override;
    bool CheckModel() override { return true; }
    bool OpenAndWake(int option) override;
    bool SelectFormat() override;
    bool GetReceiveFlag() override { return false; }

    const std::vector<SerialSlotEntry>& Slots() const { return m_slots; }

private:
    bool ReadSlots();
    bool MergeSlots();
    TreeItem FixedItem(TreeItem& remembered, unsigned label_id, uint32_t data);
    // The download dialog with the slots as format list; false on cancel.
    bool DownloadDialog(const std::string& folder, std::string& target, unsigned title_id);
    bool ReceiveData(std::string target, unsigned target_flags, bool measurements);
    // Converts or takes the file to send; false (box shown) when it cannot.
    bool PrepareSendFile(const std::string& source, int file_kind, bool codes,
                         std::string& to_send);
    bool StartUpload(const std::string& to_send);
    // A normal exchange that must have been carried out (an accepted error reply fails).
    bool Command(const std::string& command, uint32_t extra_wait_ms);

    std::vector<SerialSlotEntry> m_slots;
    TreeItem m_hPortItem = nullptr;
    TreeItem m_hCode = nullptr;
    TreeItem m_hFixed = nullptr;
    TreeItem m_hMeasurements = nullptr;
    int m_nArgument5 = 0;
    int m_nSlot = 0;
};

}  // namespace travan
