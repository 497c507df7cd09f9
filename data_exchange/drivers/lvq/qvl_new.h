#pragma once
// CQVLnew, the driver of an instrument registered as "LVQ": a digital level with an internal
// memory of code lists, jobs (fixed/known points and measurements each) and format slots, read
// and written with the level's serial commands, and a memory card reached through remote calls
// over the same port. Below the port item it shows the instrument item with the groups
// "Codelists", "Jobs" and "Format group", and the card root "Memory card". Every operation wakes
// the level itself and ends with the port closed.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "data_exchange/drivers/card/card_workers.h"
#include "data_exchange/drivers/lvq/qvl.h"
#include "data_exchange/drivers/lvq/qvl_lists.h"
#include "data_exchange/drivers/serial/tree_rows.h"

namespace travan {

class CQVLnew : public CQVL {
public:
    CQVLnew();
    ~CQVLnew() override;

    bool FillTree(DriverTree* view, TreeItem port_item) override;
    // Mode 0: the view's refresh, everything read again; mode 1: at the end of a transfer, on
    // the open port, the groups its data touched.
    bool RefreshTree(int mode, int flag) override;
    bool Transfer(std::string source, unsigned source_flags, std::string target,
                  unsigned target_flags, intptr_t item, int move) override;
    bool Rename(std::string path, std::string new_name, TreeItem item) override;
    bool CreateFolder(std::string path, TreeItem item) override;
    bool Delete(std::string path, TreeItem item) override;
    int OnTransferFinished(WorkerParams* params, int result) override;
    void ClosePort() override;
    bool RunQueuedJob() override;

    bool CheckInstrument() override;
    bool SendCodes(std::string source, int number, int file_kind, int content) override;
    bool SendCoordinates(std::string source, int number, int file_kind, int content) override;
    bool SendFormat(std::string source, int number, int file_kind, int content) override;
    bool ReceiveCodes(std::string target, unsigned target_flags, int number) override;
    bool ReceiveCoordinates(std::string target, unsigned target_flags, int number) override;
    bool ReceiveObservations(std::string target, unsigned target_flags, int number) override;
    bool OpenAndWake(int option) override;
    bool SelectFormat() override;
    bool GetReceiveFlag() override { return true; }

    // ---- the memory card, through remote calls on the same port (qvl_card.cpp)
    // Refresh 0: the whole card below its root (the connection open); 1: after a card
    // operation, the folder it changed.
    virtual bool FillCardTree(int refresh, int recursive);
    virtual bool DeleteOnCard(std::string path, TreeItem item);
    virtual bool UploadToCard(std::string source, unsigned source_flags, std::string target,
                              unsigned target_flags);
    virtual bool DownloadFromCard(std::string source, unsigned source_flags, std::string target,
                                  unsigned target_flags);

    // What tests read.
    bool CardPresent() const { return m_bCardPresent; }
    TreeItem CardRoot() const { return m_hCardRoot; }
    const std::vector<QvlEntry>& Codes() const { return m_codes; }
    const std::vector<QvlEntry>& Jobs() const { return m_jobs; }
    const std::vector<QvlEntry>& Formats() const { return m_formats; }

    // The job whose erase goes by its two parts, not as a whole.
    static constexpr char kMeasureAndRecordJob[] = "MEAS&REC";

protected:
    // What a tree path of the level names: the port item's text, then the instrument item (or
    // the card root), a group, an entry, a job's part.
    struct Place {
        enum Kind {
            None,
            Instrument,
            CodeGroup,
            CodeList,
            JobGroup,
            Job,
            JobPoints,
            JobMeasurements,
            FormatGroup,
            FormatSlot,
            Card
        };
        Kind kind = None;
        int number = 0;  // an entry's number, from the high word of its item data
    };
    Place PlaceOf(const std::string& path, uint32_t data) const;

    // ---- lists and tree (qvl_tree.cpp)
    // Reads one list from the level (port open); false closes the port.
    bool ReadList(QvlList list);
    // Reads a list and shows it in its group.
    bool ReadAndFill(QvlList list);
    std::vector<TreeRow> GroupRows(QvlList list) const;
    // The entry's shown name: "<empty>" for an entry without a name.
    static std::string ShownName(const QvlEntry& entry);
    const QvlEntry* Find(const std::vector<QvlEntry>& list, int number) const;
    std::string InstrumentLabel() const;

    // ---- the card (qvl_card.cpp)
    // The serial port closes, then COM_Init and COM_OpenConnection (port index, baud code, one
    // retry); false when the library or the connection is not to be had, with a box when
    // `report`.
    bool OpenCardConnection(bool report);
    // COM_CloseConnection, COM_End.
    void CloseCardConnection();
    // FIL_Medium ("A:"): keeps whether a card is in; false when the check failed.
    bool CheckCardMedium();
    // The card root below the port item as the slot is now: "Memory card" with the card's
    // folders and files, or with "<no memory card inserted>" (connection open).
    void BuildCardRoot();
    // The card root read again after the internal memory: its own connection, the slot
    // checked, the card listed; gone when the level does not answer remote calls.
    void RefreshCard();
    // The connection for an operation on a card path; busy and empty paths refused.
    bool BeginCardOperation(const std::string& path, unsigned empty_caption);
    bool ListCardFolder(const std::string& card_folder, TreeItem parent, bool recursive);
    bool RenameOnCard(const std::string& path, const std::string& new_name, TreeItem item);
    bool StartCardWorker(CardWork work, unsigned title_id, std::string source_path,
                         std::string destination_name, unsigned kind, bool contents_only,
                         bool temporary);
    int FinishCardWork(CARD_WORKER_PARAMS& block, int result);

    // ---- transfers (qvl_transfers.cpp)
    bool DispatchUpload(const std::string& source, const std::string& target,
                        unsigned target_flags);
    bool DispatchDownload(const std::string& source, unsigned source_flags,
                          const std::string& target, unsigned target_flags);
    bool ReceiveJobPart(std::string target, unsigned target_flags, int number, bool measurements);
    NamedList Named(const std::vector<QvlEntry>& list) const;
    std::vector<std::string> NamesInUse(const std::vector<QvlEntry>& list) const;

    std::vector<QvlEntry> m_codes;
    std::vector<QvlEntry> m_jobs;
    std::vector<QvlEntry> m_formats;
    TreeItem m_hPortItem = nullptr;
    TreeItem m_hInstrument = nullptr;
    TreeItem m_hCodeGroup = nullptr;
    TreeItem m_hJobGroup = nullptr;
    TreeItem m_hFormatGroup = nullptr;
    // The format a job download was last received in, for the jobs of the queue.
    std::string m_strLastFormatName;

    // The card: its root, whether a card is in, the paths and item of the last operation.
    TreeItem m_hCardRoot = nullptr;
    std::atomic<bool> m_bCardPresent{false};
    std::string m_strCardSource;
    std::string m_strCardTarget;
    TreeItem m_hCardTarget = nullptr;
    // The card's progress window (dialog 182) and delete window (183).
    CardWalks m_cardWalks{182, 183};
};

}  // namespace travan
