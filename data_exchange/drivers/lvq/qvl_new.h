#pragma once
// CQVLnew, the driver of an instrument registered as "LVQ": a digital level with an internal
// memory of code lists, jobs (fixed/known points and measurements each) and format slots, read
// and written with the level's serial commands, and a memory card reached through remote calls
// over the same port. Below the port item it shows the instrument item with the groups
// "Codelists", "Jobs" and "Format group", and the card root "Memory card". Every operation wakes
// the level itself and ends with the port closed.
#include <string>
#include <vector>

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
    bool Delete(std::string path, TreeItem item) override;
    int OnTransferFinished(WorkerParams* params, int result) override;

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

    // What tests read.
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
    // A reception copied data: the level holds what it held, nothing to read again.
    bool m_bAfterReceive = false;
};

}  // namespace travan
