#pragma once
// The questions of a file's classification as the program puts them: the driver base's boxes,
// location warning and temporary files.
#include "data_exchange/drivers/classify/classify_transfer.h"

namespace travan {

class DriverTransferQuestions : public TransferQuestions {
public:
    void ShowError(unsigned caption_id, unsigned first_id, unsigned second_id) override;
    bool AskYesNo(unsigned caption_id, unsigned first_id, unsigned second_id) override;
    bool AskLocationWarning(const std::string& source, const std::string& folder, unsigned first_id,
                            unsigned second_id) override;
    std::string MakeTempFileName(const std::string& source, const std::string& extension) override;
    void RemoveTempFile(const std::string& path) override;
    void ShowConversionError(int result) override;
};

}  // namespace travan
