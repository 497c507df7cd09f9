#pragma once
// The point-list document's data: the row table, the precision and unit the data came in, the
// file and its kind, and the template used to read it. Opens a file with the right reader and
// saves with the writer of the chosen kind.
#include <cstdint>
#include <string>
#include <vector>

#include "pointlist_editor/core/host.h"
#include "pointlist_editor/core/point_set.h"
#include "pointlist_editor/core/spread_columns.h"
#include "pointlist_editor/core/template_store.h"

namespace ostrin {

// File kinds.
enum : uint8_t {
    kKindNoFormat = 1,
    kKindQxf8 = 2,
    kKindQxf16 = 3,
    kKindAsciiExport = 4,
    kKindTemplateText = 5,
};

// 3 when the first bytes of the file look like QXF, else 5.
int DetectDataFormat(const std::string& path);

class CDataManager {
public:
    explicit CDataManager(OstrinHost& host) : host_(&host) {}
    virtual ~CDataManager();
    CDataManager(const CDataManager&) = delete;
    CDataManager& operator=(const CDataManager&) = delete;

    virtual bool Open(const std::string& path);
    virtual bool Reset();
    virtual bool Save();
    virtual bool SaveAs();
    bool SaveToFile(const std::string& path);

    // value x UnitFactor(document unit) / UnitFactor(data unit), unrounded.
    double ConvertToDataUnit(double value) const {
        return value * UnitFactor(document_unit) / UnitFactor(data_unit);
    }

    OstrinHost& host() const { return *host_; }

    RowTable rows;
    CPointItems points;
    uint8_t decimals = 3;
    uint8_t data_unit = kUnitMetre;
    std::string path;
    uint8_t file_kind = kKindTemplateText;
    uint8_t document_unit = kUnitMetre;
    UserAsciiFile user_template;

private:
    OstrinHost* host_;
};

}  // namespace ostrin
