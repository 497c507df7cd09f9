#pragma once
// CRQN700, the driver of the digital level registered as "RQN700". It shares the VKS600
// driver's lists, tree and transfers and differs in its wake-up, its identification (with the
// serial number) and its tree, which is read-only: a job's fixed points and measurements can
// only be copied to a PC folder; nothing is dropped on it, renamed or deleted.
#include "data_exchange/drivers/serial/krv100new.h"

namespace travan {

class CRQN700 : public CKRV100new {
public:
    CRQN700();
    ~CRQN700() override;

    bool OpenAndWake(int option) override;
    bool SelectFormat() override;
    bool CheckInstrument() override;
    int OnTransferFinished(WorkerParams* params, int result) override;
    // A drag off the level is a copy, whatever the gesture.
    bool Transfer(std::string source, unsigned source_flags, std::string target,
                  unsigned target_flags, intptr_t instrument_item, int move) override;
    // Nothing of the level's tree takes a drop, a new name or a deletion.
    bool Rename(std::string path, std::string new_name, TreeItem item) override;
    bool Delete(std::string path, TreeItem item) override;

    const std::string& SerialNumber() const { return m_strSerialNumber; }

protected:
    uint32_t ItemDataOf(Item item, int number, const SerialFormatEntry* format) const override;
    bool ShowsFormat(const SerialFormatEntry& format) const override { return format.slot > 1; }
    bool ShowsParts(const SerialJobEntry& job) const override;
    uint32_t PortItemData() const override { return 0x400; }
    uint32_t TransferCommandWait() const override { return 0; }
};

}  // namespace travan
