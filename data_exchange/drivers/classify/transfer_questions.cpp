/*
 * Hands the questions of a classification transfer on to the static functions of CKRV, which show
 * the boxes, handle the temporary files and give the answers. The class keeps no state of its own,
 * so calls depend on one another only through what CKRV does.
 */
#include "data_exchange/drivers/classify/transfer_questions.h"

#include "data_exchange/drivers/krv.h"

namespace travan {

void DriverTransferQuestions::ShowError(unsigned caption_id, unsigned first_id,
                                        unsigned second_id) {
    CKRV::ShowError(caption_id, first_id, second_id);
}

bool DriverTransferQuestions::AskYesNo(unsigned caption_id, unsigned first_id, unsigned second_id) {
    return CKRV::AskYesNo(caption_id, second_id, first_id);
}

bool DriverTransferQuestions::AskLocationWarning(const std::string& source,
                                                 const std::string& folder, unsigned first_id,
                                                 unsigned second_id) {
    return CKRV::AskLocationWarning(source, folder, first_id, second_id);
}

std::string DriverTransferQuestions::MakeTempFileName(const std::string& source,
                                                      const std::string& extension) {
    std::string path;
    // Failure is told by an empty string: whatever CKRV left in `path` is dropped when it returns
    // false, so callers must test for empty before using the name.
    return CKRV::MakeTempFileName(source, extension, path) ? path : std::string();
}

void DriverTransferQuestions::RemoveTempFile(const std::string& path) {
    CKRV::RemoveTempFile(path);
}

void DriverTransferQuestions::ShowConversionError(int result) {
    CKRV::ShowConversionError(result);
}

}  // namespace travan
