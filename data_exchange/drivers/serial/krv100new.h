#pragma once
// CKRV100new, the driver of an instrument registered as VKS600: numbered jobs (fixed points and
// measurements each), a code list and format slots, shown as three folders below the port
// item. Every exchange is patient. The digital level's driver (CRQN700) derives from it and
// shares its lists, its tree merging and the transfers of both (shared_transfers.cpp).
#include <string>
#include <vector>

#include "data_exchange/drivers/serial/krv100.h"
#include "data_exchange/drivers/serial/tree_rows.h"
#include "data_exchange/drivers/transfer_dialogs.h"

namespace travan {

// The entries of the instrument's three lists.
struct SerialCodeEntry {
    std::string name;  // "<empty>" for a free slot
    int number = 0;    // the listed number less 1
    int value = 0;
};
struct SerialJobEntry {
    std::string name;
    int number = 0;  // as listed
    int fixed_blocks = 0;
    int measurement_blocks = 0;
};
struct SerialFormatEntry {
    std::string name;
    int slot = 0;
    int first = 0;  // the two further numbers of the listing
    int second = 0;
};

class CKRV100new : public CKRV100 {
public:
    CKRV100new();
    ~CKRV100new() override;

    bool FillTree(DriverTree* view, TreeItem port_item) override;
    bool RefreshTree(int partial, int flag) override;
    bool Transfer(std::string source, unsigned source_flags, std::string target,
                  unsigned target_flags, intptr_t instrument_item, int move) override;
    bool Rename(std::string path, std::string new_name, TreeItem item) override;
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
    bool GetReceiveFlag() override { return true; }

    // What tests read.
    const std::vector<SerialCodeEntry>& Codes() const { return m_codes; }
    const std::vector<SerialJobEntry>& Jobs() const { return m_jobs; }
    const std::vector<SerialFormatEntry>& Formats() const { return m_formats; }

    // Reads the instrument's code-list directory into the code list (port open).
    bool ReadCodeList();

protected:
    // The items a model shows, for the item data of its tree.
    enum class Item {
        CodeFolder,
        Code,
        JobFolder,
        Job,
        FixedPoints,
        Measurements,
        FormatFolder,
        Format
    };
    virtual uint32_t ItemDataOf(Item item, int number, const SerialFormatEntry* format) const;
    // Whether a format entry is shown.
    virtual bool ShowsFormat(const SerialFormatEntry&) const { return true; }
    // Whether a job shows its fixed points and measurements.
    virtual bool ShowsParts(const SerialJobEntry&) const { return true; }
    // The port item's data after a listing.
    virtual uint32_t PortItemData() const { return 0x441; }
    // The extra wait of the transfer command.
    virtual uint32_t TransferCommandWait() const { return 100; }

    bool ReadJobList();
    bool ReadFormatList();
    bool MergeCodes();
    bool MergeJobs();
    bool MergeFormats();
    // Re-reads the folder that the last operation touched (all three for "Unkown format").
    bool MergeTouched(bool all);
    TreeItem FolderItem(TreeItem& remembered, unsigned label_id, uint32_t data);
    std::vector<TreeRow> JobPartRows(const SerialJobEntry& job) const;

    // Job download: the dialog, the target file and the prepared receive.
    bool ReceiveJobPart(std::string target, unsigned target_flags, int number, bool measurements);
    bool JobDownloadDialog(std::string& target, unsigned target_flags, int number,
                           bool measurements);

    // The shared transfers.
    bool PrepareCodeDownload(std::string& target, unsigned target_flags, int number);
    bool SelectCodeTarget(const std::string& source, int& number);
    bool SelectFormatTarget(const std::string& source, int& slot);
    bool SelectJobTarget(const std::string& source, int& job, int file_kind);
    bool PrepareCodeUpload(const std::string& source, int& number);
    bool PrepareCoordinateUpload(const std::string& source, int job);

    FormatList DownloadFormats() const;
    FormatList UploadFormats() const;
    NamedList CodeLists() const;
    NamedList JobList() const;

    std::vector<SerialCodeEntry> m_codes;
    std::vector<SerialJobEntry> m_jobs;
    std::vector<SerialFormatEntry> m_formats;
    int m_nTargetNumber = 0;
    TreeItem m_hPortItem = nullptr;
    TreeItem m_hInstrumentItem = nullptr;
};

}  // namespace travan
