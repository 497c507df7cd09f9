#pragma once
// CDorvekDoc, the program's one document. It owns what the two forms show and edit: the
// intersection-point and main-point tables of the alignment form, the received entries and the
// send list of the communication form, and the USB link with its thread's state. New gives it
// the title "DORVEK" and keeps the tables and the link, which it does not store; saving it
// writes an empty file. Closing its frame with a table changed since it was last opened or
// saved asks through the hosted save prompt.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alignment_editor/core/alignment_files.h"
#include "alignment_editor/core/geometry.h"
#include "alignment_editor/link/stakeout_link.h"
#include "platform/ui/document.h"

class CDorvekDoc : public platform::ui::Document {
public:
    // The link over `io`, which must outlive the document (nullptr: the USB connection).
    explicit CDorvekDoc(dorvek::LinkIo* io = nullptr);
    ~CDorvekDoc() override;

    bool OnNewDocument() override;
    // Writes the empty document to `path` (an empty file); false when it cannot be written.
    bool OnSaveDocument(const std::string& path) override;
    // With a changed table: "Active" 0 while the box asks; Yes saves each changed table through
    // the alignment form (its file dialog), Cancel or a save that fails keeps the program and
    // answers "BeClosed" 0.
    bool CanCloseFrame() override;

    // ---- the alignment form's tables

    const std::vector<dorvek::IntersectionPoint>& IntersectionPoints() const { return cross_; }
    const std::vector<dorvek::MainPoint>& MainPoints() const { return main_; }
    // Add with its chainage question, `overwrite` asked for each row of the same chainage
    // text: false when a No ended it (dorvek::AddRow).
    bool AddIntersectionPoint(const dorvek::IntersectionPoint& row,
                              const std::function<bool()>& overwrite);
    bool AddMainPoint(const dorvek::MainPoint& row, const std::function<bool()>& overwrite);
    // Deletes a row and numbers the rows after it anew.
    void DeleteIntersectionPoint(size_t row);
    void DeleteMainPoint(size_t row);
    // ">>": sorts the intersection points by chainage and, when the whole alignment can be
    // built, makes its main points the main table; otherwise the main table stays and `error`
    // names the curve.
    dorvek::ComputeStatus ComputeMainPoints(std::string* error);

    // The file commands of both halves. A file that cannot be read leaves the table as it was
    // (false); a read file's bad lines come back in `messages`. A file that cannot be written
    // is left untouched (false); a written one becomes the last saved path.
    bool OpenIntersectionPoints(const std::string& path, std::vector<std::string>* messages);
    bool OpenMainPoints(const std::string& path, std::vector<std::string>* messages);
    bool SaveIntersectionPoints(const std::string& path);
    bool SaveMainPoints(const std::string& path);
    const std::string& LastSavedPath() const { return last_saved_path_; }
    // Changed since the table was last opened or saved.
    bool IntersectionPointsChanged() const { return cross_changed_; }
    bool MainPointsChanged() const { return main_changed_; }

    // ---- the communication form's lists and the link

    dorvek::StakeoutLink& Link() { return *link_; }
    // The received entries as they came (what Save writes).
    const std::vector<std::string>& ReceivedEntries() const { return received_; }
    void AddReceivedEntry(std::string entry) { received_.push_back(std::move(entry)); }
    void ClearReceivedEntries() { received_.clear(); }
    bool SaveReceivedData(const std::string& path) const;
    // Browse: the lines of the file that may be sent as `type` become the send list, also the
    // link's. A file that cannot be read leaves both as they were (false).
    bool LoadSendLines(const std::string& path, dorvek::DataType type,
                       std::vector<std::string>* messages);
    const std::vector<std::string>& SendLines() const { return send_lines_; }

private:
    std::vector<dorvek::IntersectionPoint> cross_;
    std::vector<dorvek::MainPoint> main_;
    std::string last_saved_path_;
    bool cross_changed_ = false;
    bool main_changed_ = false;
    std::vector<std::string> received_;
    std::vector<std::string> send_lines_;
    std::unique_ptr<dorvek::StakeoutLink> link_;
};
