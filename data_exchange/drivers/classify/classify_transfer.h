#pragma once
// Whether and how a PC file goes into a folder (of the instrument's card or of the PC): its
// kind against the folder's name decides; a point file in exchange format may be converted to
// QXF on the way. The questions and messages go through TransferQuestions so that the core
// runs without windows.
#include <string>

namespace travan {

class TransferQuestions {
public:
    virtual ~TransferQuestions() = default;
    // A message box: caption text, then the first text, a line break and the second.
    virtual void ShowError(unsigned caption_id, unsigned first_id, unsigned second_id) = 0;
    // Yes/No with the same texts; true on Yes.
    virtual bool AskYesNo(unsigned caption_id, unsigned first_id, unsigned second_id) = 0;
    // The warning about an unexpected destination; true on Yes.
    virtual bool AskLocationWarning(const std::string& source, const std::string& folder,
                                    unsigned first_id, unsigned second_id) = 0;
    // A new, empty temporary file for a conversion's output; empty when none could be made.
    virtual std::string MakeTempFileName(const std::string& source,
                                         const std::string& extension) = 0;
    // Removes a file MakeTempFileName made, with what was made for it.
    virtual void RemoveTempFile(const std::string& path) = 0;
    virtual void ShowConversionError(int result) = 0;
};

struct ClassifiedFile {
    std::string source_path;       // the file to copy: the source or a converted temporary file
    std::string destination_name;  // the name it gets there
    unsigned kind_id = 0;          // string id of its kind, for the progress window
    bool converted = false;        // source_path is a temporary file the caller removes
};

// Which table decides. The level's memory card is stricter about its "QXF" folders: a point
// file in exchange format whose conversion the user declines is refused, and a point file of
// another kind goes as "Unkown format" without a warning. The cards reached by the remote-call
// library and the PC folders upload the declined file unchanged and warn about the other one.
enum class FolderRules { Cards, LevelCard };

// False when the file may not go there (the user said No, or it cannot be read); then no
// temporary file is left behind.
bool ClassifyTransferFile(ClassifiedFile& out, const std::string& source, const std::string& folder,
                          TransferQuestions& questions, FolderRules rules = FolderRules::Cards);

}  // namespace travan
